<?php

// The download: manifest, bootstrap, fragments, and the joined FLV.
declare(strict_types=1);

// A live stream starts this many fragments before its edge.
const kLiveBacklog = 3;
// A live stream that brings nothing new for this many polls is taken as ended.
const kLiveIdlePolls = 10;
// Live polls come one fragment's length apart, and half that while nothing new
// comes, so that a fragment late at the server is caught soon. Never closer
// than the floor: fragments are rarely shorter than a second or two, and a
// bootstrap asked for more than twice a second would load the server (and its
// rate limits) for an edge seen at most half a second sooner. Never further
// than the ceiling: a bootstrap may claim any duration.
const kLivePollFloor = 0.5;
const kLivePollCeiling = 10.0;
// Fragments handed out ahead of the next one to join, at least; a bootstrap
// may claim billions, so they are made as the join moves on.
const kFetchWindow = 32;

final class Downloader
{
  private ?Http $http_ = null;
  private ?Manifest $manifest_ = null;
  private Media $media_;
  private string $fragment_base_ = '';
  private ?FlvWriter $writer_ = null;
  private array $fragment_files_ = [];  // --fragments: the files joined
  private int $done_ = 0;
  private int $total_ = 0;
  private array $renewed_ = [];  // fragment => true: refused once, and the access renewed

  public function __construct(
    private Options $o_,
    private Console $log_,
    private DownloadStatus $status_
  ) {
  }

  public function Run(): void
  {
    if ($this->o_->outdir !== null) {
      $this->MakeOutputFolder($this->o_->outdir);
    }
    try {
      if ($this->o_->fragments !== null) {
        $this->JoinExisting($this->o_->fragments);
      } elseif ($this->o_->manifest === null) {
        throw new HdsError('No manifest given (--manifest URL; see --help)', kExitFailure);
      } else {
        $this->Download();
      }
    } catch (Throwable $e) {
      $this->writer_?->Abandon();
      throw $e;
    }
  }

  private function Download(): void
  {
    $this->http_ = new Http($this->o_, $this->log_, $this->status_);
    $this->media_ = $this->LoadMedia();
    $this->fragment_base_ =
      md5(WithoutQuery($this->o_->manifest)) . '_' . $this->media_->name . '_';
    $bootstrap = $this->LoadBootstrap(false);
    $live = $this->manifest_->live || $bootstrap->live;
    $this->status_->Stream($live);
    // On-demand streams get the manifest's onMetaData; for a live one it would be wrong.
    $metadata = $live ? null : $this->media_->metadata;
    $this->writer_ = $this->NewWriter($this->fragment_base_ . 'Seg1-Frag', $metadata);
    if ($live) {
      $this->DownloadLive($bootstrap);
    } else {
      $first = $bootstrap->FragmentFrom($this->o_->start ?? $bootstrap->FirstFragment());
      $last = $bootstrap->LastFragment();
      if ($last < $first) {
        throw new HdsError('The stream has no fragments to download', kExitFailure);
      }
      $this->total_ = $bootstrap->CountFragments($first, $last);
      $this->log_->Info("Fragments: {$this->total_} (from $first to $last)");
      $this->DownloadRange($bootstrap, $first, $last);
    }
    $this->Complete();
  }

  // $again: the manifest is loaded again, for what changed since.
  private function LoadMedia(bool $announce = true, bool $again = false): Media
  {
    $this->manifest_ = Manifest::Load($this->http_, $this->o_->manifest, $again);
    $rates = implode(' ', array_map(fn($m) => $m->bitrate, $this->manifest_->media));
    $media = $this->manifest_->Select($this->o_->quality);
    if ($announce) {
      $this->log_->Info("Available bitrates: $rates");
      $this->log_->Info("Selected bitrate: {$media->bitrate}");
    }
    if ($media->href !== null) {
      // A set-level manifest: the chosen entry leads to the manifest of that rendition.
      $child = Manifest::Load($this->http_, $media->href, $again);
      $this->manifest_->live = $this->manifest_->live || $child->live;
      $this->manifest_->query = MergeQuery($child->query, $this->manifest_->query);
      $rendition = $child->Select((string)$media->bitrate);
      if ($rendition->href !== null) {
        throw new HdsError('Nested set-level manifests are not supported', kExitFailure);
      }
      $media = $rendition;
    }
    return $media;
  }

  // The parameters passed on to the bootstrap and the fragments: --auth, then
  // those of the manifest's address (its token, and what the player adds,
  // such as hdcore) that --auth does not name.
  private function Token(): string
  {
    return MergeQuery($this->o_->auth ?? '', $this->manifest_->query);
  }

