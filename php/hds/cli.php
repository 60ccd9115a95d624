<?php

// The command line of the downloader.
declare(strict_types=1);

const kDefaultUserAgent =
  'Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:115.0) Gecko/20100101 Firefox/115.0';
const kProxySchemes = ['http', 'https', 'socks4', 'socks4a', 'socks5', 'socks5h'];

// The parsed command line. Absent values are null.
final class Options
{
  public bool $help = false;
  public bool $delete = false;
  public bool $debug = false;
  public bool $play = false;
  public bool $fproxy = false;
  public bool $insecure = false;
  public ?string $manifest = null;
  public ?string $outfile = null;
  public ?string $outdir = null;
  public string $quality = 'high';
  public int $parallel = 8;
  public ?string $proxy = null;
  public ?string $auth = null;
  public ?int $start = null;
  public ?float $duration = null;
  public ?float $filesize = null;
  public ?string $fragments = null;
  public string $useragent = kDefaultUserAgent;
  public ?string $referrer = null;
  public ?int $maxspeed = null;
  public int $fixwindow = 1000;
  public int $retries = 5;
}

const kFlagOptions = ['help', 'delete', 'debug', 'play', 'fproxy', 'insecure'];
const kValueOptions = [
  'manifest', 'outfile', 'outdir', 'quality', 'parallel', 'proxy', 'auth', 'start', 'duration',
  'filesize', 'fragments', 'useragent', 'referrer', 'maxspeed', 'fixwindow', 'retries',
];

