<?php

// A server's session cookie: set by the manifest's answer, renewed by the
// bootstrap's, and required on every request after the manifest. It goes back
// from every connection, and its value, a secret, is written nowhere.
declare(strict_types=1);

require __DIR__ . '/hds_test_lib.php';

$srv_dir = MakeStream(
  'srv',
  ['--fragments', '12', '--bootstrap', 'url', '--cookie', 'hds_session']
);
$server = new FixtureServer($srv_dir);
$out_dir = TempFolder('out');
$status_dir = TempFolder('status');
[$rc, $out, $err] = RunHds(
  ['--manifest', $server->Url('manifest.f4m'), '--outfile', 'v', '--debug', '--delete'],
  $out_dir,
  60,
  null,
  $status_dir
);
Check(
  $rc === 0 && @file_get_contents("$out_dir/v.flv") === file_get_contents("$srv_dir/source.flv"),
  'the download sends the session back and completes',
  "rc=$rc $out $err"
);
$values = file("$srv_dir/cookies.log", FILE_IGNORE_NEW_LINES) ?: [];
Check(
  count($values) === 2,
  'the manifest and the bootstrap each set the cookie',
  (string)count($values)
);
// The output, the status and log files, and the console with --debug.
$texts = ['stdout' => $out, 'stderr' => $err];
foreach ([$out_dir, $status_dir] as $dir) {
  foreach (ListFiles($dir) as $file) {
    $texts[$file] = file_get_contents("$dir/$file");
  }
}
$leaks = [];
foreach ($texts as $name => $text) {
  foreach ($values as $value) {
    if (str_contains($text, $value)) {
      $leaks[] = $name;
    }
  }
}
Check(
  $values && isset($texts['hds_log.txt']) && !$leaks,
  'no cookie value is written to a file or the console',
  implode(' ', $leaks)
);
$files = array_merge(ListFiles($out_dir), ListFiles($status_dir));
sort($files);
Check(
  $files === ['hds_log.txt', 'hds_status.txt', 'v.flv'],
  'no cookie jar is left beside the video',
  implode(' ', $files)
);
$server->Stop();

FinishChecks();
