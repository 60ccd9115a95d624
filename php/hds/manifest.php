<?php

// The f4m manifest (versions 1.0 and 2.0) and the choice of a media entry.
declare(strict_types=1);

// One rendition of the stream.
final class Media
{
  public int $bitrate = 0;
  public ?string $href = null;        // set-level manifests: the child manifest's address
  public string $url = '';            // absolute address of the fragments' prefix, without a query
  public string $query = '';          // the media url's own query
  public string $name = '';           // file-name safe media name
  public ?string $bootstrap_url = null;
  public ?string $bootstrap_query = null;
  public ?string $bootstrap_data = null;
  public ?string $metadata = null;    // AMF data of onMetaData
}

final class Manifest
{
  public string $url;
  public string $query;  // the manifest address's own query, passed on as a token
  public bool $live = false;
  public array $media = [];  // highest bitrate first

  // $no_cache asks caches on the way for a fresh answer: a manifest loaded
  // again is loaded for what has changed (a token, an inline live bootstrap).
  public static function Load(Http $http, string $url, bool $no_cache = false): Manifest
  {
    RequireExtension('SimpleXML', 'php-xml');
    $xml = self::ParseXml($http->Get($url, 'manifest', $no_cache, $final_url), $url);
    $m = new Manifest();
    // Relative addresses resolve against the address that answered, after
    // redirects (RFC 3986, 5.1.3). A query that the redirect brought is the
    // token from then on; without one the asked address's query stays.
    $m->url = $final_url;
    $m->query = QueryOf($final_url) !== '' ? QueryOf($final_url) : QueryOf($url);
    if (isset($xml->drmAdditionalHeader) || isset($xml->drmAdditionalHeaderSet)) {
      throw HdsError::Protected('The stream is DRM-protected; protected content is not supported');
    }
    $m->live = strtolower(trim((string)$xml->streamType)) === 'live';
    $base = trim((string)$xml->baseURL);
    $folder = WithoutQuery($final_url);
    $base = $base !== '' ? rtrim($base, '/') : substr($folder, 0, strrpos($folder, '/'));
    $bootstraps = [];
    foreach ($xml->bootstrapInfo as $info) {
      $bootstraps[(string)$info['id']] = $info;
    }
    foreach ($xml->media as $node) {
      if (isset($node['drmAdditionalHeaderId'])) {
        throw HdsError::Protected(
          'The stream is DRM-protected; protected content is not supported'
        );
      }
      $m->media[] = self::ReadMedia($node, $bootstraps, $base, $m->query);
    }
    if (!$m->media) {
      throw new HdsError("The manifest lists no media: $url", kExitFailure);
    }
    usort($m->media, fn($a, $b) => $b->bitrate <=> $a->bitrate);
    return $m;
  }

  // high, medium, low, or an exact bitrate (the highest when it is not offered).
  public function Select(string $quality): Media
  {
    $count = count($this->media);
    $index = match ($quality) {
      'high' => 0,
      'medium' => intdiv($count, 2),
      'low' => $count - 1,
      default => array_search((int)$quality, array_map(fn($x) => $x->bitrate, $this->media), true)
        ?: 0,
    };
    return $this->media[$index];
  }

  private static function ParseXml(string $text, string $url): SimpleXMLElement
  {
    // The default namespace differs between versions; element names do not.
    $text = preg_replace('/\sxmlns\s*=\s*("[^"]*"|\'[^\']*\')/', '', $text, 1);
    // Some servers leave a bare & in addresses.
    $text = preg_replace('/&(?!(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#x[0-9A-Fa-f]+);)/', '&amp;', $text);
    $previous = libxml_use_internal_errors(true);
    $xml = simplexml_load_string($text, 'SimpleXMLElement', LIBXML_NONET);
    libxml_clear_errors();
    libxml_use_internal_errors($previous);
    if ($xml === false || $xml->getName() !== 'manifest') {
      $cause = new FailureCause('not-manifest');
      throw new HdsError("Not an f4m manifest: $url", kExitFailure, $cause);
    }
    return $xml;
  }

