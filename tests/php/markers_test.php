<?php

// Markers in the fragment runs (entries of duration 0): the end of the
// presentation, and discontinuities of the numbering, of the timestamps, or of
// both. None is a fragment, an end marker ends the stream, and the numbering
// resumes where the run after a numbering discontinuity says. The streams are
// modelled on a public site's: fragments 1 to 44 of 6000 ms, 45 of 5013 ms and
// 46 of 280 ms, then an end marker numbered 0, in one segment of 46.
declare(strict_types=1);

require __DIR__ . '/hds_test_lib.php';
RequireDownloader();

const kEnd = '0:0:0:0';

// Each: make_hds.php options, and the fragment numbers that are fetched.
$streams = [
  'an end marker numbered 0' => [
    ['--runs', '1:46', '--afrt', '1:0:6000,45:264000:5013,46:269013:280,' . kEnd],
    range(1, 46),
  ],
  'a numbering discontinuity' => [
    ['--runs', '1:51', '--renumber', '45:50',
     '--afrt', '1:0:6000,45:0:0:1,50:264000:5013,51:269013:280,' . kEnd],
    array_merge(range(1, 44), [50, 51]),
  ],
  'a timestamp discontinuity' => [
    ['--runs', '1:46', '--gap', '46:600000',
     '--afrt', '1:0:6000,45:264000:5013,46:0:0:2,46:869013:280,' . kEnd],
    range(1, 46),
  ],
  'a discontinuity of both' => [
    ['--runs', '1:50', '--renumber', '46:50', '--gap', '46:600000',
     '--afrt', '1:0:6000,45:264000:5013,46:0:0:3,50:869013:280,' . kEnd],
    array_merge(range(1, 45), [50]),
  ],
];
foreach ($streams as $label => [$options, $numbers]) {
  $srv_dir = MakeStream('srv-' . md5($label), array_merge(
    ['--fragments', '46', '--frag-ms', '100'],
    $options
  ));
  $server = new FixtureServer($srv_dir);
  $out_dir = TempFolder('out-' . md5($label));
  $args = ['--manifest', $server->Url('manifest.f4m'), '--outfile', 'v'];
  [$rc, $out, $err] = RunHds($args, $out_dir);
  Check(
    $rc === 0 && str_contains($out, 'Fragments: 46 (from 1 to ' . end($numbers) . ')'),
    "$label: 46 fragments are announced and downloaded",
    "rc=$rc $out $err"
  );
  Check(
    @file_get_contents("$out_dir/v.flv") === file_get_contents("$srv_dir/source.flv"),
    "$label: the video equals the source"
  );
  Check(
    FragmentNumbers($server) === $numbers,
    "$label: each fragment is fetched once, and no number a marker holds",
    implode(',', FragmentNumbers($server))
  );
  $server->Stop();
}

// The reading itself, on tables that a stream above cannot show: each case is
// [live, current time, segment runs, fragment runs, the fragments that a
// download takes (first to last), whether the stream has ended].
$tables = [
  'a marker before the first run' => [
    false, 0, [[1, 6]], [[0, 0, 0, 2], [3, 0, 1000, 0], [7, 0, 0, 0]], range(3, 6), true,
  ],
  'an end marker numbered before its run' => [
    false, 0, [[1, 5]], [[1, 0, 1000, 0], [1, 0, 0, 0]], range(1, 5), true,
  ],
  'a live stream counted by time, ended by a marker numbered 0' => [
    true, 5000, [[1, kLiveRun]], [[1, 0, 1000, 0], [0, 0, 0, 0]], range(1, 5), true,
  ],
  'a live stream that resumes its numbering' => [
    true, 6000, [[1, kLiveRun]], [[1, 0, 1000, 0], [3, 0, 0, 1], [10, 3000, 1000, 0]],
    [1, 2, 10, 11, 12], false,
  ],
];
foreach ($tables as $label => [$live, $now, $segments, $fragments, $want, $ended]) {
  $bootstrap = Bootstrap::Parse(Abst($live, $now, $segments, $fragments));
  $got = [];
  $last = $bootstrap->LastFragment();
  $n = $bootstrap->FragmentFrom($bootstrap->FirstFragment());
  while ($n <= $last && count($got) < 100) {
    $got[] = $n;
    $n = $bootstrap->FragmentFrom($n + 1);
  }
  Check(
    $got === $want && $bootstrap->CountFragments($want[0], $last) === count($want)
      && $bootstrap->HasEnded() === $ended,
    "$label: the fragments, their count, and whether it has ended",
    implode(',', $got) . ($bootstrap->HasEnded() ? ' ended' : '')
  );
}

FinishChecks();
