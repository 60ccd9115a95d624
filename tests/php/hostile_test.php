<?php

// Hostile streams: bootstraps that claim billions of fragments or whose
// numbers overflow, and fragments whose media data holds no media.
declare(strict_types=1);

require __DIR__ . '/hds_test_lib.php';

// Three real fragments behind a bootstrap that claims 2^31: the download
// fails at the first missing one (4), in a few MB, under a 1 GB address-space cap.
$claims = [
  '2^31 fragments in one segment' => ['fragments', '1:3'],
  '2^31 segments of one fragment' => ['segments', '1:1,2:1,3:1'],
  '2^31 one-millisecond fragments' => ['time', '1:3'],
];
foreach ($claims as $label => [$claim, $runs]) {
  $srv_dir = MakeStream(
    "claim-$claim",
    ['--fragments', '3', '--runs', $runs, '--claim', $claim, '--bootstrap', 'url']
  );
  $server = new FixtureServer($srv_dir);
  $dir = TempFolder("claim-out-$claim");
  $peak_file = "$srv_dir/peak-kb";
  $cmd = [
    '/bin/sh', '-c', 'ulimit -v 1048576 && exec "$@"', 'sh', PHP_BINARY,
    kFixtures . '/peak_memory.php', $peak_file, PHP_BINARY, Script(),
    '--manifest', $server->Url('manifest.f4m'), '--retries', '2',
  ];
  [$rc, , $err] = RunProcess($cmd, $dir, 60);
  $peak_mb = (int)@file_get_contents($peak_file) / 1024;
  Check(
    $rc === 1
        && preg_match(
          '/^Error: Fragment Seg\d+-Frag4 is unavailable after 2 tries \(HTTP 404\)/m',
          $err
        )
        && $peak_mb > 0 && $peak_mb < 100,
    "$label: fails at a missing fragment in little memory",
    sprintf('rc=%d peak %.1f MB %s', $rc, $peak_mb, $err)
  );
  $server->Stop();
}

// Bootstrap numbers past 64 bits end in a message, never in a type error.
$overflows = [
  'live current time near 2^63' => Abst(true, PHP_INT_MAX - 5, [[1, kLiveRun]], [[1, 0, 1000, 0]]),
  'current time of 2^63' => Abst(true, PHP_INT_MIN, [[1, kLiveRun]], [[1, 0, 1000, 0]]),
  'fragment timestamp of 2^63' => Abst(false, 5000, [[1, kLiveRun]], [[1, PHP_INT_MIN, 1000, 0]]),
  'segment runs that count past 2^64' =>
    Abst(false, 5000, [[1, 0xFFFFFFFE], [0xFFFFFFFF, 5]], [[1, 0, 1000, 0]]),
  'live segment runs that span past 2^64' =>
    Abst(true, 3000, [[1, 0xFFFFFFFE], [0xFFFFFFFF, 1]], [[1, 0, 1000, 0]]),
  'live segment runs that go back by 2^32' => Abst(
    true,
    3000,
    [[0xFFFFFFFF, 0xFFFFFFFE], [1, 0xFFFFFFFE], [2, 1]],
    [[1, 0, 1000, 0]]
  ),
];
$srv_dir = MakeStream('overflow', ['--fragments', '3', '--bootstrap', 'url']);
$server = new FixtureServer($srv_dir);
foreach ($overflows as $label => $abst) {
  file_put_contents("$srv_dir/media.bootstrap", $abst);
  [$rc, , $err] = RunHds(
    ['--manifest', $server->Url('manifest.f4m')],
    TempFolder('overflow-' . md5($label))
  );
  Check(
    $rc === 1
      && preg_match(
        '/^Error: The bootstrap is damaged: .*(overflow|out of range|out of order)/m',
        $err
      ),
    "$label: a clear message",
    "rc=$rc $err"
  );
}
$server->Stop();

// Fragments whose mdat holds no media tag are damaged: retried, then named.
// Tags that are not media, among media tags, are left out of the output.
$garbage = [
  '64 KB of zeros' => 'zeros',
  'tags of unknown types' => 'unknown',
  '200 000 empty audio tags' => 'empty',
  'type-31 tags with the encryption bit' => 'junk31',
];
foreach ($garbage as $label => $kind) {
  $srv_dir = MakeStream("garbage-$kind", ['--fragments', '3', '--garbage', "2=$kind"]);
  $server = new FixtureServer($srv_dir);
  $dir = TempFolder("garbage-out-$kind");
  [$rc, , $err] = RunHds(['--manifest', $server->Url('manifest.f4m'), '--retries', '2'], $dir);
  $tries = count(array_filter($server->Requests(), fn($r) => str_ends_with($r, 'Frag2')));
  Check(
    $rc === 1
        && str_contains(
          $err,
          'Fragment Seg1-Frag2 is damaged after 2 tries (no media tags in its data)'
        )
        && $tries === 2 && !glob("$dir/*.flv"),
    "$label: the fragment is retried, then named as damaged",
    "rc=$rc tries=$tries $err"
  );
  $server->Stop();
}
$srv_dir = MakeStream('garbage-mixed', ['--fragments', '3', '--garbage', '2=mixed']);
$server = new FixtureServer($srv_dir);
$dir = TempFolder('garbage-out-mixed');
[$rc, , $err] = RunHds(['--manifest', $server->Url('manifest.f4m'), '--outfile', 'm'], $dir);
Check(
  $rc === 0 && @file_get_contents("$dir/m.flv") === file_get_contents("$srv_dir/source.flv"),
  'tags that are not media, between media tags, are left out',
  "rc=$rc $err"
);
$server->Stop();

// A fragment whose second mdat box holds a tag that runs past the box: the
// join would refuse it, so it is retried like any damaged answer, and nothing
// of it is left to fail a later run.
$srv_dir = MakeStream('overrun', ['--fragments', '3', '--garbage', '2=overrun']);
$server = new FixtureServer($srv_dir);
$dir = TempFolder('overrun-out');
[$rc, , $err] = RunHds(['--manifest', $server->Url('manifest.f4m'), '--retries', '2'], $dir);
$tries = count(array_filter($server->Requests(), fn($r) => str_ends_with($r, 'Frag2')));
Check(
  $rc === 1 && $tries === 2 && !glob("$dir/*Frag2*")
    && str_contains($err, 'Seg1-Frag2 is damaged after 2 tries (a tag runs past its data)'),
  'a tag past the end of a second mdat box: retried, then named as damaged',
  "rc=$rc tries=$tries $err " . implode(' ', ListFiles($dir))
);
$damaged = file_get_contents("$srv_dir/media_1000Seg1-Frag2");
$server->Stop();
// The same fragment, left on disk by an earlier run, is fetched again.
$srv_dir = MakeStream('whole', ['--fragments', '3']);
$server = new FixtureServer($srv_dir);
$dir = TempFolder('overrun-rerun');
$manifest = $server->Url('manifest.f4m');
file_put_contents("$dir/" . md5($manifest) . '_media_1000_Seg1-Frag2', $damaged);
[$rc, , $err] = RunHds(['--manifest', $manifest, '--outfile', 'w'], $dir);
$tries = count(array_filter($server->Requests(), fn($r) => str_ends_with($r, 'Frag2')));
Check(
  $rc === 0 && $tries === 1
    && @file_get_contents("$dir/w.flv") === file_get_contents("$srv_dir/source.flv"),
  'a damaged fragment left on disk is fetched again',
  "rc=$rc tries=$tries $err"
);
$server->Stop();

FinishChecks();
