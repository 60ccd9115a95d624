<?php
// The status file and the log that a program watching the download reads, and
// the stop file by which it asks a live recording to finish. All three live in
// the folder that the environment variable QUENLO_STATUS_DIR names; when it is
// unset or empty, none is written and no stop file is looked for, so that a
// run of its own leaves only the video.
//
// hds_status.txt is replaced whole (written to hds_status.txt.tmp, then
// renamed), so a reader never sees half of it. It is text, one field a line:
// a name, a space, and the value. Readers skip names they do not know; the
// first line names the format and its version.
//
//   hds-status 1
//   state running          running, finished, stopped (a live recording ended
//                          on request, its video complete) or failed
//   stream vod             vod (on demand) or live
//   fragments 126 300      fragments joined, and the total known so far
//   bytes 13107200         bytes written to the video
//   elapsed 42500          milliseconds since the downloader started
//   speed 1250000          bytes a second over the last few seconds (the file is
//                          renewed at least once a second while the download waits)
//   media 126000           milliseconds of media written
//   saved NAME             once finished or stopped: a video file, one line each
//   error KIND ARGS...     once failed, the cause (below)
//   message TEXT           once failed: the downloader's own words, one line
//
// The error and message lines are cut to a few hundred bytes: a message may
// hold an address that the server chose, and the reader takes only a small
// file.
//
// Causes: "manifest STATUS" and "bootstrap STATUS" (the HTTP status, 0 when
// no answer came), "denied STATUS WHAT" (401 or 403 for the manifest or the
// bootstrap), "fragment STATUS NAME" (a fragment that stayed unavailable, 0
// when no answer came), "drm" (protected or encrypted content, exit code 2),
// "php-extension NAME" (curl or SimpleXML is missing), "php-64bit" (a PHP
// whose integers have 32 bits), "too-large WHAT" (a manifest or bootstrap
// past kMaxDocumentBytes), "not-manifest" and "other".
//
// hds_log.txt collects the console's lines. A file named hds_stop ends a live
// recording as if the stream had ended: what was joined is kept and the video
// takes its final name.
declare(strict_types=1);

const kStatusDirVariable = 'QUENLO_STATUS_DIR';
const kStatusFileName = 'hds_status.txt';
const kLogFileName = 'hds_log.txt';
const kStopFileName = 'hds_stop';
// The watcher polls ten times a second; writing more often costs for nothing.
const kStatusInterval = 0.25;
// While nothing is joined the status is still renewed this often, so that the
// speed shown falls when the download stalls.
const kStatusRenewal = 1.0;
// The speed is measured over this many seconds.
const kSpeedWindow = 3.0;
// The stop file is looked for at most this often; a stop is seen well within
// half a second, whatever the download is waiting for.
const kStopCheckInterval = 0.1;
// Bytes of the error and message lines at most; the reader refuses a status
// file past 16 KB.
const kErrorLineLimit = 256;
const kMessageLineLimit = 1024;

final class DownloadStatus {
  private static ?DownloadStatus $current_ = null;

  private float $started_;
  private float $written_at_ = 0.0;
  private string $state_ = 'running';
  private bool $live_ = false;
  private int $done_ = 0;
  private int $total_ = 0;
  private int $bytes_ = 0;
  private int $media_ms_ = 0;
  private array $samples_ = [];  // [time, bytes], oldest first
  private array $saved_ = [];
  private ?string $error_ = null;
  private string $message_ = '';
  private $log_ = null;
  private float $stop_checked_at_ = 0.0;
  private bool $stop_seen_ = false;

  private function __construct(private string $dir_) {
    $this->started_ = microtime(true);
    if ($dir_ !== '') $this->log_ = @fopen("$dir_/" . kLogFileName, 'ab') ?: null;
  }

  // Starts the status of this run in $dir, replacing an earlier one; an
  // empty $dir writes nothing.
  public static function Begin(string $dir): DownloadStatus {
    self::$current_ = new DownloadStatus($dir);
    self::$current_->Write();
    return self::$current_;
  }

  // The status of this run; one that writes nothing before Begin().
  public static function Current(): DownloadStatus {
    return self::$current_ ??= new DownloadStatus('');
  }

  public function Stream(bool $live): void {
    $this->live_ = $live;
    $this->Write();
  }

  // A fragment was joined: $bytes and $media_ms are the video's totals.
  public function Joined(int $done, int $total, int $bytes, int $media_ms): void {
    $this->done_ = $done;
    $this->total_ = $total;
    $this->bytes_ = $bytes;
    $this->media_ms_ = $media_ms;
    $now = microtime(true);
    $this->samples_[] = [$now, $bytes];
    while (count($this->samples_) > 2 && $now - $this->samples_[1][0] >= kSpeedWindow) {
      array_shift($this->samples_);
    }
    if ($done === $total || $now - $this->written_at_ >= kStatusInterval) $this->Write();
  }

