<?php

// The header of an ISO box, read the same way from a bootstrap in memory and
// from a fragment file on disk.
declare(strict_types=1);

// A box's type and where it lies, as offsets into the data that holds it.
final class BoxHeader
{
  // The most bytes a header takes: size, type and a 64-bit size.
  public const kMaxBytes = 16;

  public function __construct(
    public readonly string $type,
    public readonly int $start,
    public readonly int $payload,
    public readonly int $end
  ) {
  }

  // Reads the header of the box at offset $start from $head, the bytes there
  // (kMaxBytes of them, or as many as the data has); $limit is the end of the
  // data. A size of 1 means a 64-bit size follows, a size of 0 runs to
  // $limit. Returns null when the header itself is cut short. The box may
  // still not fit in the data: see Fits().
  public static function Parse(string $head, int $start, int $limit): ?BoxHeader
  {
    if (strlen($head) < 8 || $limit - $start < 8) {
      return null;
    }
    $size = unpack('N', $head)[1];
    $type = substr($head, 4, 4);
    $header = 8;
    if ($size === 1) {
      if (strlen($head) < 16 || $limit - $start < 16) {
        return null;
      }
      $size = unpack('J', substr($head, 8, 8))[1];
      $header = 16;
    } elseif ($size === 0) {
      $size = $limit - $start;
    }
    // A 64-bit size at 2^63 or more reads as negative, and cannot fit.
    $fits = $size >= $header && $size <= $limit - $start;
    return new BoxHeader($type, $start, $start + $header, $fits ? $start + $size : -1);
  }

  // Whether the box lies whole inside the data it was read from.
  public function Fits(): bool
  {
    return $this->end >= 0;
  }
}
