<?php

// What happens when things go wrong: bad command lines, unreachable or
// protected streams, fragments that stay unavailable, and a killed download.
declare(strict_types=1);

require __DIR__ . '/hds_test_lib.php';

$dir = TempFolder('args');
$bad_args = [
  'unknown option' => [['--manifest', 'a.f4m', '--colour'], "Unknown option '--colour'"],
  'missing value' => [['--delete', '--outfile'], 'Option --outfile needs a value'],
  'option as value' => [['--manifest', '--delete'], 'Option --manifest needs a value'],
  'repeated option' => [
    ['-delete', '---delete', '--manifest', 'x'],
    '--delete is given more than once',
  ],
  'bad number' => [['--manifest', 'x', '--parallel', 'many'], '--parallel needs a whole number'],
  'stray argument' => [['x.f4m'], "Unexpected argument 'x.f4m'"],
  'no manifest' => [['--delete'], 'No manifest given'],
  'other scheme' => [['--manifest', 'file:///etc/passwd'], 'must be an http or https URL'],
];
foreach ($bad_args as $label => [$args, $message]) {
  [$rc, $out, $err] = RunHds($args, $dir);
  Check(
    $rc === 1 && str_contains($err, $message) && substr_count(trim($err), "\n") === 0,
    "$label: exit 1 with a one-line message",
    "rc=$rc err=$err"
  );
}
[$rc, $out] = RunHds(['-help'], $dir);
Check($rc === 0 && str_starts_with($out, 'Usage:'), '--help prints the usage and exits 0');
// Without its extensions (php -n loads none) the script names the Debian package.
[$rc, , $err] = RunProcess([PHP_BINARY, '-n', Script(), '--manifest', 'h/x.f4m'], $dir, 30);
Check($rc === 1 && str_contains($err, 'php-curl'), 'a missing curl extension names php-curl', $err);

$srv_dir = MakeStream('srv', ['--fragments', '6', '--fault', '4=404', '--encrypt-at', '6']);
file_put_contents("$srv_dir/drm.f4m", str_replace(
  '<bootstrapInfo',
  '<drmAdditionalHeader id="d">AA==</drmAdditionalHeader><bootstrapInfo',
  file_get_contents("$srv_dir/manifest.f4m")
));
file_put_contents("$srv_dir/junk.f4m", '<html>Not here</html>');
file_put_contents(
  "$srv_dir/empty.f4m",
  '<manifest xmlns="http://ns.adobe.com/f4m/1.0"><id>x</id></manifest>'
);
$server = new FixtureServer($srv_dir);
$manifest = $server->Url('manifest.f4m');
$cases = [
  'missing manifest' => [['--manifest', $server->Url('none.f4m')], 1, 'HTTP 404'],
  'not a manifest' => [['--manifest', $server->Url('junk.f4m')], 1, 'Not an f4m manifest'],
  'manifest without media' => [['--manifest', $server->Url('empty.f4m')], 1, 'lists no media'],
  'DRM manifest' => [['--manifest', $server->Url('drm.f4m')], 2, 'DRM-protected'],
  'encrypted fragment' => [['--manifest', $manifest, '--start', '5'], 2, 'Frag6 is encrypted'],
  'fragment that stays 404' => [['--manifest', $manifest, '--retries', '3', '--parallel', '2'], 1,
                                'Seg1-Frag4 is unavailable after 3 tries (HTTP 404)'],
];
foreach ($cases as $label => [$args, $code, $message]) {
  $out_dir = TempFolder("case-$code-" . md5($label));
  $server->ClearRequests();
  [$rc, $out, $err] = RunHds($args, $out_dir);
  Check(
    $rc === $code && str_contains($err, $message),
    "$label: exit $code, message names the cause",
    "rc=$rc err=$err"
  );
  Check(!glob("$out_dir/*.flv"), "$label: no .flv is left", implode(' ', ListFiles($out_dir)));
}
// A certificate bundle that curl cannot read (as a php.ini's curl.cainfo that
// names a missing file) fails the https manifest at once, with its own cause.
$cert_dir = TempFolder('certificate');
[$rc, , $err] = RunProcess([
  PHP_BINARY, '-d', 'curl.cainfo=' . "$cert_dir/missing.pem", Script(),
  '--manifest', str_replace('http:', 'https:', $server->Url('manifest.f4m')),
], $cert_dir, 30, null, ['QUENLO_STATUS_DIR' => $cert_dir]);
Check(
  $rc === 1 && str_contains(
    (string)@file_get_contents("$cert_dir/hds_status.txt"),
    "\nerror php-certificate\n"
  ),
  'an unreadable certificate bundle is the php-certificate cause',
  "rc=$rc err=$err"
);
// The last case: the failed fragment was tried exactly --retries times, and
// the partial output stays as .part.
Check(
  count(array_filter($server->Requests(), fn($r) => str_ends_with($r, 'Frag4'))) === 3,
  'a failing fragment is tried --retries times',
  implode(' ', $server->Requests())
);
Check(
  count(glob("$out_dir/*.flv.part")) === 1,
  'a failed download leaves its .part file',
  implode(' ', ListFiles($out_dir))
);
$server->Stop();

// Resume after a kill: the fragments already on disk are not fetched again,
// even with a new token in the manifest address.
$srv_dir = MakeStream('slow', ['--fragments', '24', '--latency', '150']);
$server = new FixtureServer($srv_dir);
$out_dir = TempFolder('resume');
$pattern = "$out_dir/*Seg1-Frag[0-9]*";
[$rc] = RunHds(
  ['--manifest', $server->Url('manifest.f4m?token=one'), '--parallel', '2', '--delete'],
  $out_dir,
  60,
  fn() => count(array_filter(glob($pattern), fn($f) => !str_ends_with($f, '.tmp'))) >= 6
);
$kept = array_map('basename', array_filter(glob($pattern), fn($f) => !str_ends_with($f, '.tmp')));
Check(
  $rc === -1 && glob("$out_dir/*.flv.part") && !glob("$out_dir/*.flv"),
  'a killed download leaves .part and fragments, no .flv',
  implode(' ', ListFiles($out_dir))
);
$server->ClearRequests();
[$rc, $out, $err] = RunHds(
  ['--manifest', $server->Url('manifest.f4m?token=two'), '--delete', '--parallel', '8'],
  $out_dir
);
$refetched = array_filter($server->Requests(), function ($r) use ($kept) {
  foreach ($kept as $k) {
    if (str_ends_with(explode('?', $r)[0], substr($k, strpos($k, 'Seg1-')))) {
      return true;
    }
  }
  return false;
});
$files = ListFiles($out_dir);
Check(
  $rc === 0 && count($files) === 1 && str_ends_with($files[0], '.flv')
      && file_get_contents("$out_dir/$files[0]") === file_get_contents("$srv_dir/source.flv"),
  'the resumed download completes the same file',
  "rc=$rc err=$err files=" . implode(' ', $files)
);
Check(count($kept) >= 6 && !$refetched, 'fragments on disk are reused', implode(' ', $refetched));
$server->Stop();

FinishChecks();