  private function LoadBootstrap(bool $refresh): Bootstrap
  {
    $m = $this->media_;
    if ($m->bootstrap_url !== null) {
      $query = MergeQuery($m->bootstrap_query, $this->Token());
      $url = $m->bootstrap_url . ($query !== '' ? "?$query" : '');
      return Bootstrap::Parse($this->http_->Get($url, 'bootstrap', $refresh));
    }
    if ($refresh) {
      // An inline bootstrap only changes with the manifest.
      $this->media_ = $this->LoadMedia(false, true);
      $m = $this->media_;
    }
    return Bootstrap::Parse($m->bootstrap_data ?? '');
  }

  // Records a live stream until it ends. Whatever ends the recording once a
  // fragment is in the file, the file is kept as the recording: a live stream
  // has no end to miss. Only the output's own failure, or a recording with
  // nothing in it, fails.
  private function DownloadLive(Bootstrap $bootstrap): void
  {
    try {
      $reason = $this->RecordLive($bootstrap);
    } catch (StopAsked $e) {
      // Seen in the middle of a request or a wait, which is cancelled.
      $reason = $e->getMessage();
    } catch (HdsError $e) {
      if (!$this->writer_->HasMedia()) {
        throw $e;
      }
      $reason = rtrim($e->getMessage(), '.');
    }
    $this->log_->Info("Recording stopped: $reason");
  }

  // Returns why the recording stopped.
  private function RecordLive(Bootstrap $bootstrap): string
  {
    $edge = $bootstrap->LastFragment();
    $next = $this->o_->start ?? max($bootstrap->FirstFragment(), $edge - kLiveBacklog + 1);
    $this->log_->Info("Live stream: starting at fragment $next");
    $polled_at = microtime(true);
    for ($idle = 0;;) {
      $next = $bootstrap->FragmentFrom($next);
      if ($next <= $edge) {
        $this->total_ += $bootstrap->CountFragments($next, $edge);
        if (!$this->DownloadRange($bootstrap, $next, $edge)) {
          return $this->status_->StopRequested()
            ? 'a stop was asked for'
            : 'the --duration is reached';
        }
        $next = $edge + 1;
        $idle = 0;
      } elseif (++$idle > kLiveIdlePolls) {
        return 'the live stream brought no new fragments for ' . kLiveIdlePolls . ' polls';
      }
      if (!$bootstrap->live || $bootstrap->HasEnded()) {
        return 'the live stream has ended';
      }
      // The time since the last poll counts: a download that took longer
      // than the wait is followed by a poll at once.
      $wait = min(kLivePollCeiling, $bootstrap->FragmentSeconds()) / ($idle > 0 ? 2 : 1);
      $this->status_->Sleep($polled_at + max(kLivePollFloor, $wait) - microtime(true));
      if ($this->status_->StopRequested()) {
        return 'a stop was asked for';
      }
      $polled_at = microtime(true);
      $bootstrap = $this->RefreshBootstrap();
      $edge = $bootstrap->LastFragment();
    }
  }

  // The bootstrap of a live stream, asked for anew. A token or session that
  // expired has the bootstrap refused: the manifest is loaded again for fresh
  // ones, and a second refusal ends the recording.
  private function RefreshBootstrap(): Bootstrap
  {
    try {
      return $this->LoadBootstrap(true);
    } catch (HdsError $e) {
      if ($e->Cause()->kind !== 'denied' || $this->media_->bootstrap_url === null) {
        throw $e;
      }
      $this->log_->Info('Access to the bootstrap was refused; loading the manifest again');
      $this->media_ = $this->LoadMedia(false, true);
      return $this->LoadBootstrap(true);
    }
  }

  // Downloads fragments $first..$last, reusing files already on disk, and joins
  // them in order as they arrive. Fragments are handed out as the join moves
  // on, a window ahead of it, so memory stays flat however many the bootstrap
  // claims. Returns false when --duration was reached.
  private function DownloadRange(Bootstrap $bootstrap, int $first, int $last): bool
  {
    $next = $bootstrap->FragmentFrom($first);  // the next fragment to join
    $queued = $next;  // the next fragment to hand out
    $ready = [];
    $stopped = false;
    $window = max(kFetchWindow, 2 * $this->http_->MostInFlight());
    $join = function () use (&$next, &$ready, &$stopped, $bootstrap): bool {
      while (!$stopped && isset($ready[$next])) {
        $path = $ready[$next];
        unset($ready[$next]);
        $this->log_->Progress(++$this->done_, $this->total_);
        $stopped = !$this->writer_->AppendFragment($path, basename($path));
        $this->ReportJoined();
        // A stop asked for ends a live recording as --duration does.
        $stopped = $stopped || $this->status_->StopRequested();
        if ($this->o_->play) {
          @unlink($path);
        }
        $next = $bootstrap->FragmentFrom($next + 1);
      }
      return !$stopped;
    };
    $more = function () use (
      &$queued,
      &$next,
      &$ready,
      $join,
      $bootstrap,
      $last,
      $window
    ): ?FetchJob {
      while ($join() && $queued <= $last && $queued - $next < $window) {
        $n = $queued;
        $queued = $bootstrap->FragmentFrom($queued + 1);
        $name = 'Seg' . $bootstrap->SegmentOf($n) . "-Frag$n";
        $path = $this->fragment_base_ . $name;
        if (is_file($path)) {
          // A file that an earlier run left damaged is fetched again rather
          // than failing every run at the join.
          $fault = FragmentFault($path);
          if ($fault === null) {
            $this->log_->Debug("$name is already on disk");
            $ready[$n] = $path;
            continue;
          }
          $this->log_->Debug("$name on disk cannot be joined ($fault); fetching it again");
        }
        $query = MergeQuery($this->media_->query, $this->Token());
        $url = $this->media_->url . $name . ($query !== '' ? "?$query" : '');
        $job = new FetchJob($n, $url, $path, $name);
        $job->renew_on_denial = !isset($this->renewed_[$n]);
        return $job;
      }
      return null;
    };
    $landed = function (FetchJob $job) use (&$ready, $join): bool {
      $ready[$job->key] = $job->path;
      return $join();
    };
    while (true) {
      try {
        $this->http_->FetchAll($more, $landed);
        return !$stopped && $next > $last;
      } catch (FragmentDenied $e) {
        $this->RenewAccess($e->key);
        // From the next one to join on: those that landed meanwhile are on
        // disk and are taken from there.
        [$queued, $ready] = [$next, []];
      }
    }
  }

