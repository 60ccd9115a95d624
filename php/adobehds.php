<?php

// Downloads an HTTP Dynamic Streaming video from its f4m manifest and joins
// the fragments into one FLV file. Run with --help for the options.
declare(strict_types=1);

require __DIR__ . '/hds/error.php';
require __DIR__ . '/hds/cli.php';
require __DIR__ . '/hds/console.php';
require __DIR__ . '/hds/box.php';
require __DIR__ . '/hds/bootstrap.php';
require __DIR__ . '/hds/protocol.php';
require __DIR__ . '/hds/http.php';
require __DIR__ . '/hds/fragment.php';
require __DIR__ . '/hds/flv.php';
require __DIR__ . '/hds/manifest.php';
require __DIR__ . '/hds/download.php';
require __DIR__ . '/hds/status.php';

function Main(array $args): int
{
  // Warnings of PHP functions become failures with a message, never silent damage.
  set_error_handler(function (int $level, string $message): bool {
    if (!(error_reporting() & $level)) {
      return false;  // silenced with @ where a result is checked
    }
    throw new HdsError($message, kExitFailure);
  });
  // Only a watching program asks for the status, log and stop files.
  $status_dir = (string)getenv(kStatusDirVariable);
  try {
    Require64BitIntegers();
    $options = ParseOptions($args);
  } catch (HdsError $e) {
    fwrite(STDERR, 'Error: ' . $e->getMessage() . "\n");
    DownloadStatus::Begin($status_dir)->Failed($e->getMessage(), $e->Cause());
    return kExitFailure;
  }
  if ($options->help) {
    echo Usage();
    return 0;
  }
  $status = DownloadStatus::Begin($status_dir);
  $console = new Console($options->play, $options->debug, $status);
  try {
    (new Downloader($options, $console, $status))->Run();
    $console->Info('Finished');
    $status->Finished();
    return 0;
  } catch (HdsError $e) {
    $console->Fail($e->getMessage());
    $code = $e->getCode() === kExitProtected ? kExitProtected : kExitFailure;
    $status->Failed($e->getMessage(), $e->Cause());
    return $code;
  } catch (Throwable $e) {
    $console->Fail($e->getMessage());
    $status->Failed($e->getMessage(), FailureCause::Other());
    return kExitFailure;
  }
}

exit(Main(array_slice($argv, 1)));
