<?php

// Shared helpers of the downloader tests: a private work folder, a fixture
// server on 127.0.0.1, running the script with a time bound, and checks that
// end in the "N passed, N failed" line.
declare(strict_types=1);

require __DIR__ . '/../fixtures/hds_lib.php';

const kFixtures = __DIR__ . '/../fixtures';
const kSigKill = 9;

final class Checks
{
  public static int $passed = 0;
  public static int $failed = 0;
}

function Check(bool $ok, string $what, string $detail = ''): bool
{
  if ($ok) {
    Checks::$passed++;
  } else {
    Checks::$failed++;
    fwrite(STDOUT, "FAIL: $what" . ($detail !== '' ? "\n  $detail" : '') . "\n");
  }
  return $ok;
}

function FinishChecks(): never
{
  echo Checks::$passed . ' passed, ' . Checks::$failed . " failed\n";
  exit(Checks::$failed === 0 ? 0 : 1);
}

// The script under test: the first argument, else the repository's copy.
function Script(): string
{
  global $argv;
  return $argv[1] ?? __DIR__ . '/../../php/adobehds.php';
}

// A fresh folder under a private temporary folder, removed when the test ends.
function TempFolder(string $name): string
{
  static $root = null;
  if ($root === null) {
    $root = sys_get_temp_dir() . '/hds-test-' . getmypid() . '-' . bin2hex(random_bytes(4));
    mkdir($root, 0700);
    register_shutdown_function(fn() => RemoveTree($root));
  }
  $dir = "$root/$name";
  mkdir($dir, 0777, true);
  return $dir;
}

function RemoveTree(string $dir): void
{
  foreach (scandir($dir) ?: [] as $entry) {
    if ($entry === '.' || $entry === '..') {
      continue;
    }
    $path = "$dir/$entry";
    is_dir($path) && !is_link($path) ? RemoveTree($path) : unlink($path);
  }
  rmdir($dir);
}

// The files of a folder.
function ListFiles(string $dir): array
{
  return array_values(array_diff(scandir($dir), ['.', '..']));
}

// Writes a fixture stream; $args are make_hds.php options.
function MakeStream(string $name, array $args): string
{
  $dir = TempFolder($name);
  $cmd = array_merge([PHP_BINARY, kFixtures . '/make_hds.php', '--dir', $dir], $args);
  [$rc, $out, $err] = RunProcess($cmd, $dir, 120);
  if ($rc !== 0) {
    throw new RuntimeException("make_hds.php failed: $out$err");
  }
  return $dir;
}

// Starts a process without a shell; returns [exit code, stdout, stderr]. A
// process still running after $timeout seconds is killed and gives -1. $poll
// runs every 20 ms with the pid and may return true to have it killed. $env
// adds to the environment; a null value removes the variable.
function RunProcess(
  array $cmd,
  string $cwd,
  float $timeout,
  ?callable $poll = null,
  array $env = []
): array {
  $out = tempnam(sys_get_temp_dir(), 'hds');
  $err = tempnam(sys_get_temp_dir(), 'hds');
  $proc = proc_open(
    $cmd,
    [0 => ['file', '/dev/null', 'r'], 1 => ['file', $out, 'w'], 2 => ['file', $err, 'w']],
    $pipes,
    $cwd,
    $env ? array_filter(array_merge(getenv(), $env), 'is_string') : null
  );
  $deadline = microtime(true) + $timeout;
  $rc = -1;
  while (true) {
    $status = proc_get_status($proc);
    if (!$status['running']) {
      $rc = $status['exitcode'];
      break;
    }
    if (microtime(true) > $deadline || ($poll !== null && $poll($status['pid']))) {
      posix_kill($status['pid'], kSigKill);
      while (proc_get_status($proc)['running']) {
        usleep(10000);
      }
      break;
    }
    usleep(20000);
  }
  proc_close($proc);
  $result = [$rc, file_get_contents($out), file_get_contents($err)];
  unlink($out);
  unlink($err);
  return $result;
}

// Runs the script as a user would, on its own; $status_dir names the folder
// for the status, log and stop files, as a watching program does.
function RunHds(
  array $args,
  string $cwd,
  float $timeout = 60,
  ?callable $poll = null,
  ?string $status_dir = null
): array {
  return RunProcess(
    array_merge([PHP_BINARY, Script()], $args),
    $cwd,
    $timeout,
    $poll,
    ['QUENLO_STATUS_DIR' => $status_dir]
  );
}

