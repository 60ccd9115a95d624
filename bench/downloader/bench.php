<?php

// Downloader benchmark: wall time against the floor of curl fetching the same
// fragments over 8 parallel connections, on a 300-fragment stream with 40 ms
// of latency per request and with none; over https from a server that
// speaks HTTP/2, against that floor and against curl with 32 HTTP/2 streams;
// the peak memory of a long (500 MB) download, of bootstraps that claim 2^31
// fragments and of oversized answers; the rate that --maxspeed holds; and
// how soon a live recording ends once a stop is asked for. See README.md.
declare(strict_types=1);

require __DIR__ . '/../../tests/php/https_server_lib.php';

$opt = getopt('', [
  'script:', 'fragments:', 'latency:', 'rounds:', 'memory-mb:', 'maxspeed:', 'no-claims',
  'oversize-mb:', 'no-stop', 'no-https',
]);
$script = $opt['script'] ?? __DIR__ . '/../../php/adobehds.php';
$fragments = (int)($opt['fragments'] ?? 300);
$latency = (int)($opt['latency'] ?? 40);
$rounds = max(1, (int)($opt['rounds'] ?? 5));
$memory_mb = (int)($opt['memory-mb'] ?? 500);
$maxspeed = (int)($opt['maxspeed'] ?? 600);
$oversize_mb = (int)($opt['oversize-mb'] ?? 300);
$https = !isset($opt['no-https']);
if ($https && NodeBinary() === null) {
  echo "no node (Debian package nodejs): the https runs are left out\n";
  $https = false;
}

// Runs $cmd under /usr/bin/time; returns [wall seconds, exit code, peak RSS in MB].
function Timed(array $cmd, string $cwd): array
{
  $start = microtime(true);
  [$rc, , $err] = RunProcess(array_merge(['/usr/bin/time', '-v'], $cmd), $cwd, 1800);
  $seconds = microtime(true) - $start;
  if ($rc !== 0) {
    fwrite(STDERR, "$cmd[0] failed ($rc): " . substr($err, -400) . "\n");
  }
  preg_match('/Maximum resident set size \(kbytes\): (\d+)/', $err, $m);
  return [$seconds, $rc, ($m[1] ?? 0) / 1024];
}

// A curl config that fetches every fragment of $dir from $url_of(name) into
// its own file: the floor of a client that joins nothing.
function CurlFragmentList(string $dir, callable $url_of): string
{
  $config = '';
  foreach (glob("$dir/*Seg*-Frag*") as $path) {
    $name = basename($path);
    $config .= 'url = "' . $url_of($name) . "\"\noutput = \"$name\"\n";
  }
  file_put_contents("$dir/fragments.curl", $config);
  return "$dir/fragments.curl";
}

// Runs each command $rounds times, in turn, so that a machine busy for a
// while weighs on all alike; prints each round and the medians. $ours names
// the command that the ratios are of.
function Compare(string $title, array $cmds, int $rounds): array
{
  $times = [];
  $peaks = [];
  for ($round = 1; $round <= $rounds; $round++) {
    $line = [];
    foreach ($cmds as $name => $cmd) {
      [$seconds, $rc, $peak] = Timed($cmd, TempFolder("run-$title-$name-$round"));
      $times[$name][] = $seconds;
      $peaks[$name] = max($peaks[$name] ?? 0, $peak);
      $line[] = sprintf('%s %.2f s', $name, $seconds) . ($rc !== 0 ? " (exit $rc)" : '');
    }
    printf("  round %d: %s\n", $round, implode(', ', $line));
  }
  $medians = [];
  foreach ($times as $name => $list) {
    sort($list);
    $medians[$name] = $list[intdiv(count($list), 2)];
    printf("  %-28s median %6.2f s, peak RSS %5.1f MB\n", $name, $medians[$name], $peaks[$name]);
  }
  return $medians;
}

// One stream, served with and without latency, fetched by our script and by
// curl over 8 parallel connections (--parallel-immediate: the fixture server
// closes each connection, and curl's default would wait on each one to learn
// whether it multiplexes, which fetches one at a time).
$stream = $fragments <= 0 ? null : MakeStream('stream', [
  '--fragments', (string)$fragments, '--frag-ms', '2000', '--strict-xml', '--video-bytes', '1500',
]);
foreach ($stream === null ? [] : ['latency' => $latency, 'throughput' => 0] as $label => $ms) {
  if ($label === 'latency') {
    printf("stream: %d fragments, %.1f MB\n", $fragments, filesize("$stream/source.flv") / 1048576);
  }
  $config = json_decode(file_get_contents("$stream/fixture.json"), true);
  $config['latency_ms'] = $ms;
  file_put_contents("$stream/fixture.json", json_encode($config));
  $server = new FixtureServer($stream);
  $list = CurlFragmentList($stream, fn($name) => $server->Url($name));
  echo "$label, HTTP/1.1 ($ms ms per request):\n";
  $medians = Compare($label, [
    'adobehds.php' => [PHP_BINARY, $script, '--manifest', $server->Url('manifest.f4m'), '--delete'],
    'curl, 8 connections' => [
      'curl', '-sS', '--http1.1', '--parallel', '--parallel-immediate', '--parallel-max', '8',
      '-K', $list,
    ],
  ], $rounds);
  printf(
    "  adobehds.php is %.2f of the curl floor of 8 connections\n",
    $medians['curl, 8 connections'] / $medians['adobehds.php']
  );
  $server->Stop();
}

