<?php

// HTTP for the manifest, the bootstrap and the fragments, over curl.
declare(strict_types=1);

// Bounds of every answer. A manifest or bootstrap is read into memory and a
// real one is a few KB. Each request has an overall deadline, and a transfer
// slower than the minimum rate over kSlowSeconds fails (a fragment is then
// retried).
const kMaxDocumentBytes = 4 << 20;
const kDocumentDeadline = 120;
const kFragmentDeadline = 900;
// With --maxspeed, a fragment's deadline leaves each connection time for this much.
const kPacedFragmentBytes = 8 << 20;
const kMinBytesPerSecond = 1024;
const kSlowSeconds = 15;
// How long the transfer loops wait for the network at most before they look
// for a stop again.
const kWaitSeconds = 0.1;

// Thrown when the watcher asks a live recording to finish while a request is
// in flight or waits; what was joined is kept.
final class StopAsked extends Exception
{
  public function __construct()
  {
    parent::__construct('a stop was asked for');
  }
}

// One file to fetch: its address, where it goes, and a name for messages.
final class FetchJob
{
  public int $tries = 0;
  public float $ready_at = 0.0;
  // A refusal (HTTP 401 or 403) ends the job at once with FragmentDenied,
  // for the caller to renew the access, instead of being tried again.
  public bool $renew_on_denial = false;

  public function __construct(
    public int $key,
    public string $url,
    public string $path,
    public string $name
  ) {
  }
}

// A fragment refused (HTTP 401 or 403) by a server whose token or session
// may have expired: the fragment numbered $key and those after it are to be
// fetched with renewed access.
final class FragmentDenied extends HdsError
{
  public int $key = 0;
}

// A fetch under way: the curl handle, the file it writes, and its job.
final class Transfer
{
  public function __construct(
    public readonly CurlHandle $handle,
    public readonly mixed $file,
    public readonly FetchJob $job
  ) {
  }
}

final class Http
{
  // curl could not check the server's certificate (60, CURLE_SSL_CACERT), or
  // could not read the certificate bundle it was given (77,
  // CURLE_SSL_CACERT_BADFILE): the PHP needs a bundle (curl.cainfo) that
  // knows the server. Numbers, since without curl its names are undefined.
  private const kCertificateErrors = [60, 77];

  private CurlMultiHandle $multi_;
  private CurlShareHandle $cookies_;
  private ?Pacer $pacer_ = null;
  private int $min_rate_ = kMinBytesPerSecond;
  private int $fragment_deadline_ = kFragmentDeadline;
  private Protocols $protocols_;

