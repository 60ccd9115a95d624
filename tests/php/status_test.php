<?php

// The status file, the log and the stop file that a watching program relies
// on, in the folder it names: the documented format while the download runs
// and at its end, the cause of each failure, and a live recording ended on
// request.
declare(strict_types=1);

require __DIR__ . '/hds_test_lib.php';
require kFixtures . '/recording_check.php';

const kNumericFields = ['elapsed', 'speed', 'bytes', 'media'];
// What the reader takes of a status file at most (kStatusLimit of the window).
const kReaderLimit = 16 * 1024;

// The fields of a status file, checked against the format: null when a line
// breaks it. Repeated names (saved) collect into a list.
function ParseStatus(string $text): ?array
{
  $lines = explode("\n", $text);
  if (array_shift($lines) !== 'hds-status 1' || array_pop($lines) !== '') {
    return null;
  }
  $fields = [];
  foreach ($lines as $line) {
    if (!preg_match('/^([a-z]+) (\S.*)$/', $line, $m)) {
      return null;
    }
    $fields[$m[1]][] = $m[2];
  }
  $valid = preg_match('/^(running|finished|stopped|failed)$/', $fields['state'][0] ?? '')
           && preg_match('/^(vod|live)$/', $fields['stream'][0] ?? '')
           && preg_match('/^\d+ \d+$/', $fields['fragments'][0] ?? '');
  foreach (kNumericFields as $name) {
    $valid = $valid && preg_match('/^\d+$/', $fields[$name][0] ?? '');
  }
  return $valid ? $fields : null;
}

function ReadStatus(string $dir): ?array
{
  $text = @file_get_contents("$dir/hds_status.txt");
  return $text === false ? null : ParseStatus($text);
}

// An on-demand download watched as it runs: every read is whole, the count
// only grows, and the end names the video with the figures of the file. The
// files go to the folder named, not to the one the download runs in.
$srv_dir = MakeStream('vod', ['--fragments', '12', '--latency', '300']);
$server = new FixtureServer($srv_dir);
$out_dir = TempFolder('out-vod');
$watch_dir = TempFolder('watch-vod');
$seen = [];
$broken = 0;
[$rc, , $err] = RunHds(
  ['--manifest', $server->Url('manifest.f4m'), '--delete', '--parallel', '2'],
  $out_dir,
  60,
  function () use ($watch_dir, &$seen, &$broken): bool {
    if (!is_file("$watch_dir/hds_status.txt")) {
      return false;
    }
    $status = ReadStatus($watch_dir);
    $status === null ? $broken++ : $seen[] = $status;
    return false;
  },
  $watch_dir
);
$done = array_map(fn($s) => (int)explode(' ', $s['fragments'][0])[0], $seen);
$sorted = $done;
sort($sorted);
Check(
  $rc === 0 && $broken === 0 && count(array_unique($done)) >= 3 && $done === $sorted,
  'while it runs the status is always whole and its count grows',
  "rc=$rc broken=$broken counts=" . implode(',', $done) . " $err"
);
Check(
  ($seen[0]['state'][0] ?? '') === 'running' && ($seen[0]['stream'][0] ?? '') === 'vod',
  'it runs as vod'
);
$end = ReadStatus($watch_dir);
$video = $end['saved'][0] ?? '';
Check(
  $end !== null && $end['state'] === ['finished'] && $end['fragments'] === ['12 12']
      && (int)$end['bytes'][0] === @filesize("$out_dir/$video") && (int)$end['media'][0] > 11000,
  'the end: finished, 12 of 12, the bytes and media time of the saved video',
  json_encode($end)
);
Check(
  ListFiles($watch_dir) === ['hds_log.txt', 'hds_status.txt'] && ListFiles($out_dir) === [$video],
  'the status and the log go to the folder named, and no temporary status file is left',
  implode(' ', ListFiles($watch_dir)) . ' / ' . implode(' ', ListFiles($out_dir))
);
Check(
  str_contains((string)@file_get_contents("$watch_dir/hds_log.txt"), 'Finished'),
  'the log holds the console lines'
);
$server->Stop();

// A fragment that fails twice is named, with its try, while it is tried
// again; the line goes once it has arrived.
$srv_dir = MakeStream('retry', ['--fragments', '6', '--fault', '3=503x2', '--latency', '100']);
$server = new FixtureServer($srv_dir);
$out_dir = TempFolder('out-retry');
$watch_dir = TempFolder('watch-retry');
$retries = [];
[$rc, , $err] = RunHds(
  ['--manifest', $server->Url('manifest.f4m'), '--delete', '--parallel', '1'],
  $out_dir,
  60,
  function () use ($watch_dir, &$retries): bool {
    $status = ReadStatus($watch_dir);
    if (isset($status['retry'])) {
      $retries[] = $status['retry'][0];
    }
    return false;
  },
  $watch_dir
);
$end = ReadStatus($watch_dir);
Check(
  $rc === 0 && in_array('Seg1-Frag3 2', $retries, true) && !isset($end['retry']),
  'a retried fragment is named with its try while it runs, and not at the end',
  "rc=$rc retries=" . implode(',', array_unique($retries)) . " $err"
);
$server->Stop();

