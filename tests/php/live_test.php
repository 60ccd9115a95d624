<?php

// Live streams: the download starts near the live edge, polls the bootstrap,
// and ends by itself however the stream ends.
declare(strict_types=1);

require __DIR__ . '/hds_test_lib.php';

// The stream is 16 fragments of 250 ms, starting at hour 10; 4 are out at
// first and each bootstrap request brings 3 more. A sliding window lists only
// the last fragments, while its final bootstrap counts the segment's all.
$ends = [
  'the live bit clears' => ['bit', [], 'the live stream has ended'],
  'the end-of-presentation marker comes' => ['eop', [], 'the live stream has ended'],
  'an end marker numbered 0 comes' => ['eop0', [], 'the live stream has ended'],
  'the stream stops growing' => ['stall', [], 'no new fragments for 10 polls'],
  'a sliding window of 5 ends' => ['bit', ['--window', '5'], 'the live stream has ended'],
];
foreach ($ends as $label => [$end, $extra, $why]) {
  $stream = [
    '--fragments', '16', '--frag-ms', '250', '--ts-offset', '36000000', '--live', "4:3:$end",
    '--wide',
  ];
  $srv_dir = MakeStream('live-' . md5($label), array_merge($stream, $extra));
  $server = new FixtureServer($srv_dir);
  $out_dir = TempFolder('out-' . md5($label));
  [$rc, $out, $err] = RunHds(
    ['--manifest', $server->Url('manifest.f4m'), '--delete', '--outfile', 'live'],
    $out_dir,
    90
  );
  Check(
    $rc === 0 && preg_match("/^Recording stopped: .*$why\n/m", $out)
      && str_ends_with($out, "Finished\n"),
    "$label: the download ends and says why",
    "rc=$rc $out $err"
  );
  Check(
    FragmentNumbers($server) === range(2, 16),
    "$label: starts near the edge, then every fragment once",
    implode(',', FragmentNumbers($server))
  );
  $got = is_file("$out_dir/live.flv") ? ReadFlv(file_get_contents("$out_dir/live.flv"))[1] : [];
  Check(
    $got == SourceFrom($srv_dir, 250),
    "$label: the output holds the stream from its start fragment, rebased to 0",
    count($got) . ' tags'
  );
  // 1 + 4 polls reach the last fragment; a stalled stream is given up after 10 idle polls.
  $polls = count(array_filter($server->Requests(), fn($r) => str_contains($r, 'bootstrap')));
  [$least, $most] = $end === 'stall' ? [15, 16] : [5, 5];
  Check(
    $polls >= $least && $polls <= $most,
    "$label: ends after the expected polls",
    "$polls polls"
  );
  $server->Stop();
}

// The server goes away mid-stream: what was recorded is kept as the video.
$srv_dir = MakeStream(
  'live-gone',
  ['--fragments', '40', '--frag-ms', '250', '--ts-offset', '36000000', '--live', '4:2:bit']
);
$server = new FixtureServer($srv_dir);
$out_dir = TempFolder('out-gone');
[$rc, $out, $err] = RunHds(
  ['--manifest', $server->Url('manifest.f4m'), '--outfile', 'live', '--retries', '2'],
  $out_dir,
  90,
  function () use ($server): bool {
    if (count(FragmentNumbers($server)) >= 6) {
      $server->Stop();
    }
                             return false;
  }
);
$got = is_file("$out_dir/live.flv") ? ReadFlv(file_get_contents("$out_dir/live.flv"))[1] : [];
$want = SourceFrom($srv_dir, 250);
$why = '/Recording stopped: (Cannot fetch the bootstrap|Fragment \S+ is (unavailable|damaged))/';
Check(
  $rc === 0 && preg_match($why, $out) && !glob("$out_dir/*.part"),
  'a server that stops answering ends the recording with exit 0 and the reason',
  "rc=$rc $out $err"
);
Check(
  count($got) > 2 && count($got) < count($want) && $got == array_slice($want, 0, count($got)),
  'the recording keeps the fragments joined before the server went away',
  count($got) . ' tags'
);

FinishChecks();
