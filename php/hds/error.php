<?php

// The failure that ends a download, with its cause as data: the kind and the
// arguments that the status file's "error" line gives (docs/status-file.md).
declare(strict_types=1);

const kExitFailure = 1;
const kExitProtected = 2;

// Why a download failed, in the status file's terms: a kind and its arguments.
final class FailureCause
{
  // $args are single words: the line is split at spaces.
  public function __construct(public readonly string $kind, public readonly array $args = [])
  {
  }

  public static function Other(): FailureCause
  {
    return new FailureCause('other');
  }

  // The HTTP status of an answer that was not good, or 0 when none came.
  public static function Status(?int $status): int
  {
    return $status !== null && $status >= 100 && $status <= 999 ? $status : 0;
  }

  // "KIND ARGS...", as the status file's error line holds it.
  public function Line(): string
  {
    return implode(' ', array_merge([$this->kind], $this->args));
  }
}

// A failure that ends the download; its code is the process exit code.
class HdsError extends Exception
{
  private FailureCause $cause_;

  public function __construct(
    string $message,
    int $code = kExitFailure,
    ?FailureCause $cause = null
  ) {
    parent::__construct($message, $code);
    $this->cause_ = $cause ?? FailureCause::Other();
  }

  // Protected or encrypted content: exit code 2.
  public static function Protected(string $message): HdsError
  {
    return new HdsError($message, kExitProtected, new FailureCause('drm'));
  }

  // The server refused access (HTTP 401 or 403) to the $what at $url.
  public static function Denied(int $status, string $what, string $url): static
  {
    return new static(
      "Access denied to the $what (HTTP $status): $url",
      kExitFailure,
      new FailureCause('denied', [$status, $what])
    );
  }

  public function Cause(): FailureCause
  {
    return $this->cause_;
  }
}