// Each failure names its cause; the message is the downloader's own words.
$srv_dir = MakeStream('fail', ['--fragments', '6', '--fault', '4=404', '--drm']);
file_put_contents("$srv_dir/plain.f4m", preg_replace(
  '/\s*<drmAdditionalHeader[^\n]*/',
  '',
  file_get_contents("$srv_dir/manifest.f4m")
));
file_put_contents("$srv_dir/junk.f4m", '<html>Not here</html>');
$server = new FixtureServer($srv_dir);
$token = MakeStream('token', ['--fragments', '2', '--require-query', 'token=abc']);
$token_server = new FixtureServer($token);
$php = [PHP_BINARY, Script()];
$broken = MakeStream('broken', ['--fragments', '4', '--bootstrap', 'url', '--garbage', '2=zeros',
                                '--encrypt-at', '3']);
$broken_server = new FixtureServer($broken);
copy("$broken/manifest.f4m", "$broken/lost.f4m");
file_put_contents("$broken/lost.f4m", str_replace(
  'media.bootstrap',
  'lost.bootstrap',
  file_get_contents("$broken/lost.f4m")
));
$broken_manifest = $broken_server->Url('manifest.f4m');
// Each: the command line, the cause, and words of the message.
$failures = [
  'bootstrap 404' => [['--manifest', $broken_server->Url('lost.f4m')], 'bootstrap 404', 'HTTP 404'],
  'damaged fragment' => [
    ['--manifest', $broken_manifest, '--retries', '1'], 'other', 'Seg1-Frag2 is damaged',
  ],
  'encrypted fragment' => [['--manifest', $broken_manifest, '--start', '3'], 'drm', 'encrypted'],
  'manifest 404' => [['--manifest', $server->Url('none.f4m')], 'manifest 404', 'HTTP 404'],
  'manifest 403' => [
    ['--manifest', $token_server->Url('manifest.f4m')], 'denied 403 manifest', 'Access denied',
  ],
  'fragment gone' => [
    ['--manifest', $server->Url('plain.f4m'), '--retries', '2'], 'fragment 404 Seg1-Frag4',
    'Seg1-Frag4 is unavailable',
  ],
  'DRM' => [['--manifest', $server->Url('manifest.f4m')], 'drm', 'DRM-protected'],
  'not a manifest' => [
    ['--manifest', $server->Url('junk.f4m')], 'not-manifest', 'Not an f4m manifest',
  ],
  'bad command line' => [['--manifest', 'ftp://x/a.f4m'], 'other', 'http or https URL'],
  // The server chose the address, and the message holds it: the file stays
  // within what the reader takes, and the cause whole.
  'a 40 KB address' => [
    ['--manifest', $server->Url('none.f4m?token=' . str_repeat('x', 40000))],
    'manifest 404',
                        'Cannot fetch the manifest (HTTP 404): http'],
];
foreach ($failures as $label => [$args, $cause, $words]) {
  $dir = TempFolder('fail-' . md5($label));
  [$rc] = RunHds($args, $dir, 60, null, $dir);
  $status = ReadStatus($dir);
  Check(
    $rc !== 0 && ($status['state'] ?? null) === ['failed']
        && ($status['error'] ?? null) === [$cause]
        && str_contains($status['message'][0] ?? '', $words)
        && filesize("$dir/hds_status.txt") < kReaderLimit / 4,
    "$label: failed with the cause '$cause'",
    json_encode($status)
  );
}
$dir = TempFolder('no-curl');
RunProcess(
  [PHP_BINARY, '-n', Script(), '--manifest', 'h/x.f4m'],
  $dir,
  30,
  null,
  ['QUENLO_STATUS_DIR' => $dir]
);
Check(
  (ReadStatus($dir)['error'] ?? null) === ['php-extension curl'],
  'a missing curl extension is named'
);
$server->Stop();
$token_server->Stop();
$broken_server->Stop();

// A live stream that brings a fragment a second for a minute, ended by the
// stop file: the download ends with exit 0 and says it was stopped, and the
// video holds every fragment that was joined, whole.
$srv_dir = MakeStream('live', ['--fragments', '60', '--frag-ms', '1000', '--ts-offset', '36000000',
                               '--live', '4:1:stall']);
$server = new FixtureServer($srv_dir);
$out_dir = TempFolder('out-live');
$asked = false;
$joined = 0;
[$rc, , $err] = RunHds(
  ['--manifest', $server->Url('manifest.f4m'), '--delete', '--outfile', 'live'],
  $out_dir,
  60,
  function () use ($out_dir, &$asked, &$joined): bool {
    $status = ReadStatus($out_dir);
    if (
      !$asked && $status !== null && $status['stream'] === ['live']
       && (int)$status['fragments'][0] >= 4
    ) {
      $joined = (int)$status['fragments'][0];
      touch("$out_dir/hds_stop");
      $asked = true;
    }
    return false;
  },
  $out_dir
);
Check($rc === 0 && $asked, 'the stop file ends a live recording with exit 0', "rc=$rc $err");
$end = ReadStatus($out_dir);
Check(
  ($end['state'] ?? null) === ['stopped'] && ($end['saved'] ?? null) === ['live.flv'],
  'the status says stopped and saved',
  json_encode($end)
);
$held = CheckRecording("$out_dir/live.flv", "$srv_dir/source.flv", 1000, $joined);
Check(
  is_int($held) && $held === (int)explode(' ', $end['fragments'][0] ?? '0')[0],
  'the video holds every fragment joined before the stop, each tag whole',
  (string)$held
);
Check(!glob("$out_dir/*.part"), 'no partial output is left');
$server->Stop();

FinishChecks();
