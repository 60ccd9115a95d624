<?php

// On-demand downloads against fixture streams: the joined FLV must equal the
// source FLV byte for byte, whatever shape the stream is served in.
declare(strict_types=1);

require __DIR__ . '/hds_test_lib.php';

function DefaultName(string $manifest_url, string $media): string
{
  return md5(explode('?', $manifest_url)[0]) . "_{$media}_Seg1-Frag.flv";
}

// Stream shapes; each download must reproduce source.flv exactly.
$shapes = [
  'inline bootstrap, three bitrates, --delete' => [
    'stream' => ['--bitrates', '1500,1000,500', '--fragments', '6'],
    'args' => ['--delete'], 'query' => '', 'media' => 'media_1500'],
  'bootstrap url, three segments, 64-bit and open boxes, late start, discontinuity' => [
    'stream' => ['--fragments', '8', '--runs', '1:3,3:2', '--bootstrap', 'url', '--wide',
                 '--ts-offset', '7200000', '--gap', '5:600000'],
    'args' => [], 'query' => '', 'media' => 'media_1000'],
  'f4m 2.0 set-level href, media query and manifest token carried over' => [
    'stream' => ['--set-level', '--bitrates', '900,300', '--fragments', '4', '--media-query', 'm=1',
                 '--require-query', 'token=abc'],
    'args' => ['--delete'], 'query' => '?token=abc', 'media' => 'media_900'],
  '--auth instead of a manifest token, baseURL, fragments that fail twice with 403 and 503' => [
    'stream' => ['--fragments', '5', '--base-url', '--fault', '2=403x2', '--fault', '4=503x2',
                 '--bootstrap', 'url', '--require-query', 'auth=xyz'],
    'args' => ['--auth', 'auth=xyz', '--delete'], 'query' => '?auth=xyz', 'media' => 'media_1000'],
  'manifest that redirects to another folder, bootstrap url, token' => [
    'stream' => [
      '--fragments', '4', '--moved', 'cdn', '--bootstrap', 'url', '--require-query', 'token=abc',
    ],
    'args' => ['--delete'], 'query' => '?token=abc', 'media' => 'media_1000'],
  'an encoder restarted with other codec configurations from fragment 3 on: both kept' => [
    'stream' => ['--fragments', '5', '--new-config-at', '3'],
    'args' => ['--delete'], 'query' => '', 'media' => 'media_1000'],
  'set-level manifest that redirects to another folder' => [
    'stream' => ['--set-level', '--bitrates', '900,300', '--fragments', '3', '--moved', 'cdn'],
    'args' => ['--delete'], 'query' => '', 'media' => 'media_900'],
];
foreach ($shapes as $label => $case) {
  $srv_dir = MakeStream('srv', $case['stream']);
  $server = new FixtureServer($srv_dir);
  $out_dir = TempFolder('out');
  $url = $server->Url('manifest.f4m') . $case['query'];
  $args = array_merge(['--manifest', $url], $case['args']);
  if ($label === array_key_first($shapes)) {
    $args[1] = substr($url, strlen('http://'));  // no scheme
  }
  [$rc, $out, $err] = RunHds($args, $out_dir);
  $name = DefaultName($url, $case['media']);
  Check($rc === 0 && str_ends_with($out, "Finished\n"), "$label: finishes", "rc=$rc $err");
  Check(
    @file_get_contents("$out_dir/$name") === file_get_contents("$srv_dir/source.flv"),
    "$label: output equals the source",
    implode(' ', ListFiles($out_dir))
  );
  $requests = array_filter($server->Requests(), fn($r) => !str_contains($r, '.f4m'));
  Check(
    $requests !== [] && !array_filter($requests, fn($r) => !str_contains($r, $case['media']) &&
                                                             !str_contains($r, 'bootstrap')),
    "$label: only the chosen rendition is fetched",
    implode(' ', $requests)
  );
  if (in_array('--delete', $case['args'], true)) {
    Check(
      ListFiles($out_dir) === [$name],
      "$label: --delete leaves only the .flv",
      implode(' ', ListFiles($out_dir))
    );
  } else {
    Check(
      count(ListFiles($out_dir)) === 9,
      "$label: without --delete the fragment files stay",
      implode(' ', ListFiles($out_dir))
    );
  }
  if (str_contains($label, 'media query')) {
    $frag = array_values(array_filter($requests, fn($r) => str_contains($r, 'Frag')));
    Check(
      $frag && !array_filter($frag, fn($r) => !str_ends_with($r, '?m=1&token=abc')),
      "$label: fragments carry the media query and the token",
      $frag[0] ?? ''
    );
  }
  $server->Stop();
  RemoveTree($srv_dir);
  RemoveTree($out_dir);
}

// A sliding window: the bootstrap lists fragments 8 to 12 of 12, which are
// downloaded and no others.
$srv_dir = MakeStream('window', ['--fragments', '12', '--window', '5']);
$server = new FixtureServer($srv_dir);
$dir = TempFolder('window-out');
[$rc, $out, $err] = RunHds(['--manifest', $server->Url('manifest.f4m'), '--outfile', 'w'], $dir);
$frags = array_map(
  fn($r) => (int)substr($r, strrpos($r, 'Frag') + 4),
  array_filter($server->Requests(), fn($r) => str_contains($r, 'Seg1-Frag'))
);
sort($frags);
Check(
  $rc === 0 && $frags === range(8, 12)
      && MediaTagsOf("$dir/w.flv") == SourceFrom($srv_dir, 7000),
  'a sliding window on demand is downloaded from its first listed fragment to its end',
  "rc=$rc $err " . implode(' ', $frags)
);
$server->Stop();

