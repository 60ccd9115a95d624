<?php

// The console output of the downloader, copied into the status log.
declare(strict_types=1);

// Progress on stdout, details and failures on stderr. With --play stdout
// carries only the video, so everything but a failure is dropped.
final class Console
{
  private bool $progress_open_ = false;

  public function __construct(
    private bool $quiet,
    private bool $debug,
    private DownloadStatus $status_
  ) {
  }

  public function Info(string $line): void
  {
    if ($this->quiet) {
      return;
    }
    $this->CloseProgress();
    fwrite(STDOUT, $line . "\n");
    $this->status_->Log($line);
  }

  public function Progress(int $done, int $total): void
  {
    if ($this->quiet) {
      return;
    }
    fwrite(STDOUT, "\rDownloading $done/$total fragments");
    $this->progress_open_ = true;
  }

  public function Debug(string $line): void
  {
    if ($this->debug) {
      fwrite(STDERR, '[' . date('H:i:s') . "] $line\n");
    }
  }

  public function Fail(string $line): void
  {
    $this->CloseProgress();
    fwrite(STDERR, "Error: $line\n");
    $this->status_->Log("Error: $line");
  }

  private function CloseProgress(): void
  {
    if ($this->progress_open_) {
      fwrite(STDOUT, "\n");
    }
    $this->progress_open_ = false;
  }
}
