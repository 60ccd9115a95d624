<?php
// HTTP for the manifest, the bootstrap and the fragments, over curl.
declare(strict_types=1);

// One file to fetch: its address, where it goes, and a name for messages.
final class FetchJob {
  public int $tries = 0;
  public float $ready_at = 0.0;

  public function __construct(public int $key, public string $url, public string $path,
                              public string $name) {}
}

final class Http {
  private CurlMultiHandle $multi_;

  public function __construct(private Options $o_, private Console $log_) {
    RequireExtension('curl', 'php-curl');
    $this->multi_ = curl_multi_init();
  }

  // Fetches a small document into memory. Client errors fail at once; server
  // and network errors are retried like fragments. Throws HdsError naming $what.
  public function Get(string $url, string $what, bool $no_cache = false): string {
    for ($try = 1;; $try++) {
      $h = $this->NewHandle($url, false);
      curl_setopt($h, CURLOPT_RETURNTRANSFER, true);
      if ($no_cache) curl_setopt($h, CURLOPT_HTTPHEADER, ['Cache-Control: no-cache', 'Pragma: no-cache']);
      $body = curl_exec($h);
      $status = curl_getinfo($h, CURLINFO_RESPONSE_CODE);
      $error = curl_error($h);
      $this->log_->Debug("GET $url -> " . ($body === false ? $error : "HTTP $status"));
      if ($body !== false && $status >= 200 && $status < 300) return $body;
      if ($body !== false && ($status === 401 || $status === 403)) {
        throw new HdsError("Access denied to the $what (HTTP $status): $url", kExitFailure);
      }
      $reason = $body === false ? $error : "HTTP $status";
      if (($body !== false && $status < 500) || $try >= $this->o_->retries) {
        throw new HdsError("Cannot fetch the $what ($reason): $url", kExitFailure);
      }
      usleep(self::BackoffMicros($try));
    }
  }

  // Downloads the jobs, up to --parallel at a time, each into "<path>.tmp" and
  // renamed to its path once complete and holding media data, so that a file
  // at the final path is always whole. $done(FetchJob) runs as each one lands;
  // returning false stops the rest. A job that fails --retries times throws.
  public function FetchAll(array $jobs, callable $done): void {
    $queue = array_values($jobs);
    $active = [];
    try {
      while ($queue || $active) {
        $now = microtime(true);
        foreach ($queue as $i => $job) {
          if (count($active) >= $this->o_->parallel) break;
          if ($job->ready_at > $now) continue;
          unset($queue[$i]);
          $active[] = $this->Start($job);
        }
        if (!$active) {
          usleep((int)(1e6 * max(0.01, min(array_map(fn($j) => $j->ready_at, $queue)) - $now)));
          continue;
        }
        do {
          $status = curl_multi_exec($this->multi_, $running);
        } while ($status === CURLM_CALL_MULTI_PERFORM);
        $finished = false;
        while ($info = curl_multi_info_read($this->multi_)) {
          $finished = true;
          $id = array_search($info['handle'], array_column($active, 0), true);
          $entry = $active[$id];
          array_splice($active, $id, 1);
          if ($this->Finish($entry, $info['result'])) {
            if ($done($entry[2]) === false) return;
          } else {
            $queue[] = $entry[2];
          }
        }
        if (!$finished && $running > 0) curl_multi_select($this->multi_, 0.25);
        DownloadStatus::Current()->Tick();
      }
    } finally {
      foreach ($active as [$h, $fp, $job]) {
        curl_multi_remove_handle($this->multi_, $h);
        fclose($fp);
        @unlink($job->path . '.tmp');
      }
    }
  }

  private function Start(FetchJob $job): array {
    $job->tries++;
    $fp = @fopen($job->path . '.tmp', 'wb');
    if ($fp === false) throw new HdsError("Cannot write the fragment file {$job->path}", kExitFailure);
    $h = $this->NewHandle($job->url, true);
    curl_setopt($h, CURLOPT_FILE, $fp);
    if ($this->o_->maxspeed !== null) {
      // The limit is for all connections together.
      $share = max(1, intdiv($this->o_->maxspeed * 1024, $this->o_->parallel));
      curl_setopt($h, CURLOPT_MAX_RECV_SPEED_LARGE, $share);
    }
    curl_multi_add_handle($this->multi_, $h);
    $this->log_->Debug("GET {$job->url} (try {$job->tries})");
    return [$h, $fp, $job];
  }

  // Returns true when the job's file is complete; otherwise schedules a retry or throws.
  private function Finish(array $entry, int $result): bool {
    [$h, $fp, $job] = $entry;
    $status = curl_getinfo($h, CURLINFO_RESPONSE_CODE);
    $error = curl_error($h);
    curl_multi_remove_handle($this->multi_, $h);
    $closed = fclose($fp);
    $tmp = $job->path . '.tmp';
    if ($result === CURLE_OK && $status >= 200 && $status < 300) {
      if (!$closed) throw new HdsError("Cannot write the fragment file {$job->path}", kExitFailure);
      if (FindMediaBox($tmp) !== null) {
        if (!rename($tmp, $job->path)) throw new HdsError("Cannot write {$job->path}", kExitFailure);
        return true;
      }
      $reason = 'no media data in the answer';
    } elseif ($result === CURLE_WRITE_ERROR) {
      throw new HdsError("Cannot write the fragment file {$job->path}", kExitFailure);
    } else {
      $reason = $result === CURLE_OK ? "HTTP $status" : ($error ?: curl_strerror($result));
    }
    @unlink($tmp);
    $this->log_->Debug("{$job->name} failed: $reason");
    if ($job->tries >= $this->o_->retries) {
      throw new HdsError("Fragment {$job->name} is unavailable after {$job->tries} tries ($reason): {$job->url}",
                         kExitFailure);
    }
    $job->ready_at = microtime(true) + self::BackoffMicros($job->tries) / 1e6;
    return false;
  }

  private function NewHandle(string $url, bool $fragment): CurlHandle {
    $h = curl_init($url);
    $protocols = CURLPROTO_HTTP | CURLPROTO_HTTPS;
    curl_setopt_array($h, [
      CURLOPT_USERAGENT => $this->o_->useragent,
      CURLOPT_FOLLOWLOCATION => true,
      CURLOPT_MAXREDIRS => 10,
      // Only HTTP: a manifest must not make us read local files or other services.
      CURLOPT_PROTOCOLS => $protocols,
      CURLOPT_REDIR_PROTOCOLS => $protocols,
      CURLOPT_CONNECTTIMEOUT => 30,
      CURLOPT_LOW_SPEED_LIMIT => 1,
      CURLOPT_LOW_SPEED_TIME => 60,
      CURLOPT_SSL_VERIFYPEER => !$this->o_->insecure,
      CURLOPT_SSL_VERIFYHOST => $this->o_->insecure ? 0 : 2,
    ]);
    if (!$fragment) curl_setopt($h, CURLOPT_ENCODING, '');
    if ($this->o_->referrer !== null) curl_setopt($h, CURLOPT_REFERER, $this->o_->referrer);
    if ($this->o_->proxy !== null && (!$fragment || $this->o_->fproxy)) {
      curl_setopt($h, CURLOPT_PROXY, $this->o_->proxy);
    }
    return $h;
  }

  // 0.25 s, 0.5 s, 1 s, ... up to 8 s between tries.
  private static function BackoffMicros(int $tries): int {
    return (int)(250000 * min(32, 2 ** ($tries - 1)));
  }
}
