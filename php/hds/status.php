<?php

// The status file and the log that a program watching the download reads, and
// the stop file by which it asks a live recording to finish. Their places and
// format: docs/status-file.md.
declare(strict_types=1);

// Names the folder of the three files; unset or empty, none is written and no
// stop file is looked for, so that a run of its own leaves only the video.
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
// Bytes of the error and message lines at most: a message may hold an
// address that the server chose, and the reader takes only a small file.
const kErrorLineLimit = 256;
const kMessageLineLimit = 1024;

final class DownloadStatus
{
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
  private string $retrying_ = '';  // a fragment being tried again, and which try
  private int $retry_try_ = 0;
  private ?string $error_ = null;
  private string $message_ = '';
  private $log_ = null;
  private float $stop_checked_at_ = 0.0;
  private bool $stop_seen_ = false;

  private function __construct(private string $dir_)
  {
    $this->started_ = microtime(true);
    if ($dir_ !== '') {
      $this->log_ = @fopen("$dir_/" . kLogFileName, 'ab') ?: null;
    }
  }

  // Starts the status of this run in $dir, replacing an earlier one; with
  // $dir '' it writes nothing.
  public static function Begin(string $dir): DownloadStatus
  {
    $status = new DownloadStatus($dir);
    $status->Write();
    return $status;
  }

  public function Stream(bool $live): void
  {
    $this->live_ = $live;
    $this->Write();
  }

  // A fragment was joined: $bytes and $media_ms are the video's totals.
  public function Joined(int $done, int $total, int $bytes, int $media_ms): void
  {
    $this->done_ = $done;
    $this->total_ = $total;
    $this->bytes_ = $bytes;
    $this->media_ms_ = $media_ms;
    $now = microtime(true);
    $this->samples_[] = [$now, $bytes];
    while (count($this->samples_) > 2 && $now - $this->samples_[1][0] >= kSpeedWindow) {
      array_shift($this->samples_);
    }
    if ($done === $total || $now - $this->written_at_ >= kStatusInterval) {
      $this->Write();
    }
  }

  // A fragment failed and is to be tried again: this is try $try. Written at
  // once, so that a watcher can tell a retried fragment from a slow one.
  public function Retrying(string $name, int $try): void
  {
    $this->retrying_ = $name;
    $this->retry_try_ = $try;
    $this->Write();
  }

  // A fragment arrived whole: a retry of it is over.
  public function Fetched(string $name): void
  {
    if ($name === $this->retrying_) {
      $this->retrying_ = '';
    }
  }

  // Called while the download waits; renews the status now and then.
  public function Tick(): void
  {
    if (microtime(true) - $this->written_at_ >= kStatusRenewal) {
      $this->Write();
    }
  }

  public function Saved(array $names): void
  {
    $this->saved_ = array_map('basename', $names);
  }

  public function Finished(): void
  {
    $this->state_ = $this->StopRequested() ? 'stopped' : 'finished';
    $this->Write();
  }

  public function Failed(string $message, FailureCause $cause): void
  {
    $this->state_ = 'failed';
    $this->message_ = $message;
    $this->error_ = $cause->Line();
    $this->Write();
  }

  // True once the watcher asked a live recording to finish; cheap enough to
  // ask in every turn of a transfer loop.
  public function StopRequested(): bool
  {
    if (!$this->live_ || $this->dir_ === '') {
      return false;
    }
    if ($this->stop_seen_) {
      return true;
    }
    $now = microtime(true);
    if ($now - $this->stop_checked_at_ < kStopCheckInterval) {
      return false;
    }
    $this->stop_checked_at_ = $now;
    clearstatcache(true, "{$this->dir_}/" . kStopFileName);
    return $this->stop_seen_ = file_exists("{$this->dir_}/" . kStopFileName);
  }

  // Sleeps, waking early when a stop is requested.
  public function Sleep(float $seconds): void
  {
    $until = microtime(true) + $seconds;
    while (!$this->StopRequested() && ($left = $until - microtime(true)) > 0) {
      usleep((int)(1e6 * min(0.1, $left)));
      $this->Tick();
    }
  }

  public function Log(string $line): void
  {
    if ($this->log_ !== null) {
      @fwrite($this->log_, '[' . date('H:i:s') . "] $line\n");
    }
  }

  // Bytes a second from the oldest sample of the window to now: it falls
  // while nothing arrives.
  private function Speed(): int
  {
    if (count($this->samples_) < 2) {
      return 0;
    }
    [$t0, $b0] = $this->samples_[0];
    $b1 = end($this->samples_)[1];
    $span = microtime(true) - $t0;
    return $span >= 0.2 ? (int)(($b1 - $b0) / $span) : 0;
  }

  private function Write(): void
  {
    if ($this->dir_ === '') {
      return;
    }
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
    if ($this->retrying_ !== '' && $this->state_ === 'running') {
      $lines[] = CutUtf8("retry {$this->retrying_} {$this->retry_try_}", kErrorLineLimit);
    }
    foreach ($this->saved_ as $name) {
      $lines[] = "saved $name";
    }
    if ($this->error_ !== null) {
      $lines[] = CutUtf8("error {$this->error_}", kErrorLineLimit);
      $lines[] = CutUtf8('message ' . OneLine($this->message_), kMessageLineLimit);
    }
    $path = "{$this->dir_}/" . kStatusFileName;
    // Whole or not at all: a failed write leaves the previous status in place.
    if (@file_put_contents("$path.tmp", implode("\n", $lines) . "\n") !== false) {
      @rename("$path.tmp", $path);
    }
  }
}

function OneLine(string $text): string
{
  return trim(preg_replace('/[\x00-\x1f\x7f]+/', ' ', $text));
}

// $text cut to at most $limit bytes, never inside a UTF-8 character; "..."
// ends a text that was cut.
function CutUtf8(string $text, int $limit): string
{
  if (strlen($text) <= $limit) {
    return $text;
  }
  $end = $limit - 3;
  while ($end > 0 && (ord($text[$end]) & 0xc0) === 0x80) {
    $end--;
  }
  return substr($text, 0, $end) . '...';
}
