<?php

// A property of the bootstrap and fragment readers, over generated boxes and
// mutations of them (cut short, bytes changed, inserted or dropped, fields set
// to their extremes): every input is read or refused with the downloader's own
// error (HdsError), never with a PHP error, warning or TypeError. A fragment
// that FragmentFault passes is one the join takes. The seed is fixed, so a
// failure repeats; each one names its case.
declare(strict_types=1);

require __DIR__ . '/hds_test_lib.php';
RequireDownloader();

const kSeed = 20250107;
const kBootstraps = 3000;
const kFragments = 1200;

// PHP's own complaints, as the downloader's handler would see them (those
// silenced with @ where a result is checked are not complaints).
$complaints = [];
set_error_handler(function (
  int $level,
  string $message,
  string $file,
  int $line
) use (
  &$complaints
): bool {
  if (error_reporting() & $level) {
    $complaints[] = "$message (" . basename($file) . ":$line)";
  }
  return true;
});

// Bytes from the seeded generator, so that a run repeats.
function SeededBytes(int $count): string
{
  $bytes = '';
  for ($i = 0; $i < $count; $i++) {
    $bytes .= chr(mt_rand(0, 255));
  }
  return $bytes;
}

function Pick(array $items): mixed
{
  return $items[mt_rand(0, count($items) - 1)];
}

// A 32-bit value, often one at an edge.
function Field(): int
{
  return mt_rand(0, 3) === 0 ? Pick([0, 1, 2, 0x7FFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF]) : mt_rand(0, 60);
}

function RandomBootstrap(): string
{
  $segments = [];
  for ($i = mt_rand(0, 3), $first = 1; $i > 0; $i--) {
    $segments[] = [$first, Pick([Field(), kLiveRun])];
    $first += mt_rand(0, 3);
  }
  $fragments = [];
  for ($i = mt_rand(0, 5), $first = mt_rand(0, 3); $i > 0; $i--) {
    $marker = mt_rand(0, 2) === 0;
    $time = mt_rand(0, 4) === 0 ? Pick([PHP_INT_MAX, PHP_INT_MIN, -1]) : mt_rand(0, 100000);
    $fragments[] = [$first, $time, $marker ? 0 : mt_rand(1, 6000), mt_rand(0, 5)];
    $first += mt_rand(0, 8);
  }
  $now = mt_rand(0, 4) === 0 ? Pick([PHP_INT_MAX, PHP_INT_MIN, 0]) : mt_rand(0, 10000000);
  return Abst((bool)mt_rand(0, 1), $now, $segments, $fragments, (bool)mt_rand(0, 1));
}

function RandomFragment(): string
{
  $mdats = '';
  for ($i = mt_rand(1, 2); $i > 0; $i--) {
    $tags = '';
    for ($j = mt_rand(0, 4); $j > 0; $j--) {
      $type = Pick([8, 9, 18, 8 | 0x20, 9 | 0x20, 31, 0x48]);
      $tags .= FlvTag($type, mt_rand(0, 5000), "\x17\x01" . SeededBytes(mt_rand(0, 40)));
    }
    if (mt_rand(0, 3) === 0) {
      $tags = substr($tags, 0, mt_rand(0, strlen($tags)));  // a tag that runs past its box
    }
    $mdats .= Box('mdat', $tags, (bool)mt_rand(0, 1));
  }
  return Box('afra', str_repeat("\0", 13)) . Box('moof', str_repeat("\0", 24)) . $mdats;
}

// The input changed in one of a few ways, or left as it is.
function Mutate(string $data): string
{
  $length = strlen($data);
  $at = mt_rand(0, max(0, $length - 1));
  return match (mt_rand(0, 6)) {
    0 => $data,
    1 => substr($data, 0, $at),
    2 => substr_replace($data, chr(mt_rand(0, 255)), $at, 1),
    3 => substr_replace($data, SeededBytes(mt_rand(1, 8)), $at, 0),
    4 => substr_replace($data, '', $at, mt_rand(1, 8)),
    5 => substr_replace($data, pack('N', Pick([0, 1, 8, 0x7FFFFFFF, 0xFFFFFFFF])), $at, 4),
    6 => Mutate(Mutate($data)),
  };
}

// Runs $read on $input: null when it ends well or with an HdsError, else what
// went wrong.
function Outcome(callable $read, array &$complaints): ?string
{
  $complaints = [];
  try {
    $read();
  } catch (HdsError) {
    // Refused in the downloader's own words.
  } catch (Throwable $e) {
    return get_class($e) . ': ' . $e->getMessage();
  }
  return $complaints ? 'PHP: ' . $complaints[0] : null;
}

mt_srand(kSeed);
$failures = [];
for ($i = 0; $i < kBootstraps; $i++) {
  $input = Mutate(RandomBootstrap());
  $outcome = Outcome(function () use ($input): void {
    $b = Bootstrap::Parse($input);
    $first = $b->FragmentFrom($b->FirstFragment());
    $last = $b->LastFragment();
    $b->HasEnded();
    $b->FragmentSeconds();
    $b->CountFragments($first, $last);
    $b->SegmentOf($first);
    $b->SegmentOf(max($first, $last));
  }, $complaints);
  if ($outcome !== null) {
    $failures[] = "bootstrap $i: $outcome: " . bin2hex($input);
  }
}
Check(
  !$failures,
  kBootstraps . ' bootstraps are read or refused as damaged',
  implode("\n  ", $failures)
);

$dir = TempFolder('fragments');
$console = new Console(true, false, DownloadStatus::Begin(''));
$failures = [];
for ($i = 0; $i < kFragments; $i++) {
  $input = Mutate(RandomFragment());
  file_put_contents("$dir/fragment", $input);
  $fault = null;
  $outcome = Outcome(function () use ($dir, $console, &$fault): void {
    $fault = FragmentFault("$dir/fragment");
    $writer = new FlvWriter("$dir/out", null, 1000, 0, null, $console);
    try {
      $writer->AppendFragment("$dir/fragment", 'fragment');
    } catch (HdsError $e) {
      // The join refuses only what FragmentFault refused, but for encryption.
      if ($fault === null && $e->getCode() !== kExitProtected) {
        throw new LogicException('passed, then refused by the join: ' . $e->getMessage());
      }
    } finally {
      $writer->Abandon();
      @unlink("$dir/out.flv.part");
    }
  }, $complaints);
  if ($outcome !== null) {
    $failures[] = "fragment $i: $outcome: " . bin2hex($input);
  }
}
Check(
  !$failures,
  kFragments . ' fragments are read or refused as damaged, as the join reads them',
  implode("\n  ", $failures)
);

FinishChecks();
