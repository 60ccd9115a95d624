<?php

// Which HTTP each server speaks, and so how many fragments go to it at once.
declare(strict_types=1);

// Over HTTP/2 one connection carries many requests at once, each a stream:
// this many for each of --parallel, up to kMaxStreams. 100 is the least that
// the HTTP/2 standard asks a server to allow, and curl's own limit; a server
// that allows fewer has the rest wait in curl for a free stream, or go on a
// further connection, up to --parallel of them.
const kStreamsPerParallel = 4;
const kMaxStreams = 100;

final class Protocols
{
  // HTTP/2 over https (ALPN): what a curl with HTTP/2 offers by itself. The
  // names are looked up, not written, where this PHP's curl may lack them (an
  // old build on Windows): it then stays on HTTP/1.1.
  private const kNeeded = [
    'CURL_VERSION_HTTP2', 'CURLINFO_HTTP_VERSION', 'CURL_HTTP_VERSION_2_0',
    'CURL_HTTP_VERSION_2TLS', 'CURLOPT_PIPEWAIT', 'CURLMOPT_PIPELINING', 'CURLPIPE_MULTIPLEX',
    'CURLMOPT_MAX_HOST_CONNECTIONS',
  ];

  private bool $can_multiplex_;
  private int $streams_;
  private array $http2_ = [];  // origin => whether its answers came over HTTP/2

  public function __construct(private Options $o_, CurlMultiHandle $multi)
  {
    $this->can_multiplex_ = self::CurlSpeaksHttp2();
    // With --maxspeed the pace is the limit, not the requests in flight, and
    // the per-transfer bounds count on --parallel of them.
    $this->streams_ = $o_->maxspeed !== null
      ? $o_->parallel
      : min(kMaxStreams, kStreamsPerParallel * $o_->parallel);
    if (!$this->can_multiplex_) {
      return;
    }
    curl_multi_setopt($multi, constant('CURLMOPT_PIPELINING'), constant('CURLPIPE_MULTIPLEX'));
    curl_multi_setopt($multi, constant('CURLMOPT_MAX_HOST_CONNECTIONS'), $o_->parallel);
    if (defined('CURLMOPT_MAX_CONCURRENT_STREAMS')) {
      curl_multi_setopt($multi, constant('CURLMOPT_MAX_CONCURRENT_STREAMS'), $this->streams_);
    }
  }

  // The most fragments in flight to any server.
  public function MostInFlight(): int
  {
    return $this->can_multiplex_ ? max($this->o_->parallel, $this->streams_) : $this->o_->parallel;
  }

  // How many fragments from $url's server may be in flight: over HTTP/2 the
  // stream count, over HTTP/1.1 --parallel connections. An https server not
  // heard from yet gets one, whose answer tells.
  public function InFlight(string $url): int
  {
    return match ($this->Http2($url)) {
      true => $this->streams_,
      false => $this->o_->parallel,
      null => 1,
    };
  }

  // Sets up a fragment's handle: for a server that speaks HTTP/2, the
  // request waits for the connection that is open or opening, to be one of
  // its streams, rather than open one of its own.
  public function Prepare(CurlHandle $h, string $url): void
  {
    if ($this->Http2($url) === true) {
      curl_setopt($h, CURLOPT_HTTP_VERSION, constant('CURL_HTTP_VERSION_2TLS'));
      curl_setopt($h, constant('CURLOPT_PIPEWAIT'), true);
    }
  }

  // Notes the HTTP that answered a request for $url, from its handle, for its
  // server and for the one that a redirect led to.
  public function Learn(CurlHandle $h, string $url): void
  {
    if (!$this->can_multiplex_) {
      return;
    }
    $version = curl_getinfo($h, constant('CURLINFO_HTTP_VERSION'));
    if ($version === 0) {
      return;  // no answer came
    }
    $http2 = $version === constant('CURL_HTTP_VERSION_2_0');
    $this->http2_[self::Origin($url)] = $http2;
    $this->http2_[self::Origin(curl_getinfo($h, CURLINFO_EFFECTIVE_URL) ?: $url)] = $http2;
  }

  // Whether $url's server speaks HTTP/2: null while that is not known yet.
  // Plain http stays on HTTP/1.1: servers offer HTTP/2 only over TLS.
  private function Http2(string $url): ?bool
  {
    $origin = self::Origin($url);
    if (!$this->can_multiplex_ || !str_starts_with($origin, 'https:')) {
      return false;
    }
    return $this->http2_[$origin] ?? null;
  }

  private static function CurlSpeaksHttp2(): bool
  {
    foreach (self::kNeeded as $name) {
      if (!defined($name)) {
        return false;
      }
    }
    return (curl_version()['features'] & constant('CURL_VERSION_HTTP2')) !== 0;
  }

  // "scheme://host:port" of an address, lower case; '' when it has none.
  private static function Origin(string $url): string
  {
    $parts = parse_url($url);
    if (!isset($parts['scheme'], $parts['host'])) {
      return '';
    }
    $scheme = strtolower($parts['scheme']);
    $port = $parts['port'] ?? ($scheme === 'https' ? 443 : 80);
    return "$scheme://" . strtolower($parts['host']) . ":$port";
  }
}
