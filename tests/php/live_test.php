<?php
// Live streams: the download starts near the live edge, polls the bootstrap,
// and ends by itself however the stream ends.
declare(strict_types=1);

require __DIR__ . '/hds_test_lib.php';

// The stream is 16 fragments of 250 ms, starting at hour 10; 4 are out at
// first and each bootstrap request brings 3 more.
$ends = [
  'the live bit clears' => 'bit',
  'the end-of-presentation marker comes' => 'eop',
  'the stream stops growing' => 'stall',
];
foreach ($ends as $label => $end) {
  $srv_dir = MakeStream("live-$end", ['--fragments', '16', '--frag-ms', '250', '--ts-offset', '36000000',
                                      '--live', "4:3:$end", '--wide']);
  $server = new FixtureServer($srv_dir);
  $out_dir = TempFolder("out-$end");
  $started = microtime(true);
  [$rc, $out, $err] = RunHds(['--manifest', $server->Url('manifest.f4m'), '--delete', '--outfile', 'live'], $out_dir, 90);
  Check($rc === 0 && str_ends_with($out, "Finished\n"), "$label: the download ends", "rc=$rc $err");
  $frags = array_values(array_filter($server->Requests(), fn($r) => str_contains($r, 'Frag')));
  $numbers = array_map(fn($r) => (int)substr($r, strrpos($r, 'Frag') + 4), $frags);
  sort($numbers);
  Check($numbers === range(2, 16), "$label: starts near the edge, then every fragment once",
        implode(',', $numbers));

  // The output is the source from fragment 2 on, without the manifest's metadata, moved so
  // that fragment 2 (whose codec configuration comes first) starts at 0.
  $got = is_file("$out_dir/live.flv") ? ReadFlv(file_get_contents("$out_dir/live.flv"))[1] : [[0, 0, '']];
  $want = array_values(array_filter(array_slice(ReadFlv(file_get_contents("$srv_dir/source.flv"))[1], 3),
                                    fn($t) => $t[1] >= 250));
  $shift = 250;
  $want = array_merge([[9, 0, kAvcHeader], [8, 0, kAacHeader]],
                      array_map(fn($t) => [$t[0], $t[1] - $shift, $t[2]], $want));
  Check($got == $want, "$label: the output holds the stream from its start fragment, rebased to 0",
        count($got) . ' tags, want ' . count($want));
  // 1 + 4 polls reach the last fragment; a stalled stream is given up after 10 idle polls.
  $polls = count(array_filter($server->Requests(), fn($r) => str_contains($r, 'bootstrap')));
  [$least, $most] = $end === 'stall' ? [15, 16] : [5, 5];
  Check($polls >= $least && $polls <= $most, "$label: ends after the expected polls", "$polls polls");
  $server->Stop();
}

FinishChecks();