  public function __construct(
    private Options $o_,
    private Console $log_,
    private DownloadStatus $status_
  ) {
    RequireExtension('curl', 'php-curl');
    $this->multi_ = curl_multi_init();
    // The cookies that answers set (a CDN's session, often its token) go back
    // with every later request of the run, whichever handle makes it. They are
    // kept in memory only: they are the session's secret.
    $this->cookies_ = curl_share_init();
    curl_share_setopt($this->cookies_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    if ($o_->maxspeed !== null) {
      $rate = $o_->maxspeed * 1024;
      $this->pacer_ = new Pacer($rate);
      // The limit is shared by up to --parallel connections: a paced one must
      // not look slow, nor run out of time.
      $this->min_rate_ = max(1, min(kMinBytesPerSecond, intdiv($rate, 4 * $o_->parallel)));
      $this->fragment_deadline_ = max(
        kFragmentDeadline,
        intdiv(kPacedFragmentBytes * $o_->parallel, $rate)
      );
    }
    $this->protocols_ = new Protocols($o_, $this->multi_);
  }

  // The most fragments that FetchAll keeps in flight at once.
  public function MostInFlight(): int
  {
    return $this->protocols_->MostInFlight();
  }

  // Fetches a small document into memory, at most kMaxDocumentBytes after
  // decompression. Client errors fail at once; server and network errors are
  // retried like fragments. Throws HdsError naming $what, or StopAsked.
  // $final_url receives the address that answered, after any redirects.
  public function Get(
    string $url,
    string $what,
    bool $no_cache = false,
    ?string &$final_url = null
  ): string {
    for ($try = 1;; $try++) {
      $h = $this->NewHandle($url, false);
      $body = '';
      $too_large = false;
      // The handle decompresses before this sees the data, so the cap holds
      // for a small transfer that inflates.
      $write = function ($h, string $data) use (&$body, &$too_large): int {
        if (strlen($body) + strlen($data) > kMaxDocumentBytes) {
          $too_large = true;
          return 0;
        }
        $body .= $data;
        $this->pacer_?->Take(strlen($data));
        return strlen($data);
      };
      curl_setopt($h, CURLOPT_WRITEFUNCTION, $write);
      if ($no_cache) {
        curl_setopt($h, CURLOPT_HTTPHEADER, ['Cache-Control: no-cache', 'Pragma: no-cache']);
      }
      $result = $this->Perform($h);
      $this->protocols_->Learn($h, $url);
      if ($too_large) {
        $limit = (kMaxDocumentBytes >> 20) . ' MB';
        throw new HdsError(
          "The $what is larger than $limit, far more than any real one: $url",
          kExitFailure,
          new FailureCause('too-large', [$what])
        );
      }
      $ok = $result === CURLE_OK;
      $status = curl_getinfo($h, CURLINFO_RESPONSE_CODE);
      $error = $ok ? '' : $this->Fault($h, $result);
      $this->log_->Debug("GET $url -> " . ($ok ? "HTTP $status" : $error));
      if ($ok && $status >= 200 && $status < 300) {
        $final_url = curl_getinfo($h, CURLINFO_EFFECTIVE_URL) ?: $url;
        return $body;
      }
      if ($ok && ($status === 401 || $status === 403)) {
        throw HdsError::Denied($status, $what, $url);
      }
      if (!$ok && in_array(curl_errno($h), self::kCertificateErrors, true)) {
        // No try can succeed: PHP's curl has no bundle to check the server by.
        throw new HdsError(
          "Cannot check the server's certificate for the $what ($error): $url",
          kExitFailure,
          new FailureCause('php-certificate')
        );
      }
      $reason = $ok ? "HTTP $status" : $error;
      if (($ok && $status < 500) || $try >= $this->o_->retries) {
        throw new HdsError(
          "Cannot fetch the $what ($reason): $url",
          kExitFailure,
          new FailureCause($what, [FailureCause::Status($ok ? $status : null)])
        );
      }
      $this->Pause(self::BackoffMicros($try) / 1e6);
    }
  }

  // Downloads the jobs that $more hands out (null: none for now), up to
  // --parallel at a time (more over HTTP/2: see Protocols), each into
  // "<path>.tmp" and renamed to its path once complete and holding media
  // tags, so that a file at the final path is always whole. $done(FetchJob)
  // runs as each one lands and may let $more hand out more; returning false
  // stops the rest. Ends when nothing is left to fetch. Jobs are joined in
  // the order of their keys, so the download is lost once the lowest
  // outstanding job has failed --retries times: that one's failure is
  // thrown, whatever failed after it. A stop asked for cancels what is in
  // flight and throws StopAsked.
  public function FetchAll(callable $more, callable $done): void
  {
    $queue = [];  // jobs waiting for another try
    $active = [];  // spl_object_id(handle) => Transfer
    $outstanding = [];  // key => true, for jobs handed out that have not landed
    $lost = [];  // key => HdsError, for jobs out of tries
    $landed = [];  // [Transfer, curl result] of jobs that ended and are not yet looked at
    try {
      while (true) {
        $this->StartMore($queue, $active, $outstanding, $more);
        if (!$active) {
          if (!$queue && $lost) {
            throw $lost[min(array_keys($lost))];
          }
          if (!$queue) {
            return;
          }
          $this->Pause(max(0.01, min(array_map(fn($j) => $j->ready_at, $queue)) - microtime(true)));
          continue;
        }
        $running = $this->Drive();
        while ($info = curl_multi_info_read($this->multi_)) {
          $id = spl_object_id($info['handle']);
          $this->protocols_->Learn($info['handle'], $active[$id]->job->url);
          $landed[] = [$active[$id], $info['result']];
          unset($active[$id]);
          curl_multi_remove_handle($this->multi_, $info['handle']);
        }
        if ($landed) {
          // The freed places are taken before the landed files are checked
          // and joined: that work is the one thread's, and the network would
          // wait on it.
          $this->StartMore($queue, $active, $outstanding, $more);
          $this->Drive();
        }
        $looked_at = $landed;
        foreach ($looked_at as $i => [$transfer, $result]) {
          unset($landed[$i]);
          $job = $transfer->job;
          $outcome = $this->Finish($transfer, $result);
          if ($outcome === true) {
            unset($outstanding[$job->key]);
            if ($done($job) === false) {
              return;
            }
          } elseif ($outcome === false) {
            $queue[] = $job;
          } else {
            $lost[$job->key] = $outcome;
          }
          $first = $outstanding ? min(array_keys($outstanding)) : null;
          if ($first !== null && isset($lost[$first])) {
            throw $lost[$first];
          }
        }
        if (!$looked_at && $running > 0) {
          $this->WaitForNetwork();
        }
        $this->CheckStop();
        $this->status_->Tick();
      }
    } finally {
      foreach ($active as $transfer) {
        curl_multi_remove_handle($this->multi_, $transfer->handle);
      }
      foreach (array_merge($active, array_column($landed, 0)) as $transfer) {
        fclose($transfer->file);
        @unlink($transfer->job->path . '.tmp');
      }
    }
  }

  // Starts jobs due for another try, then new ones from $more, while their
  // servers take more at once.
  private function StartMore(
    array &$queue,
    array &$active,
    array &$outstanding,
    callable $more
  ): void {
    $now = microtime(true);
    foreach ($queue as $i => $job) {
      if (count($active) >= $this->protocols_->InFlight($job->url)) {
        return;
      }
      if ($job->ready_at <= $now) {
        unset($queue[$i]);
        $this->Start($job, $active);
      }
    }
    while (count($active) < $this->protocols_->MostInFlight() && ($job = $more()) !== null) {
      $outstanding[$job->key] = true;
      if (count($active) >= $this->protocols_->InFlight($job->url)) {
        $queue[] = $job;  // its server takes no more for now: it waits as a retry does
        return;
      }
      $this->Start($job, $active);
    }
  }

  // Lets curl move every transfer on; returns how many are still running.
  private function Drive(): int
  {
    do {
      $status = curl_multi_exec($this->multi_, $running);
    } while ($status === CURLM_CALL_MULTI_PERFORM);
    return $running;
  }

  private function Start(FetchJob $job, array &$active): void
  {
    $job->tries++;
    $fp = @fopen($job->path . '.tmp', 'wb');
    if ($fp === false) {
      throw new HdsError("Cannot write the fragment file {$job->path}", kExitFailure);
    }
    $h = $this->NewHandle($job->url, true);
    $this->protocols_->Prepare($h, $job->url);
    curl_setopt($h, CURLOPT_WRITEFUNCTION, function ($h, string $data) use ($fp): int {
      $this->pacer_?->Take(strlen($data));
      return (int)@fwrite($fp, $data);  // a short write fails the transfer with CURLE_WRITE_ERROR
    });
    curl_multi_add_handle($this->multi_, $h);
    $this->log_->Debug("GET {$job->url} (try {$job->tries})");
    $active[spl_object_id($h)] = new Transfer($h, $fp, $job);
  }

  // Returns true when the job's file is complete, false when a retry is
  // scheduled, or the error once the job is out of tries.
  private function Finish(Transfer $transfer, int $result): bool|HdsError
  {
    [$h, $fp, $job] = [$transfer->handle, $transfer->file, $transfer->job];
    $status = curl_getinfo($h, CURLINFO_RESPONSE_CODE);
    $closed = fclose($fp);
    $tmp = $job->path . '.tmp';
    $damaged = false;
    if ($result === CURLE_OK && $status >= 200 && $status < 300) {
      if (!$closed) {
        throw new HdsError("Cannot write the fragment file {$job->path}", kExitFailure);
      }
      $reason = FragmentFault($tmp);
      if ($reason === null) {
        if (!rename($tmp, $job->path)) {
          throw new HdsError("Cannot write {$job->path}", kExitFailure);
        }
        $this->status_->Fetched($job->name);
        return true;
      }
      $damaged = true;
    } elseif ($result === CURLE_WRITE_ERROR) {
      throw new HdsError("Cannot write the fragment file {$job->path}", kExitFailure);
    } else {
      $reason = $result === CURLE_OK ? "HTTP $status" : $this->Fault($h, $result);
    }
    @unlink($tmp);
    $this->log_->Debug("{$job->name} failed: $reason");
    $denied = $result === CURLE_OK && ($status === 401 || $status === 403);
    if ($denied && $job->renew_on_denial) {
      $error = FragmentDenied::Denied($status, 'fragment', $job->url);
      $error->key = $job->key;
      return $error;
    }
    if ($job->tries >= $this->o_->retries && $denied) {
      return HdsError::Denied($status, 'fragment', $job->url);
    }
    if ($job->tries >= $this->o_->retries) {
      $state = $damaged ? 'damaged' : 'unavailable';
      // A damaged answer has no cause of its own in the status file.
      $http = $result === CURLE_OK ? $status : null;
      $cause = $damaged ? FailureCause::Other()
                        : new FailureCause('fragment', [FailureCause::Status($http), $job->name]);
      return new HdsError(
        "Fragment {$job->name} is $state after {$job->tries} tries ($reason): {$job->url}",
        kExitFailure,
        $cause
      );
    }
    $job->ready_at = microtime(true) + self::BackoffMicros($job->tries) / 1e6;
    $this->status_->Retrying($job->name, $job->tries + 1);
    return false;
  }

  // Runs one transfer to its end; returns its curl result code. Throws
  // StopAsked, the transfer cancelled, once a stop is asked for.
  private function Perform(CurlHandle $h): int
  {
    curl_multi_add_handle($this->multi_, $h);
    try {
      while (true) {
        do {
          $status = curl_multi_exec($this->multi_, $running);
        } while ($status === CURLM_CALL_MULTI_PERFORM);
        if ($info = curl_multi_info_read($this->multi_)) {
          return $info['result'];
        }
        $this->WaitForNetwork();
        $this->CheckStop();
        $this->status_->Tick();
      }
    } finally {
      curl_multi_remove_handle($this->multi_, $h);
    }
  }

  // Waits until a transfer can move on, kWaitSeconds at most.
  private function WaitForNetwork(): void
  {
    // -1: nothing to wait on yet (a name being looked up); a short nap
    // instead of a busy loop.
    if (curl_multi_select($this->multi_, kWaitSeconds) === -1) {
      usleep(10000);
    }
  }

  // Sleeps for $seconds, waking for a stop.
  private function Pause(float $seconds): void
  {
    $until = microtime(true) + $seconds;
    while (($left = $until - microtime(true)) > 0) {
      usleep((int)(1e6 * min(kWaitSeconds, $left)));
      $this->CheckStop();
      $this->status_->Tick();
    }
  }

  private function CheckStop(): void
  {
    if ($this->status_->StopRequested()) {
      throw new StopAsked();
    }
  }

  // Why a transfer failed, in words that name the bound it broke.
  private function Fault(CurlHandle $h, int $result): string
  {
    $error = curl_error($h) ?: curl_strerror($result);
    if ($result !== CURLE_OPERATION_TIMEDOUT) {
      return $error;
    }
    if (str_starts_with($error, 'Operation too slow')) {
      return "slower than {$this->min_rate_} bytes a second for " . kSlowSeconds . ' s';
    }
    if (str_starts_with($error, 'Operation timed out')) {
      return 'no whole answer within ' . round(curl_getinfo($h, CURLINFO_TOTAL_TIME)) . ' s';
    }
    return $error;
  }

  private function NewHandle(string $url, bool $fragment): CurlHandle
  {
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
      // The whole request, connection included.
      CURLOPT_TIMEOUT => $fragment ? $this->fragment_deadline_ : kDocumentDeadline,
      CURLOPT_LOW_SPEED_LIMIT => $this->min_rate_,
      CURLOPT_LOW_SPEED_TIME => kSlowSeconds,
      CURLOPT_SSL_VERIFYPEER => !$this->o_->insecure,
      CURLOPT_SSL_VERIFYHOST => $this->o_->insecure ? 0 : 2,
      // "": the cookie engine on, with no file to read; no jar is ever written.
      CURLOPT_COOKIEFILE => '',
      CURLOPT_SHARE => $this->cookies_,
    ]);
    if (!$fragment) {
      curl_setopt($h, CURLOPT_ENCODING, '');
    }
    if ($this->pacer_ !== null) {
      // Chunks of at most 1/8 s at the limit keep the pace smooth, and keep
      // every connection above the minimum rate at very low limits.
      $chunk = max(1024, min(16384, intdiv($this->o_->maxspeed * 1024, 8)));
      curl_setopt($h, CURLOPT_BUFFERSIZE, $chunk);
    }
    if ($this->o_->referrer !== null) {
      curl_setopt($h, CURLOPT_REFERER, $this->o_->referrer);
    }
    if ($this->o_->proxy !== null && (!$fragment || $this->o_->fproxy)) {
      curl_setopt($h, CURLOPT_PROXY, $this->o_->proxy);
    }
    return $h;
  }

  // 0.25 s, 0.5 s, 1 s, ... up to 8 s between tries.
  private static function BackoffMicros(int $tries): int
  {
    return (int)(250000 * min(32, 2 ** ($tries - 1)));
  }
}

// Holds the whole download to --maxspeed, over all connections together: each
// chunk is counted as it arrives, and while the total runs ahead of the limit
// the one thread sleeps, which holds every transfer at once. A per-connection
// cap cannot do this, as it overshoots on answers of a few hundred KB.
final class Pacer
{
  // Time after an idle spell that may be caught up at once.
  private const kCreditSeconds = 0.2;
  private float $due_ = 0.0;

  public function __construct(private int $bytes_per_second_)
  {
  }

  public function Take(int $bytes): void
  {
    $now = microtime(true);
    $this->due_ = max($this->due_, $now - self::kCreditSeconds) + $bytes / $this->bytes_per_second_;
    if ($this->due_ > $now) {
      usleep((int)(1e6 * ($this->due_ - $now)));
    }
  }
}
