<?php

// Tokens that expire in a long download: a refused fragment has the manifest
// loaded again, for a fresh token and session, and the download goes on from
// there; a server that refuses every fragment still ends it, as denied.
declare(strict_types=1);

require __DIR__ . '/hds_test_lib.php';

// The manifest's address gets a token that lasts 3 fragments of 12: three
// renewals, one for each refused fragment. The second stream also renews its
// session cookie with each manifest, and refuses the stale one.
$cases = [
  'a token in the address' => [],
  'a token in the address and a session cookie' => ['--cookie', 'hds_session'],
];
foreach ($cases as $label => $extra) {
  $srv_dir = MakeStream(
    'srv-' . md5($label),
    array_merge(['--fragments', '12', '--expire', '3'], $extra)
  );
  $server = new FixtureServer($srv_dir);
  $out_dir = TempFolder('out-' . md5($label));
  [$rc, $out, $err] = RunHds(
    ['--manifest', $server->Url('manifest.f4m'), '--outfile', 'v', '--delete'],
    $out_dir
  );
  Check(
    $rc === 0 && ListFiles($out_dir) === ['v.flv']
      && file_get_contents("$out_dir/v.flv") === file_get_contents("$srv_dir/source.flv"),
    "$label: the download renews its access and completes",
    "rc=$rc $out $err"
  );
  $loads = array_filter($server->Requests(), fn($r) => $r === '/manifest.f4m');
  Check(
    count($loads) === 4,
    "$label: the manifest is loaded once and again three times",
    implode(' ', $server->Requests())
  );
  $server->Stop();
}

// A live recording whose token lasts 6 fragments of 16: the bootstrap poll
// that would list fragment 7 is refused, and so is the one for 13; each has
// the manifest loaded again, and the recording goes on to the stream's end.
$srv_dir = MakeStream('live', [
  '--fragments', '16', '--frag-ms', '250', '--ts-offset', '36000000', '--live', '4:3:bit',
  '--expire', '6',
]);
$server = new FixtureServer($srv_dir);
$out_dir = TempFolder('live-out');
[$rc, $out, $err] = RunHds(
  ['--manifest', $server->Url('manifest.f4m'), '--outfile', 'live', '--delete'],
  $out_dir,
  90
);
Check(
  $rc === 0 && str_contains($out, "Recording stopped: the live stream has ended\n")
    && FragmentNumbers($server) === range(2, 16),
  'a live recording renews its access when the bootstrap is refused, and records to the end',
  "rc=$rc $out $err " . implode(',', FragmentNumbers($server))
);
Check(
  count(array_filter($server->Requests(), fn($r) => $r === '/manifest.f4m')) === 3,
  'the live recording loads the manifest once and again twice',
  implode(' ', $server->Requests())
);
$server->Stop();

// Every fragment refused: one renewal, then the fragment's --retries tries,
// and the download fails as denied.
$srv_dir = MakeStream('refused', ['--fragments', '4', '--expire', '0']);
$server = new FixtureServer($srv_dir);
$out_dir = TempFolder('refused-out');
[$rc, $out, $err] = RunHds(
  ['--manifest', $server->Url('manifest.f4m'), '--retries', '2', '--parallel', '1'],
  $out_dir,
  60,
  null,
  $out_dir
);
$status = (string)@file_get_contents("$out_dir/hds_status.txt");
Check(
  $rc === 1 && str_contains($err, 'Access denied to the fragment (HTTP 403)')
    && str_contains($status, "\nerror denied 403 fragment\n") && !glob("$out_dir/*.flv"),
  'a server that refuses every fragment fails the download as denied',
  "rc=$rc $err $status"
);
$requests = $server->Requests();
Check(
  count(array_filter($requests, fn($r) => $r === '/manifest.f4m')) === 2
    && count(array_filter($requests, fn($r) => str_contains($r, 'Frag1?'))) === 3,
  'it loads the manifest again once, then tries the fragment --retries times',
  implode(' ', $requests)
);
$server->Stop();

FinishChecks();
