<?php

// Downloads over https: from a server that offers HTTP/2 the fragments go as
// many streams at once on one connection, with no Connection header (a
// hop-by-hop header that HTTP/2 forbids); from one that speaks only HTTP/1.1
// they go over parallel connections as before. The certificate is one made
// for the run and handed to PHP's curl; nothing turns the check off.
declare(strict_types=1);

require __DIR__ . '/https_server_lib.php';

const kSkipped = 77;  // ctest's SKIP_RETURN_CODE for this test

if (NodeBinary() === null) {
  echo "SKIP: node is not installed (Debian package nodejs); the https server needs it\n";
  exit(kSkipped);
}

$srv_dir = MakeStream('srv', ['--fragments', '40', '--video-bytes', '1500']);

// Runs the downloader on $manifest, trusting $cert; returns [exit code, whether
// the video equals the source, stderr].
function Download(string $manifest, string $cert, string $srv_dir, string $label): array
{
  $out = TempFolder("out-$label");
  [$rc, , $err] = RunProcess(
    [PHP_BINARY, '-d', "curl.cainfo=$cert", Script(), '--manifest', $manifest,
     '--outfile', 'v', '--delete'],
    $out,
    60
  );
  $same = @file_get_contents("$out/v.flv") === file_get_contents("$srv_dir/source.flv");
  return [$rc, $same, $err];
}

function Fragments(array $requests): array
{
  return array_values(array_filter($requests, fn($r) => str_contains($r['path'], 'Frag')));
}

// label => [server offers HTTP/2, streams it allows on a connection, protocol
// wanted, whether the fragments share one connection]. The answers wait
// 200 ms, so that requests sent together are open together at the server:
// over HTTP/2 more than --parallel (8), over HTTP/1.1 no more than that.
$cases = [
  'HTTP/2 server' => [true, 100, '2.0', true],
  'HTTP/2 server that allows 4 streams' => [true, 4, '2.0', false],
  'HTTP/1.1 server' => [false, 100, '1.1', false],
];
foreach ($cases as $label => [$http2, $max_streams, $version, $one_connection]) {
  $server = new HttpsFixtureServer($srv_dir, !$http2, 200, $max_streams);
  [$rc, $same, $err] = Download($server->Url('manifest.f4m'), $server->cert, $srv_dir, $label);
  Check($rc === 0 && $same, "$label: the video equals the source", "rc=$rc $err");
  $requests = $server->Requests();
  $frags = Fragments($requests);
  $versions = array_unique(array_column($requests, 'version'));
  Check(
    count($frags) === 40 && $versions === [$version],
    "$label: every request goes over HTTP/$version",
    json_encode($versions)
  );
  Check(
    array_filter(array_column($requests, 'connection')) === [],
    "$label: no request carries a Connection header",
    json_encode(array_column($requests, 'connection'))
  );
  $connections = count(array_unique(array_column($frags, 'conn')));
  $most_open = max(array_column($frags, 'open'));
  $most_connections = max(array_column($frags, 'connections'));
  Check(
    ($http2 ? $most_open > 8 : $most_open > 1 && $most_open <= 8) && $most_connections <= 8
      && (!$one_connection || $connections === 1),
    "$label: " . ($http2 ? 'more than --parallel fragments' : 'up to --parallel fragments')
      . ' at once, on ' . ($one_connection ? 'one connection' : 'at most --parallel at a time'),
    "connections $connections, at once $most_connections; requests at once $most_open"
  );
  $server->Stop();
  @unlink("$srv_dir/requests.jsonl");
}

// The fragments on another server than the manifest's (a baseURL): its
// protocol is learnt from its first answer, and the rest go as streams on
// the connection of that answer.
$fragment_server = new HttpsFixtureServer($srv_dir, false, 200);
$manifest_dir = TempFolder('manifest');
$base = '<baseURL>' . $fragment_server->Url('') . '</baseURL>';
file_put_contents(
  "$manifest_dir/manifest.f4m",
  preg_replace('/<media /', "$base\n  <media ", file_get_contents("$srv_dir/manifest.f4m"), 1)
);
$manifest_server = new HttpsFixtureServer($manifest_dir, false, 200);
// Both servers need the same certificate: the manifest's is trusted too.
$bundle = TempFolder('bundle') . '/both.pem';
file_put_contents(
  $bundle,
  file_get_contents($fragment_server->cert) . file_get_contents($manifest_server->cert)
);
[$rc, $same] = Download($manifest_server->Url('manifest.f4m'), $bundle, $srv_dir, 'base');
$frags = Fragments($fragment_server->Requests());
Check(
  $rc === 0 && $same && count($frags) === 40
    && array_unique(array_column($frags, 'version')) === ['2.0']
    && array_unique(array_column($frags, 'conn')) === [1]
    && max(array_column($frags, 'open')) > 8,
  'fragments on another HTTP/2 server than the manifest go as streams on one connection',
  "rc=$rc " . json_encode(array_slice($frags, 0, 4))
);

FinishChecks();
