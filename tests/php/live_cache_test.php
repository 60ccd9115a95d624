<?php

// A live stream behind a cache that gives its first copy of an address to
// every request that does not ask for a fresh one: each poll of the bootstrap,
// or of the manifest that holds it, must ask (Cache-Control: no-cache), or the
// recording never sees the stream grow.
declare(strict_types=1);

require __DIR__ . '/hds_test_lib.php';

// 16 fragments of 250 ms; 4 are out at first and each fresh bootstrap brings 3 more.
foreach (['url', 'inline'] as $kind) {
  $srv_dir = MakeStream("live-$kind", [
    '--fragments', '16', '--frag-ms', '250', '--ts-offset', '36000000', '--live', '4:3:bit',
    '--bootstrap', $kind, '--cache',
  ]);
  $server = new FixtureServer($srv_dir);
  $out_dir = TempFolder("out-$kind");
  [$rc, $out, $err] = RunHds(
    ['--manifest', $server->Url('manifest.f4m'), '--delete', '--outfile', 'live'],
    $out_dir,
    90
  );
  Check(
    $rc === 0 && str_contains($out, "Recording stopped: the live stream has ended\n"),
    "bootstrap $kind: the recording follows the stream to its end",
    "rc=$rc $out $err"
  );
  Check(
    FragmentNumbers($server) === range(2, 16),
    "bootstrap $kind: every fragment from the start one is fetched once",
    implode(',', FragmentNumbers($server))
  );
  $got = is_file("$out_dir/live.flv") ? ReadFlv(file_get_contents("$out_dir/live.flv"))[1] : [];
  Check(
    $got == SourceFrom($srv_dir, 250),
    "bootstrap $kind: the output holds the stream from its start fragment",
    count($got) . ' tags'
  );
  $server->Stop();
}

FinishChecks();