// The same stream over https from a server that offers HTTP/2 (and
// HTTP/1.1), with the same latency: our script, which takes HTTP/2; the curl
// floor of 8 HTTP/1.1 connections; and curl with 32 HTTP/2 streams on one
// connection (curl's default wait for multiplexing: no --parallel-immediate).
if ($stream !== null && $https) {
  $server = new HttpsFixtureServer($stream, false, $latency);
  $list = CurlFragmentList($stream, fn($name) => $server->Url($name));
  $curl = ['curl', '-sS', '--cacert', $server->cert];
  echo "https, server offering HTTP/2 ($latency ms per request):\n";
  $medians = Compare('https', [
    'adobehds.php' => [
      PHP_BINARY, '-d', "curl.cainfo={$server->cert}", $script,
      '--manifest', $server->Url('manifest.f4m'), '--delete',
    ],
    'curl, 8 HTTP/1.1 connections' => array_merge($curl, [
      '--http1.1', '--parallel', '--parallel-immediate', '--parallel-max', '8', '-K', $list,
    ]),
    'curl, 32 HTTP/2 streams' => array_merge($curl, [
      '--http2', '--parallel', '--parallel-max', '32', '-K', $list,
    ]),
  ], $rounds);
  $protocols = array_count_values(array_column($server->Requests(), 'version'));
  printf(
    "  adobehds.php is %.2fx the floor of 8 HTTP/1.1 connections and %.2f of curl's 32 HTTP/2"
      . " streams; the server saw %s\n",
    $medians['curl, 8 HTTP/1.1 connections'] / $medians['adobehds.php'],
    $medians['curl, 32 HTTP/2 streams'] / $medians['adobehds.php'],
    json_encode($protocols)
  );
  $server->Stop();
}
$stream && RemoveTree($stream);

// Peak resident memory (in MB, from /usr/bin/time -v) and the run's result.
function PeakRun(array $args, string $dir): array
{
  $start = microtime(true);
  [$rc, $out, $err] = RunProcess(
    array_merge(['/usr/bin/time', '-v', PHP_BINARY], $args),
    $dir,
    1800
  );
  preg_match('/Maximum resident set size \(kbytes\): (\d+)/', $err, $m);
  preg_match('/^Error: .*$/m', $err, $error);
  return [($m[1] ?? 0) / 1024, $rc, microtime(true) - $start, $error[0] ?? ''];
}

if (!isset($opt['no-claims'])) {
  // Three real fragments behind a bootstrap that claims 2^31.
  $claims = ['fragments' => '1:3', 'segments' => '1:1,2:1,3:1', 'time' => '1:3'];
  foreach ($claims as $claim => $runs) {
    $dir = MakeStream(
      "claim-$claim",
      ['--fragments', '3', '--runs', $runs, '--claim', $claim, '--bootstrap', 'url']
    );
    $server = new FixtureServer($dir);
    [$peak, $rc, $seconds, $error] = PeakRun(
      [$script, '--manifest', $server->Url('manifest.f4m'), '--retries', '2'],
      TempFolder("claim-out-$claim")
    );
    printf(
      "claim of 2^31 %s: peak RSS %.1f MB, exit %d in %.1f s: %s\n",
      $claim,
      $peak,
      $rc,
      $seconds,
      $error
    );
    $server->Stop();
  }
}

if ($oversize_mb > 0) {
  // Answers that a manifest or bootstrap never are: sent whole, or sent as
  // gzip that inflates to that size. Each must be refused.
  $cases = [
    'manifest' => ['/huge.f4m', 'plain', [], 'huge.f4m'],
    'manifest, gzip' => ['/bomb.f4m', 'gzip', [], 'bomb.f4m'],
    'bootstrap, gzip' => ['/media.bootstrap', 'gzip', ['--bootstrap', 'url'], 'manifest.f4m'],
  ];
  foreach ($cases as $label => [$path, $kind, $extra, $manifest]) {
    $shape = ['--fragments', '3', '--oversize', "$path=$kind:$oversize_mb"];
    $dir = MakeStream('oversize-' . md5($label), array_merge($shape, $extra));
    $server = new FixtureServer($dir);
    [$peak, $rc, $seconds, $error] = PeakRun(
      [$script, '--manifest', $server->Url($manifest)],
      TempFolder('oversize-out-' . md5($label))
    );
    printf(
      "oversized %s of %d MB: peak RSS %.1f MB, exit %d in %.1f s: %s\n",
      $label,
      $oversize_mb,
      $peak,
      $rc,
      $seconds,
      $error
    );
    $server->Stop();
    RemoveTree($dir);
  }
}

