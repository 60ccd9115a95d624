<?php

// The boxes and tags of one fragment file, and whether it can be joined.
declare(strict_types=1);

// The header of the next box of a fragment file, with the file at its
// payload; null at the end, or where no whole box follows.
function ReadBoxHeader($fp, int $file_size): ?BoxHeader
{
  $start = ftell($fp);
  if ($file_size - $start < 8) {
    return null;
  }
  $head = fread($fp, min(BoxHeader::kMaxBytes, $file_size - $start));
  if ($head === false) {
    return null;
  }
  $box = BoxHeader::Parse($head, $start, $file_size);
  if ($box === null || !$box->Fits()) {
    return null;
  }
  fseek($fp, $box->payload);
  return $box;
}

// The size of an open file. filesize() would answer from PHP's cache of an
// earlier look at the same path, which may be that of an earlier answer.
function OpenFileSize($fp): int
{
  return fstat($fp)['size'];
}

// Whether a tag is media that the output takes: audio, video or script data
// with a payload, and the reserved bits clear. Anything else in an mdat is
// padding or damage.
function IsMediaTag(int $first_byte, int $length): bool
{
  $type = $first_byte & 0x1f;
  if (($first_byte & 0xc0) !== 0) {
    return false;
  }
  if ($type === kTagScript) {
    return $length > 0;
  }
  // An audio or video tag needs more than its codec byte.
  return ($type === kTagAudio || $type === kTagVideo) && $length > 1;
}

// The payload length of an 11-byte tag header.
function TagLength(string $head): int
{
  return (ord($head[1]) << 16) | (ord($head[2]) << 8) | ord($head[3]);
}

// Why a fragment file cannot be joined, or null when it can. The join
// (FlvWriter::AppendFragment) takes the tags of every mdat box, and refuses a
// tag that runs past its box; so each mdat box is read here the same way. At
// least one tag must be media.
function FragmentFault(string $path): ?string
{
  $fp = @fopen($path, 'rb');
  if ($fp === false) {
    return 'cannot read it back';
  }
  $size = OpenFileSize($fp);
  try {
    $boxes = 0;
    $media = false;
    while (($box = ReadBoxHeader($fp, $size)) !== null) {
      if ($box->type === 'mdat') {
        $boxes++;
        for ($pos = $box->payload; $pos + 11 <= $box->end; $pos += 11 + $length + 4) {
          fseek($fp, $pos);
          $head = fread($fp, 11);
          $length = TagLength($head);
          if ($pos + 11 + $length > $box->end) {
            return 'a tag runs past its data';
          }
          $media = $media || IsMediaTag(ord($head[0]), $length);
        }
      }
      fseek($fp, $box->end);
    }
    if ($boxes === 0) {
      return 'no media data in the answer';
    }
    return $media ? null : 'no media tags in its data';
  } finally {
    fclose($fp);
  }
}