// `php -S` with workers on a free port of 127.0.0.1, serving $dir through the fixture router.
final class FixtureServer
{
  private $proc_;
  private int $pid_;
  public int $port;

  public function __construct(private string $dir_)
  {
    for ($attempt = 0; $attempt < 5; $attempt++) {
      $probe = stream_socket_server('tcp://127.0.0.1:0');
      $this->port = (int)substr(strrchr(stream_socket_get_name($probe, false), ':'), 1);
      fclose($probe);
      $cmd = [
        PHP_BINARY, '-S', "127.0.0.1:{$this->port}", '-t', $dir_, kFixtures . '/hds_server.php',
      ];
      $env = array_merge(getenv(), ['PHP_CLI_SERVER_WORKERS' => '8']);
      $quiet = [
        0 => ['file', '/dev/null', 'r'],
        1 => ['file', '/dev/null', 'w'],
        2 => ['file', '/dev/null', 'w'],
      ];
      $this->proc_ = proc_open($cmd, $quiet, $pipes, $dir_, $env);
      $this->pid_ = proc_get_status($this->proc_)['pid'];
      $deadline = microtime(true) + 10;
      while (microtime(true) < $deadline && proc_get_status($this->proc_)['running']) {
        $s = @stream_socket_client("tcp://127.0.0.1:{$this->port}", $errno, $error, 1);
        if ($s) {
          fclose($s);
          return;
        }
        usleep(20000);
      }
      $this->Stop();
    }
    throw new RuntimeException('the fixture server did not start');
  }

  public function __destruct()
  {
    $this->Stop();
  }

  public function Url(string $path): string
  {
    return "http://127.0.0.1:{$this->port}/$path";
  }

  // The request lines seen so far, each a path with its query.
  public function Requests(): array
  {
    $log = @file_get_contents("{$this->dir_}/requests.log");
    return $log ? explode("\n", trim($log)) : [];
  }

  public function ClearRequests(): void
  {
    @unlink("{$this->dir_}/requests.log");
  }

  // The workers are children of the server process and outlive it, so they go first.
  public function Stop(): void
  {
    if ($this->proc_ === null) {
      return;
    }
    $children = @file_get_contents("/proc/{$this->pid_}/task/{$this->pid_}/children") ?: '';
    foreach (preg_split('/\s+/', trim($children), -1, PREG_SPLIT_NO_EMPTY) as $child) {
      posix_kill((int)$child, kSigKill);
    }
    posix_kill($this->pid_, kSigKill);
    proc_close($this->proc_);
    $this->proc_ = null;
  }
}

// The tags of an FLV file, with the header and script tags left out when asked.
function MediaTagsOf(string $path): array
{
  return array_values(array_filter(ReadFlv(file_get_contents($path))[1], fn($t) => $t[0] !== 18));
}

// The tags that a download of a fixture stream from media time $from_ms on
// must hold, without the manifest's metadata: the codec configuration, then
// the source's tags from there, moved to start at 0.
function SourceFrom(string $srv_dir, int $from_ms): array
{
  $tags = array_slice(ReadFlv(file_get_contents("$srv_dir/source.flv"))[1], 3);
  $tags = array_filter($tags, fn($t) => $t[1] >= $from_ms);
  return array_merge(
    [[9, 0, kAvcHeader], [8, 0, kAacHeader]],
    array_map(fn($t) => [$t[0], $t[1] - $from_ms, $t[2]], array_values($tags))
  );
}

// The numbers of the fragments requested so far, sorted.
function FragmentNumbers(FixtureServer $server): array
{
  $frags = array_values(array_filter($server->Requests(), fn($r) => str_contains($r, 'Frag')));
  $numbers = array_map(fn($r) => (int)substr($r, strrpos($r, 'Frag') + 4), $frags);
  sort($numbers);
  return $numbers;
}

// Reads the downloader's modules into this process, for tests of its parts.
function RequireDownloader(): void
{
  $dir = dirname(Script()) . '/hds';
  $modules = ['error', 'cli', 'console', 'box', 'bootstrap', 'fragment', 'flv', 'status'];
  foreach ($modules as $module) {
    require_once "$dir/$module.php";
  }
}