  // Called while the download waits; renews the status now and then.
  public function Tick(): void {
    if (microtime(true) - $this->written_at_ >= kStatusRenewal) $this->Write();
  }

  public function Saved(array $names): void {
    $this->saved_ = array_map('basename', $names);
  }

  public function Finished(): void {
    $this->state_ = $this->StopRequested() ? 'stopped' : 'finished';
    $this->Write();
  }

  public function Failed(string $message, int $code): void {
    $this->state_ = 'failed';
    $this->message_ = $message;
    $this->error_ = ClassifyFailure($message, $code);
    $this->Write();
  }

  // True once the watcher asked a live recording to finish; cheap enough to
  // ask in every turn of a transfer loop.
  public function StopRequested(): bool {
    if (!$this->live_ || $this->dir_ === '') return false;
    if ($this->stop_seen_) return true;
    $now = microtime(true);
    if ($now - $this->stop_checked_at_ < kStopCheckInterval) return false;
    $this->stop_checked_at_ = $now;
    clearstatcache(true, "{$this->dir_}/" . kStopFileName);
    return $this->stop_seen_ = file_exists("{$this->dir_}/" . kStopFileName);
  }

  // Sleeps, waking early when a stop is requested.
  public function Sleep(float $seconds): void {
    $until = microtime(true) + $seconds;
    while (!$this->StopRequested() && ($left = $until - microtime(true)) > 0) {
      usleep((int)(1e6 * min(0.1, $left)));
      $this->Tick();
    }
  }

  public function Log(string $line): void {
    if ($this->log_ !== null) @fwrite($this->log_, '[' . date('H:i:s') . "] $line\n");
  }

  // Bytes a second from the oldest sample of the window to now: it falls
  // while nothing arrives.
  private function Speed(): int {
    if (count($this->samples_) < 2) return 0;
    [$t0, $b0] = $this->samples_[0];
    $b1 = end($this->samples_)[1];
    $span = microtime(true) - $t0;
    return $span >= 0.2 ? (int)(($b1 - $b0) / $span) : 0;
  }

  private function Write(): void {
    if ($this->dir_ === '') return;
    $this->written_at_ = microtime(true);
    $lines = [
      'hds-status 1',
      "state {$this->state_}",
      'stream ' . ($this->live_ ? 'live' : 'vod'),
      "fragments {$this->done_} {$this->total_}",
      "bytes {$this->bytes_}",
      'elapsed ' . (int)(1000 * ($this->written_at_ - $this->started_)),
      'speed ' . $this->Speed(),
      "media {$this->media_ms_}",
    ];
    foreach ($this->saved_ as $name) $lines[] = "saved $name";
    if ($this->error_ !== null) {
      $lines[] = CutUtf8("error {$this->error_}", kErrorLineLimit);
      $lines[] = CutUtf8('message ' . OneLine($this->message_), kMessageLineLimit);
    }
    $path = "{$this->dir_}/" . kStatusFileName;
    // Whole or not at all: a failed write leaves the previous status in place.
    if (@file_put_contents("$path.tmp", implode("\n", $lines) . "\n") !== false) @rename("$path.tmp", $path);
  }
}

// The cause of a failure in the status file's terms, from the downloader's
// own message and exit code.
function ClassifyFailure(string $message, int $code): string {
  if ($code === kExitProtected) return 'drm';
  $status = fn(string $reason) => preg_match('/^HTTP (\d{3})$/', $reason, $m) ? (int)$m[1] : 0;
  if (preg_match("/^The PHP extension '(\w+)' is missing/", $message, $m)) return "php-extension $m[1]";
  if (preg_match('/^Access denied to the (manifest|bootstrap) \(HTTP (\d{3})\)/', $message, $m)) {
    return "denied $m[2] $m[1]";
  }
  if (preg_match('/^Cannot fetch the (manifest|bootstrap) \(([^)]*)\)/', $message, $m)) {
    return "$m[1] " . $status($m[2]);
  }
  if (preg_match('/^Fragment (\S+) is unavailable after \d+ tries \(([^)]*)\)/', $message, $m)) {
    return 'fragment ' . $status($m[2]) . " $m[1]";
  }
  if (preg_match('/^The (manifest|bootstrap) is larger than/', $message, $m)) return "too-large $m[1]";
  if (str_starts_with($message, kNeeds64BitMessage)) return 'php-64bit';
  if (str_starts_with($message, 'Not an f4m manifest')) return 'not-manifest';
  return 'other';
}

function OneLine(string $text): string {
  return trim(preg_replace('/[\x00-\x1f\x7f]+/', ' ', $text));
}

// $text cut to at most $limit bytes, never inside a UTF-8 character; "..."
// ends a text that was cut.
function CutUtf8(string $text, int $limit): string {
  if (strlen($text) <= $limit) return $text;
  $end = $limit - 3;
  while ($end > 0 && (ord($text[$end]) & 0xc0) === 0x80) $end--;
  return substr($text, 0, $end) . '...';
}