  private static function ReadMedia(
    SimpleXMLElement $node,
    array $bootstraps,
    string $base,
    string $manifest_query
  ): Media {
    $media = new Media();
    $media->bitrate = (int)$node['bitrate'];
    if (isset($node['href'])) {
      $href = ResolveUrl($base, (string)$node['href']);
      $query = MergeQuery(QueryOf($href), $manifest_query);
      $media->href = WithoutQuery($href) . ($query !== '' ? "?$query" : '');
      return $media;
    }
    $url = ResolveUrl($base, (string)$node['url']);
    $media->url = WithoutQuery($url);
    $media->query = QueryOf($url);
    $media->name = MediaName($media->url);
    $id = (string)$node['bootstrapInfoId'];
    $info = $bootstraps[$id] ?? ($id === '' ? reset($bootstraps) : null);
    if (!$info) {
      throw new HdsError("The manifest has no bootstrap for media '$url'", kExitFailure);
    }
    if (isset($info['url'])) {
      $bootstrap = ResolveUrl($base, (string)$info['url']);
      $media->bootstrap_url = WithoutQuery($bootstrap);
      $media->bootstrap_query = QueryOf($bootstrap);
    } else {
      $base64 = preg_replace('/\s+/', '', (string)$info);
      $media->bootstrap_data = base64_decode($base64, true) ?: null;
      if ($media->bootstrap_data === null) {
        throw new HdsError('The inline bootstrap is not valid base64', kExitFailure);
      }
    }
    $metadata = trim((string)$node->metadata);
    if ($metadata !== '') {
      $media->metadata = base64_decode(preg_replace('/\s+/', '', $metadata), true) ?: null;
    }
    return $media;
  }
}

function WithoutQuery(string $url): string
{
  return explode('#', explode('?', $url, 2)[0], 2)[0];
}

function QueryOf(string $url): string
{
  $query = explode('?', explode('#', $url, 2)[0], 2)[1] ?? '';
  return $query;
}

// Resolves an address found in a manifest against the folder address $base.
function ResolveUrl(string $base, string $ref): string
{
  $ref = trim($ref);
  if (preg_match('#^[a-z][a-z0-9+.-]*://#i', $ref)) {
    return $ref;
  }
  if (!preg_match('~^([a-z][a-z0-9+.-]*:)//([^/?#]*)~i', $base, $origin)) {
    return "$base/$ref";
  }
  if (str_starts_with($ref, '//')) {
    return $origin[1] . $ref;
  }
  if (str_starts_with($ref, '/')) {
    return $origin[0] . $ref;
  }
  return rtrim($base, '/') . '/' . $ref;
}

// The last part of the media address without its extension, as a file-name-safe text.
function MediaName(string $url): string
{
  $path = parse_url($url, PHP_URL_PATH) ?: '';
  $name = basename($path);
  $dot = strrpos($name, '.');
  if ($dot !== false && $dot > 0) {
    $name = substr($name, 0, $dot);
  }
  if (strlen($name) > 32) {
    return md5($name);
  }
  // The name comes from the server and becomes part of a file name.
  return preg_replace('/[^A-Za-z0-9._-]/', '_', $name);
}

// The parameters of $own as they are, then those of each of $more whose name
// is not there yet: an address's own parameter wins over one passed on to it,
// and a server may refuse a name given twice.
function MergeQuery(string $own, string ...$more): string
{
  $parts = array_values(array_filter(explode('&', $own), fn($p) => $p !== ''));
  $names = array_flip(array_map('QueryName', $parts));
  foreach ($more as $query) {
    foreach (explode('&', $query) as $part) {
      $name = QueryName($part);
      if ($part !== '' && !isset($names[$name])) {
        $names[$name] = true;
        $parts[] = $part;
      }
    }
  }
  return implode('&', $parts);
}

// The decoded name of a query parameter "name=value".
function QueryName(string $part): string
{
  return urldecode(explode('=', $part, 2)[0]);
}
