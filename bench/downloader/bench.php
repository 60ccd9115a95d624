<?php
// Downloader benchmark: wall time against yt-dlp on a 300-fragment stream with
// 40 ms of latency per request and with none, and the peak memory of a long
// (500 MB) download. See README.md.
declare(strict_types=1);

require __DIR__ . '/../../tests/php/hds_test_lib.php';

$opt = getopt('', ['script:', 'fragments:', 'latency:', 'memory-mb:', 'no-ytdlp']);
$script = $opt['script'] ?? __DIR__ . '/../../php/adobehds.php';
$fragments = (int)($opt['fragments'] ?? 300);
$latency = (int)($opt['latency'] ?? 40);
$memory_mb = (int)($opt['memory-mb'] ?? 500);
$ytdlp = isset($opt['no-ytdlp']) ? null : trim((string)shell_exec('command -v yt-dlp'));

function Timed(array $cmd, string $cwd): array {
  $start = microtime(true);
  [$rc, , $err] = RunProcess($cmd, $cwd, 1800);
  if ($rc !== 0) fwrite(STDERR, "$cmd[0] failed ($rc): " . substr($err, -400) . "\n");
  return [microtime(true) - $start, $rc];
}

// One stream, served with and without latency.
$stream = MakeStream('stream', ['--fragments', (string)$fragments, '--frag-ms', '2000', '--strict-xml',
                                '--video-bytes', '1500']);
$mb = filesize("$stream/source.flv") / 1048576;
printf("stream: %d fragments, %.1f MB\n", $fragments, $mb);
foreach (['latency' => $latency, 'throughput' => 0] as $label => $ms) {
  $config = json_decode(file_get_contents("$stream/fixture.json"), true);
  $config['latency_ms'] = $ms;
  file_put_contents("$stream/fixture.json", json_encode($config));
  $server = new FixtureServer($stream);
  $url = $server->Url('manifest.f4m');
  $ours_dir = TempFolder("ours-$label");
  [$ours] = Timed([PHP_BINARY, $script, '--manifest', $url, '--delete'], $ours_dir);
  $line = sprintf("%-10s (%3d ms per request): adobehds.php %6.2f s", $label, $ms, $ours);
  if ($ytdlp) {
    $theirs_dir = TempFolder("ytdlp-$label");
    [$theirs] = Timed([$ytdlp, '--quiet', '--no-progress', '-o', 'out.flv', $url], $theirs_dir);
    $line .= sprintf(", yt-dlp %6.2f s, %.1fx faster", $theirs, $theirs / $ours);
  }
  echo "$line\n";
  $server->Stop();
}
RemoveTree($stream);

if ($memory_mb > 0) {
  // Fragments of 4 s hold about 1.9 MB.
  $count = (int)ceil($memory_mb / 1.9);
  $long = MakeStream('long', ['--fragments', (string)$count, '--frag-ms', '4000', '--video-bytes', '20000',
                              '--no-source']);
  $server = new FixtureServer($long);
  $dir = TempFolder('memory');
  $start = microtime(true);
  [$rc, , $err] = RunProcess(['/usr/bin/time', '-v', PHP_BINARY, $script, '--manifest',
                              $server->Url('manifest.f4m'), '--delete', '--outfile', 'long'], $dir, 1800);
  $seconds = microtime(true) - $start;
  preg_match('/Maximum resident set size \(kbytes\): (\d+)/', $err, $m);
  printf("memory: %d fragments, %.0f MB output in %.1f s, peak RSS %.1f MB (exit %d)\n", $count,
         @filesize("$dir/long.flv") / 1048576, $seconds, ($m[1] ?? 0) / 1024, $rc);
  $server->Stop();
}
