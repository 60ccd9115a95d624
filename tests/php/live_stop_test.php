<?php

// A stop asked for ends a live recording at once in every state of the
// download, however slowly the server answers: a fragment request in flight,
// a bootstrap poll in flight, the wait before a fragment's next try. In each
// case the server never answers what is in flight (or fails a fragment for
// good), so only a cancelled request or wait ends the download before the
// bound; the recording then holds every fragment that was joined, whole.
declare(strict_types=1);

require __DIR__ . '/hds_test_lib.php';
require kFixtures . '/recording_check.php';

// A fragment a second, 4 out at first and 3 more with each bootstrap request.
const kStream = [
  '--fragments', '40', '--frag-ms', '1000', '--ts-offset', '36000000', '--live', '4:3:stall',
];

// [the stream's extra options, when to ask for the stop: fn(joined, requests)]
$states = [
  'a fragment request in flight, 3 s of latency a request' => [
    ['--latency', '3000', '--hang-from', '6'],
    fn(int $joined, array $requests) => $joined >= 4 && RequestsFor($requests, 'Frag6') >= 1],
  'a bootstrap poll in flight, 3 s of latency a request' => [
    ['--latency', '3000', '--hang-polls', '2'],
    fn(int $joined, array $requests) => $joined >= 6 && RequestsFor($requests, '.bootstrap') >= 3],
  'the wait before a fragment\'s next try' => [
    ['--fault', '6=503'],
    fn(int $joined, array $requests) => $joined >= 4 && RequestsFor($requests, 'Frag6') >= 4],
];
foreach ($states as $label => [$extra, $ready]) {
  $srv_dir = MakeStream('stop-' . md5($label), array_merge(kStream, $extra));
  $server = new FixtureServer($srv_dir);
  $out_dir = TempFolder('stop-out-' . md5($label));
  $asked = 0;
  [$rc, $out, $err] = RunHds(
    ['--manifest', $server->Url('manifest.f4m'), '--delete', '--outfile', 'live',
                              '--retries', '100'],
    $out_dir,
    90,
    function () use ($out_dir, $server, $ready, &$asked): bool {
      $status = ReadStatusFields($out_dir);
      $joined = (int)explode(' ', $status['fragments'] ?? '0')[0];
      if (
        !$asked && ($status['stream'] ?? '') === 'live'
         && $ready($joined, $server->Requests())
      ) {
        touch("$out_dir/hds_stop");
        $asked = $joined;
      }
      return false;
    },
    $out_dir
  );
  $end = ReadStatusFields($out_dir);
  Check(
    $asked > 0 && $rc === 0 && str_contains($out, "Recording stopped: a stop was asked for\n")
        && ($end['state'] ?? '') === 'stopped' && ($end['saved'] ?? '') === 'live.flv',
    "$label: the stop ends the recording with exit 0, and it is saved",
    "asked at $asked rc=$rc $out $err"
  );
  $held = CheckRecording("$out_dir/live.flv", "$srv_dir/source.flv", 1000, max(1, $asked));
  Check(
    is_int($held) && $held === (int)explode(' ', $end['fragments'] ?? '0')[0],
    "$label: the video holds every fragment joined, each tag whole",
    (string)$held
  );
  Check(
    !glob("$out_dir/*.part") && !glob("$out_dir/*Frag*"),
    "$label: no partial output or fragment is left",
    implode(' ', ListFiles($out_dir))
  );
  $server->Stop();
}

FinishChecks();

// The fields of the status file, each its first value; [] while there is none.
function ReadStatusFields(string $dir): array
{
  $fields = [];
  foreach (explode("\n", (string)@file_get_contents("$dir/hds_status.txt")) as $line) {
    $parts = explode(' ', $line, 2);
    if (count($parts) === 2) {
      $fields[$parts[0]] ??= $parts[1];
    }
  }
  return $fields;
}

// How many requests hold $needle.
function RequestsFor(array $requests, string $needle): int
{
  return count(array_filter($requests, fn($r) => str_contains($r, $needle)));
}