function Usage(): string
{
  return <<<TXT
Usage: php adobehds.php --manifest URL [options]

Downloads an HDS stream described by an f4m manifest and joins it into one FLV file.

  --manifest URL     the f4m manifest (http:// is assumed without a scheme)
  --quality Q        high (default), medium, low or an exact bitrate
  --outfile NAME     output name; an extension is replaced by .flv
  --outdir DIR       folder for the output (created when missing)
  --delete           remove the fragment files after a successful join
  --parallel N       simultaneous fragment downloads (default 8); a server that
                     speaks HTTP/2 gets up to four times as many, as streams
                     of one connection
  --retries N        tries per fragment before giving up (default 5)
  --auth STR         query appended to the fragment and bootstrap addresses
  --start N          first fragment to download
  --duration SEC     stop after this much media time
  --filesize MB      split the output into NAME-1.flv, NAME-2.flv, ...
  --fragments BASE   only join fragment files BASE<n> that are already on disk
  --proxy URL        http, socks4 or socks5 proxy for the manifest and bootstrap
  --fproxy           send fragment requests through the proxy too
  --useragent STR    User-Agent header
  --referrer URL     Referer header
  --maxspeed KB      total download speed limit in KB/s
  --fixwindow MS     timestamp gaps above this are closed (default 1000)
  --insecure         do not verify TLS certificates and host names
  --play             write the FLV to stdout and nothing else
  --debug            detailed log on stderr
  --help             this text

Exit codes: 0 finished, 1 failure, 2 DRM-protected or encrypted content.

TXT;
}

// Parses argv (without the program name). Throws HdsError on a bad command line.
function ParseOptions(array $args): Options
{
  $o = new Options();
  $seen = [];
  for ($i = 0; $i < count($args); $i++) {
    $arg = $args[$i];
    $name = ltrim($arg, '-');
    if ($name === $arg || $name === '') {
      throw new HdsError("Unexpected argument '$arg' (see --help)", kExitFailure);
    }
    $value = null;
    if (($eq = strpos($name, '=')) !== false) {
      $value = substr($name, $eq + 1);
      $name = substr($name, 0, $eq);
    }
    $name = strtolower($name);
    $valued = in_array($name, kValueOptions, true);
    if (!$valued && !in_array($name, kFlagOptions, true)) {
      throw new HdsError("Unknown option '$arg' (see --help)", kExitFailure);
    }
    if (isset($seen[$name])) {
      throw new HdsError("Option --$name is given more than once", kExitFailure);
    }
    $seen[$name] = true;
    if (!$valued) {
      if ($value !== null) {
        throw new HdsError("Option --$name takes no value", kExitFailure);
      }
      $o->$name = true;
      continue;
    }
    if ($value === null) {
      $next = $args[$i + 1] ?? null;
      if ($next === null || IsOptionName($next)) {
        throw new HdsError("Option --$name needs a value", kExitFailure);
      }
      $value = $next;
      $i++;
    }
    SetOptionValue($o, $name, $value);
  }
  return $o;
}

function IsOptionName(string $arg): bool
{
  $name = strtolower(explode('=', ltrim($arg, '-'), 2)[0]);
  return $arg !== '' && $arg[0] === '-' &&
         (in_array($name, kFlagOptions, true) || in_array($name, kValueOptions, true));
}

function SetOptionValue(Options $o, string $name, string $value): void
{
  $int = function (int $min, int $max) use ($name, $value): int {
    if (!preg_match('/^\d+$/', $value) || (int)$value < $min || (int)$value > $max) {
      throw new HdsError("Option --$name needs a whole number from $min to $max", kExitFailure);
    }
    return (int)$value;
  };
  $positive = function () use ($name, $value): float {
    if (!is_numeric($value) || (float)$value <= 0) {
      throw new HdsError("Option --$name needs a positive number", kExitFailure);
    }
    return (float)$value;
  };
  switch ($name) {
    case 'parallel':
      $o->parallel = $int(1, 64);
      return;
    case 'retries':
      $o->retries = $int(1, 100);
      return;
    case 'start':
      $o->start = $int(0, 0xFFFFFFFF);
      return;
    case 'maxspeed':
      $o->maxspeed = $int(1, PHP_INT_MAX >> 11);
      return;
    case 'fixwindow':
      $o->fixwindow = $int(0, 0x7FFFFFFF);
      return;
    case 'duration':
      $o->duration = $positive();
      return;
    case 'filesize':
      $o->filesize = $positive();
      return;
    case 'quality':
      $q = strtolower($value);
      if (!in_array($q, ['high', 'medium', 'low'], true) && !preg_match('/^\d+$/', $q)) {
        throw new HdsError('Option --quality needs high, medium, low or a bitrate', kExitFailure);
      }
      $o->quality = $q;
      return;
    case 'manifest':
      $o->manifest = NormalizeManifestUrl($value);
      return;
    case 'outfile':
      $o->outfile = FlvFileName($value);
      return;
    case 'proxy':
      if (
        preg_match('~^([a-z0-9]+)://~i', $value, $m) &&
        !in_array(strtolower($m[1]), kProxySchemes, true)
      ) {
        throw new HdsError('Option --proxy needs an http, socks4 or socks5 proxy address');
      }
      $o->proxy = $value;
      return;
    default:
      if ($value === '') {
        throw new HdsError("Option --$name needs a value", kExitFailure);
      }
      $o->$name = $value;
  }
}

function NormalizeManifestUrl(string $url): string
{
  $url = trim($url);
  if (!preg_match('#^[a-z][a-z0-9+.-]*://#i', $url)) {
    $url = 'http://' . $url;
  }
  if (!preg_match('~^https?://[^/?#]~i', $url)) {
    throw new HdsError("The manifest address must be an http or https URL: $url", kExitFailure);
  }
  return $url;
}

// NAME.ext -> NAME.flv for a short extension, NAME -> NAME.flv otherwise.
function FlvFileName(string $name): string
{
  if ($name === '' || str_ends_with($name, '/')) {
    throw new HdsError('Option --outfile needs a file name', kExitFailure);
  }
  if (
    preg_match('/^(.*[^\/])\.([A-Za-z0-9]{1,4})$/s', $name, $m) &&
    preg_match('/[A-Za-z]/', $m[2])
  ) {
    $name = $m[1];
  }
  return $name . '.flv';
}

// Box sizes, timestamps and fragment numbers are 64-bit fields, which a PHP
// with 32-bit integers can neither read (unpack('J')) nor hold; refused before
// the command line, whose bounds already need them.
function Require64BitIntegers(): void
{
  if (PHP_INT_SIZE < 8) {
    throw new HdsError(
      'This PHP is a 32-bit build; the downloader needs 64-bit PHP',
      kExitFailure,
      new FailureCause('php-64bit')
    );
  }
}

function RequireExtension(string $extension, string $package): void
{
  if (!extension_loaded($extension)) {
    throw new HdsError(
      "The PHP extension '$extension' is missing; install the package $package",
      kExitFailure,
      new FailureCause('php-extension', [$extension])
    );
  }
}