if (!isset($opt['no-stop'])) {
  // A live recording whose server never answers the fragment requests from
  // the sixth on: the time from the stop file to the downloader's end.
  $dir = MakeStream('stop', ['--fragments', '40', '--frag-ms', '1000', '--ts-offset', '36000000',
                             '--live', '4:3:stall', '--hang-from', '6']);
  $server = new FixtureServer($dir);
  $out = TempFolder('stop-out');
  $asked_at = null;
  $start = microtime(true);
  [$rc] = RunProcess(
    [PHP_BINARY, $script, '--manifest', $server->Url('manifest.f4m'), '--delete'],
    $out,
    120,
    function () use ($out, $server, &$asked_at): bool {
      $hung = array_filter($server->Requests(), fn($r) => str_ends_with($r, 'Frag6'));
      if ($asked_at === null && $hung) {
        usleep(500000);  // the request is surely in flight
        touch("$out/hds_stop");
        $asked_at = microtime(true);
      }
      return false;
    },
    ['QUENLO_STATUS_DIR' => $out]
  );
  printf(
    "stop: a request in flight, the downloader ended %.2f s after the stop file (exit %d)\n",
    microtime(true) - ($asked_at ?? $start),
    $rc
  );
  $server->Stop();
}

if ($maxspeed > 0) {
  // Fragments of about 300 KB, the size on which a per-connection cap overshoots,
  // enough for about 10 s at the limit, with 40 ms of latency per request;
  // over http, and over https from a server that speaks HTTP/2.
  $count = max(8, (int)ceil($maxspeed * 10 / 300));
  $dir = MakeStream('paced', [
    '--fragments', (string)$count, '--video-bytes', '12000', '--latency', '40', '--no-source',
  ]);
  $bytes = array_sum(array_map('filesize', glob("$dir/media_*Frag*")));
  $servers = ['HTTP/1.1' => new FixtureServer($dir)];
  if ($https) {
    $servers['HTTP/2'] = new HttpsFixtureServer($dir, false, 40);
  }
  foreach ($servers as $label => $server) {
    $start = microtime(true);
    $trust = $server instanceof HttpsFixtureServer ? ['-d', "curl.cainfo={$server->cert}"] : [];
    $cmd = array_merge([PHP_BINARY], $trust, [
      $script, '--manifest', $server->Url('manifest.f4m'), '--delete',
      '--maxspeed', (string)$maxspeed,
    ]);
    [$rc] = RunProcess($cmd, TempFolder("paced-out-$label"), 600);
    $seconds = microtime(true) - $start;
    $rate = $bytes / 1024 / $seconds;
    printf(
      "maxspeed %d KB/s over %s: %.0f KB in %.2f s = %.0f KB/s, %+.1f %% of the limit (exit %d)\n",
      $maxspeed,
      $label,
      $bytes / 1024,
      $seconds,
      $rate,
      100 * ($rate / $maxspeed - 1),
      $rc
    );
    $server->Stop();
  }
}

if ($memory_mb > 0) {
  // Fragments of 4 s hold about 1.9 MB; over HTTP/2, 32 of them are in flight.
  $count = (int)ceil($memory_mb / 1.9);
  $long = MakeStream('long', [
    '--fragments', (string)$count, '--frag-ms', '4000', '--video-bytes', '20000', '--no-source',
  ]);
  $servers = ['HTTP/1.1' => new FixtureServer($long)];
  if ($https) {
    $servers['HTTP/2'] = new HttpsFixtureServer($long);
  }
  foreach ($servers as $label => $server) {
    $dir = TempFolder("memory-$label");
    $trust = $server instanceof HttpsFixtureServer ? ['-d', "curl.cainfo={$server->cert}"] : [];
    $cmd = array_merge([PHP_BINARY], $trust, [
      $script, '--manifest', $server->Url('manifest.f4m'), '--delete', '--outfile', 'long',
    ]);
    [$seconds, $rc, $peak] = Timed($cmd, $dir);
    printf(
      "memory over %s: %d fragments, %.0f MB output in %.1f s, peak RSS %.1f MB (exit %d)\n",
      $label,
      $count,
      @filesize("$dir/long.flv") / 1048576,
      $seconds,
      $peak,
      $rc
    );
    @unlink("$dir/long.flv");
    $server->Stop();
  }
}