  // A token in the manifest's address, or a session cookie, may expire in a
  // long download or recording: the manifest is loaded again for fresh ones.
  // Once for each fragment refused; a fragment refused again is tried
  // --retries times and then fails as denied, so a server that refuses
  // everything still ends the download.
  private function RenewAccess(int $fragment): void
  {
    $this->renewed_[$fragment] = true;
    $this->log_->Info("Access to fragment $fragment was refused; loading the manifest again");
    $this->media_ = $this->LoadMedia(false, true);
  }

  private function JoinExisting(string $base): void
  {
    $files = [];
    foreach (glob(GlobQuote($base) . '*') ?: [] as $path) {
      if (preg_match('/^(?:Seg(\d+)-Frag)?(\d+)$/', substr($path, strlen($base)), $m)) {
        $files[(int)$m[2]] = $path;
      }
    }
    if (!$files) {
      throw new HdsError("No fragment files found for '$base'", kExitFailure);
    }
    ksort($files);
    $this->total_ = count($files);
    $default_name = str_ends_with($base, 'Frag') ? $base : $base . 'Seg1-Frag';
    $this->writer_ = $this->NewWriter($default_name, null);
    foreach ($files as $path) {
      $this->fragment_files_[] = $path;
      $this->log_->Progress(++$this->done_, $this->total_);
      $more = $this->writer_->AppendFragment($path, basename($path));
      $this->ReportJoined();
      if (!$more) {
        break;
      }
    }
    $this->Complete();
  }

  private function NewWriter(string $default_name, ?string $metadata): FlvWriter
  {
    $name = null;
    if (!$this->o_->play) {
      $name = $this->o_->outfile !== null
        ? substr($this->o_->outfile, 0, -strlen('.flv'))
        : $default_name;
      if ($this->o_->outdir !== null) {
        $name = rtrim($this->o_->outdir, '/') . '/' . $name;
      }
    }
    $split = $this->o_->filesize !== null ? (int)($this->o_->filesize * 1024 * 1024) : 0;
    $end = $this->o_->duration !== null ? (int)($this->o_->duration * 1000) : null;
    return new FlvWriter($name, $metadata, $this->o_->fixwindow, $split, $end, $this->log_);
  }

  private function ReportJoined(): void
  {
    $this->status_->Joined(
      $this->done_,
      $this->total_,
      $this->writer_->BytesWritten(),
      $this->writer_->MediaMs()
    );
  }

  private function Complete(): void
  {
    $names = $this->writer_->Finish();
    $this->status_->Saved($names);
    if ($this->o_->delete) {
      foreach ($this->fragment_files_ ?: $this->DownloadedFragments() as $path) {
        @unlink($path);
      }
    }
    foreach ($names as $name) {
      $this->log_->Info("Saved $name");
    }
  }

  // The fragment files of this manifest and media, by their names.
  private function DownloadedFragments(): array
  {
    $base = $this->fragment_base_;
    if ($base === '') {
      return [];
    }
    $files = glob(GlobQuote($base) . 'Seg*-Frag*') ?: [];
    $ours = fn($f) => preg_match('/^Seg\d+-Frag\d+$/', substr($f, strlen($base))) === 1;
    return array_filter($files, $ours);
  }

  private function MakeOutputFolder(string $dir): void
  {
    if (!is_dir($dir) && !@mkdir($dir, 0777, true) && !is_dir($dir)) {
      throw new HdsError("Cannot create the folder $dir", kExitFailure);
    }
  }
}

// A file name as a glob pattern that matches only itself.
function GlobQuote(string $name): string
{
  return str_replace(['[', '*', '?'], ['[[]', '[*]', '[?]'], $name);
}
