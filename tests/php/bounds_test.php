<?php

// Answers have bounds: a manifest or bootstrap past a few MB is refused in
// little memory, however little of it travelled (gzip that inflates), and a
// fragment that trickles in is given up and tried again.
declare(strict_types=1);

require __DIR__ . '/hds_test_lib.php';

// Each refused under a 1 GB address-space cap, with its cause in the status file.
$oversized = [
  'a 300 MB manifest' => [['--oversize', '/huge.f4m=plain:300'], 'huge.f4m', 'manifest'],
  'a manifest of 600 KB that inflates to 600 MB' => [
    ['--oversize', '/bomb.f4m=gzip:600'], 'bomb.f4m', 'manifest'],
  'a bootstrap that inflates to 600 MB' => [
    ['--bootstrap', 'url', '--oversize', '/media.bootstrap=gzip:600'], 'manifest.f4m', 'bootstrap'],
];
foreach ($oversized as $label => [$extra, $manifest, $what]) {
  $srv_dir = MakeStream('oversize-' . md5($label), array_merge(['--fragments', '3'], $extra));
  $server = new FixtureServer($srv_dir);
  $dir = TempFolder('oversize-out-' . md5($label));
  $peak_file = "$srv_dir/peak-kb";
  [$rc, , $err] = RunProcess(
    ['/bin/sh', '-c', 'ulimit -v 1048576 && exec "$@"', 'sh', PHP_BINARY,
     kFixtures . '/peak_memory.php', $peak_file, PHP_BINARY, Script(),
     '--manifest', $server->Url($manifest)],
    $dir,
    60,
    null,
    ['QUENLO_STATUS_DIR' => $dir]
  );
  $peak_mb = (int)@file_get_contents($peak_file) / 1024;
  $status = (string)@file_get_contents("$dir/hds_status.txt");
  Check(
    $rc === 1 && preg_match("/^Error: The $what is larger than 4 MB/m", $err)
        && $peak_mb > 0 && $peak_mb < 100,
    "$label: refused in little memory",
    sprintf('rc=%d peak %.1f MB %s', $rc, $peak_mb, $err)
  );
  Check(str_contains($status, "\nerror too-large $what\n"), "$label: the cause is named", $status);
  $server->Stop();
}

// The first answer for fragment 2 drips at 64 bytes a second: it is given
// up, tried again, and the video is whole.
$srv_dir = MakeStream('trickle', ['--fragments', '3', '--trickle', '2']);
$server = new FixtureServer($srv_dir);
$dir = TempFolder('trickle-out');
$args = ['--manifest', $server->Url('manifest.f4m'), '--outfile', 't', '--debug'];
[$rc, , $err] = RunHds($args, $dir, 90);
$tries = count(array_filter($server->Requests(), fn($r) => str_ends_with($r, 'Frag2')));
Check(
  $rc === 0 && $tries === 2
      && str_contains($err, 'Seg1-Frag2 failed: slower than 1024 bytes a second for 15 s')
      && @file_get_contents("$dir/t.flv") === file_get_contents("$srv_dir/source.flv"),
  'a fragment that trickles is tried again, and the video is whole',
  "rc=$rc tries=$tries $err"
);
$server->Stop();

FinishChecks();