// --maxspeed paces the whole download: fragments of about 200 KB through 8
// connections of a server with latency. Pacing cannot make it faster than the
// limit, so only that bound is checked; bench/downloader measures the rate.
$srv_dir = MakeStream('paced', ['--fragments', '6', '--video-bytes', '8000', '--latency', '20']);
$server = new FixtureServer($srv_dir);
$dir = TempFolder('paced-out');
$kb = array_sum(array_map('filesize', glob("$srv_dir/media_*Frag*"))) / 1024;
$started = microtime(true);
[$rc, , $err] = RunHds(
  ['--manifest', $server->Url('manifest.f4m'), '--outfile', 'p', '--maxspeed', '400'],
  $dir
);
$seconds = microtime(true) - $started;
Check(
  $rc === 0 && file_get_contents("$dir/p.flv") === file_get_contents("$srv_dir/source.flv")
      && $seconds >= 0.8 * $kb / 400,
  '--maxspeed keeps the download at or below its limit',
  sprintf('rc=%d %s %.0f KB in %.2f s', $rc, $err, $kb, $seconds)
);
$server->Stop();

// One stream for the option cases below.
$srv_dir = MakeStream('srv', ['--bitrates', '1500,1000,500', '--fragments', '5']);
$server = new FixtureServer($srv_dir);
$manifest = $server->Url('manifest.f4m');
$source = file_get_contents("$srv_dir/source.flv");

$qualities = ['high' => 1500, 'medium' => 1000, 'low' => 500, '500' => 500, '1234' => 1500];
foreach ($qualities as $q => $rate) {
  $dir = TempFolder("quality-$q");
  $server->ClearRequests();
  [$rc, $out] = RunHds(['--manifest', $manifest, '--quality', (string)$q, '--duration', '1'], $dir);
  $frags = array_filter($server->Requests(), fn($r) => str_contains($r, 'Frag'));
  Check(
    $rc === 0 && str_contains($out, "Available bitrates: 1500 1000 500\nSelected bitrate: $rate\n")
        && $frags && !array_filter($frags, fn($r) => !str_contains($r, "media_$rate")),
    "--quality $q selects $rate",
    $out
  );
}

// --play: the video on stdout and nothing else, no files left; an empty
// QUENLO_STATUS_DIR names no folder for the status files.
$dir = TempFolder('play');
[$rc, $out, $err] = RunHds(['--manifest', $manifest, '--play'], $dir, 60, null, '');
Check(
  $rc === 0 && $out === $source && $err === '' && ListFiles($dir) === [],
  '--play writes exactly the video to stdout',
  "rc=$rc err=$err files=" . implode(' ', ListFiles($dir))
);

// --outdir and --outfile, --duration.
$dir = TempFolder('named');
[$rc] = RunHds(
  ['--manifest', $manifest, '--outdir', 'a/b', '--outfile', 'clip.mp4', '--duration', '2.5'],
  $dir
);
$tags = is_file("$dir/a/b/clip.flv") ? MediaTagsOf("$dir/a/b/clip.flv") : [];
Check(
  $rc === 0 && $tags && end($tags)[1] < 2500 && end($tags)[1] >= 2400,
  '--outdir/--outfile name the file and --duration ends it',
  implode(' ', ListFiles($dir))
);

// --filesize: every part plays alone, and together they hold the source's tags.
$dir = TempFolder('split');
[$rc] = RunHds(['--manifest', $manifest, '--outfile', 'part', '--filesize', '0.03'], $dir);
$parts = glob("$dir/part-*.flv");
natsort($parts);
$joined = [];
$whole = true;
$keyframes = [];
foreach ($parts as $part) {
  $tags = ReadFlv(file_get_contents($part))[1];
  $whole = $whole && $tags[0][0] === 18 && $tags[1][2] === kAvcHeader && $tags[2][2] === kAacHeader
           && filesize($part) <= 0.03 * 1024 * 1024;
  $joined = array_merge($joined, array_slice($tags, $joined ? 3 : 1));
  // The first video frame after the codec configuration: frame type 1 is a keyframe.
  $video = array_values(array_filter(array_slice($tags, 3), fn($t) => $t[0] === 9));
  $keyframes[basename($part)] = $video && ord($video[0][2][0]) >> 4 === 1;
}
Check(
  $rc === 0 && count($parts) >= 3 && $whole && $joined == array_slice(ReadFlv($source)[1], 1)
    && !glob("$dir/*.part"),
  '--filesize splits into playable parts that hold the whole stream',
  implode(' ', ListFiles($dir))
);
Check(
  $keyframes && !in_array(false, $keyframes, true),
  '--filesize starts every part on a keyframe',
  json_encode($keyframes)
);

// --fragments joins what an earlier run left (here: the fragments of a download without --delete).
$dir = TempFolder('join');
RunHds(['--manifest', $manifest, '--outfile', 'first'], $dir);
$base = md5($manifest) . '_media_1500_';
[$rc] = RunHds(['--fragments', $base, '--outfile', 'again', '--delete'], $dir);
Check(
  $rc === 0 && MediaTagsOf("$dir/again.flv") == MediaTagsOf("$dir/first.flv")
      && ListFiles($dir) === ['again.flv', 'first.flv'],
  '--fragments joins existing fragment files',
  implode(' ', ListFiles($dir))
);

$server->Stop();
FinishChecks();
