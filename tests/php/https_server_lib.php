<?php

// An https fixture server on 127.0.0.1 (hds_https_server.js, under Node),
// speaking HTTP/2 and HTTP/1.1 or HTTP/1.1 alone, with a self-signed
// certificate made for the run. The downloader and curl are handed that
// certificate to trust; nothing turns the check off.
declare(strict_types=1);

require_once __DIR__ . '/hds_test_lib.php';

// The Node interpreter, or null when there is none.
function NodeBinary(): ?string
{
  $node = trim((string)shell_exec('command -v node 2>/dev/null'));
  return $node !== '' ? $node : null;
}

// Writes cert.pem and key.pem into $dir: a self-signed certificate for the
// address 127.0.0.1, its own issuer. Returns the certificate's path.
function MakeCertificate(string $dir): string
{
  $config = "$dir/openssl.cnf";
  file_put_contents($config, implode("\n", [
    '[req]',
    'distinguished_name = name',
    '[name]',
    '[server]',
    'subjectAltName = IP:127.0.0.1',
    'basicConstraints = critical, CA:TRUE',
    'keyUsage = digitalSignature, keyCertSign',
    'extendedKeyUsage = serverAuth',
    '',
  ]));
  $options = ['config' => $config, 'digest_alg' => 'sha256'];
  $key = openssl_pkey_new($options + [
    'private_key_type' => OPENSSL_KEYTYPE_RSA,
    'private_key_bits' => 2048,
  ]);
  $request = openssl_csr_new(['commonName' => '127.0.0.1'], $key, $options);
  $cert = openssl_csr_sign($request, null, $key, 2, $options + ['x509_extensions' => 'server']);
  if ($cert === false) {
    throw new RuntimeException('cannot make a certificate: ' . openssl_error_string());
  }
  openssl_x509_export_to_file($cert, "$dir/cert.pem");
  openssl_pkey_export_to_file($key, "$dir/key.pem", null, $options);
  return "$dir/cert.pem";
}

final class HttpsFixtureServer
{
  private $proc_ = null;
  public int $port;
  public string $cert;

  // $http1_only: the server offers no HTTP/2. $delay_ms: each answer waits this long.
  public function __construct(
    private string $dir_,
    bool $http1_only = false,
    int $delay_ms = 0,
    int $max_streams = 100
  ) {
    $node = NodeBinary() ?? throw new RuntimeException('node is not installed');
    $this->cert = MakeCertificate(TempFolder('tls-' . bin2hex(random_bytes(4))));
    $cmd = [
      $node, kFixtures . '/hds_https_server.js', '--dir', $dir_,
      '--cert', $this->cert, '--key', dirname($this->cert) . '/key.pem',
      '--delay', (string)$delay_ms, '--max-streams', (string)$max_streams,
    ];
    if ($http1_only) {
      $cmd[] = '--http1-only';
    }
    $spec = [0 => ['file', '/dev/null', 'r'], 1 => ['pipe', 'w'], 2 => ['file', '/dev/null', 'w']];
    $this->proc_ = proc_open($cmd, $spec, $pipes, $dir_);
    // The server prints its port once it listens; no line means it failed.
    $line = fgets($pipes[1]);
    fclose($pipes[1]);
    if ($line === false || (int)$line <= 0) {
      $this->Stop();
      throw new RuntimeException('the https fixture server did not start');
    }
    $this->port = (int)$line;
  }

  public function __destruct()
  {
    $this->Stop();
  }

  public function Url(string $path): string
  {
    return "https://127.0.0.1:{$this->port}/$path";
  }

  // The requests seen so far: each with its path, its protocol version ("2.0"
  // or "1.1") and its Connection header (null when it had none).
  public function Requests(): array
  {
    $lines = @file("{$this->dir_}/requests.jsonl", FILE_IGNORE_NEW_LINES) ?: [];
    return array_map(fn($l) => json_decode($l, true), $lines);
  }

  public function Stop(): void
  {
    if ($this->proc_ === null) {
      return;
    }
    proc_terminate($this->proc_, kSigKill);
    proc_close($this->proc_);
    $this->proc_ = null;
  }
}
