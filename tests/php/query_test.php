<?php

// The parameters of the manifest's address (a token, the player's hdcore=...)
// go on to the bootstrap and the fragments, once each, beside the addresses'
// own parameters; none is added that the address did not carry.
declare(strict_types=1);

require __DIR__ . '/hds_test_lib.php';

// Each: the stream's options, the manifest's query, the downloader's options,
// and the query that every bootstrap and fragment request must carry. The
// server refuses a request that lacks a required parameter (403) or names one
// twice (400).
$cases = [
  'the bootstrap and media addresses have their own queries' => [
    ['--bootstrap', 'url', '--bootstrap-query', 'v=2', '--media-query', 'g=ABC',
     '--require-query', 'hdcore=3.1.0', '--require-query', 'g=ABC'],
    '?hdcore=3.1.0&g=ABC', [],
    ['bootstrap' => 'v=2&hdcore=3.1.0&g=ABC', 'Frag' => 'g=ABC&hdcore=3.1.0'],
  ],
  '--auth names the token; the manifest\'s other parameters still go on' => [
    ['--bootstrap', 'url', '--require-query', 'hdcore=3.1.0'],
    '?token=old&hdcore=3.1.0', ['--auth', 'token=new'],
    ['bootstrap' => 'token=new&hdcore=3.1.0', 'Frag' => 'token=new&hdcore=3.1.0'],
  ],
  'a set-level manifest passes them on through its child' => [
    ['--set-level', '--bitrates', '900', '--media-query', 'm=1', '--require-query', 'hdcore=3.1.0'],
    '?hdcore=3.1.0', [],
    ['Frag' => 'm=1&hdcore=3.1.0'],
  ],
  'an address without parameters gets none' => [
    ['--bootstrap', 'url'], '', [], ['bootstrap' => '', 'Frag' => ''],
  ],
];
foreach ($cases as $label => [$stream, $query, $args, $queries]) {
  $srv_dir = MakeStream('srv-' . md5($label), array_merge(
    ['--fragments', '4', '--strict-query'],
    $stream
  ));
  $server = new FixtureServer($srv_dir);
  $out_dir = TempFolder('out-' . md5($label));
  $url = $server->Url('manifest.f4m') . $query;
  [$rc, $out, $err] = RunHds(array_merge(['--manifest', $url, '--outfile', 'v'], $args), $out_dir);
  Check(
    $rc === 0 && @file_get_contents("$out_dir/v.flv") === file_get_contents("$srv_dir/source.flv"),
    "$label: the download completes",
    "rc=$rc $out $err"
  );
  foreach ($queries as $kind => $want) {
    $requests = array_filter($server->Requests(), fn($r) => str_contains($r, $kind));
    $wrong = array_filter($requests, fn($r) => (string)parse_url($r, PHP_URL_QUERY) !== $want);
    Check(
      $requests && !$wrong,
      "$label: every $kind request carries the query '$want'",
      implode(' ', $wrong ?: $requests)
    );
  }
  $server->Stop();
}

FinishChecks();
