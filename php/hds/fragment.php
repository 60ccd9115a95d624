<?php

// The boxes and tags of one fragment file, and whether it can be joined.
declare(strict_types=1);

// The header of the next box of a fragment file, with the file at its
// payload; null at the end, or where no whole box follows.
function ReadBoxHeader($fp, int $file_size): ?BoxHeader
{
  $start = ftell($fp);
  if ($file_size - $start < 8) {
    return null;
  }
  $head = fread($fp, min(BoxHeader::kMaxBytes, $file_size - $start));
  if ($head === false) {
    return null;
  }
  $box = BoxHeader::Parse($head, $start, $file_size);
  if ($box === null || !$box->Fits()) {
    return null;
  }
  fseek($fp, $box->payload);
  return $box;
}

// The fragment's first mdat box, or null.
function FindMediaBox(string $path): ?BoxHeader
{
  $fp = @fopen($path, 'rb');
  if ($fp === false) {
    return null;
  }
  $size = filesize($path);
  try {
    while (($box = ReadBoxHeader($fp, $size)) !== null) {
      if ($box->type === 'mdat') {
        return $box;
      }
      fseek($fp, $box->end);
    }
    return null;
  } finally {
    fclose($fp);
  }
}

// Whether a tag is media that the output takes: audio, video or script data
// with a payload, and the reserved bits clear. Anything else in an mdat is
// padding or damage.
function IsMediaTag(int $first_byte, int $length): bool
{
  $type = $first_byte & 0x1f;
  if (($first_byte & 0xc0) !== 0) {
    return false;
  }
  if ($type === kTagScript) {
    return $length > 0;
  }
  // An audio or video tag needs more than its codec byte.
  return ($type === kTagAudio || $type === kTagVideo) && $length > 1;
}

// The payload length of an 11-byte tag header.
function TagLength(string $head): int
{
  return (ord($head[1]) << 16) | (ord($head[2]) << 8) | ord($head[3]);
}

// Why a fragment file cannot be joined, or null when it can: it needs an mdat
// box whose tags stay inside it, at least one of them media.
function FragmentFault(string $path): ?string
{
  $box = FindMediaBox($path);
  if ($box === null) {
    return 'no media data in the answer';
  }
  [$pos, $end] = [$box->payload, $box->end];
  $fp = fopen($path, 'rb');
  if ($fp === false) {
    return 'cannot read it back';
  }
  try {
    $media = false;
    while ($pos + 11 <= $end) {
      fseek($fp, $pos);
      $head = fread($fp, 11);
      $length = TagLength($head);
      if ($pos + 11 + $length > $end) {
        return 'a tag runs past its data';
      }
      $media = $media || IsMediaTag(ord($head[0]), $length);
      $pos += 11 + $length + 4;
    }
    return $media ? null : 'no media tags in its data';
  } finally {
    fclose($fp);
  }
}
