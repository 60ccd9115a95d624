<?php
// Joins the media data of fragments into FLV files.
declare(strict_types=1);

const kTagAudio = 8;
const kTagVideo = 9;
const kTagScript = 18;

// Box headers of a fragment file: [type, payload start, payload end], or null at the end.
// A size of 1 means a 64-bit size follows, a size of 0 runs to the end of the file.
function ReadBoxHeader($fp, int $file_size): ?array {
  $start = ftell($fp);
  if ($file_size - $start < 8) return null;
  $head = fread($fp, 8);
  if ($head === false || strlen($head) < 8) return null;
  $size = unpack('N', $head)[1];
  $type = substr($head, 4);
  $header = 8;
  if ($size === 1) {
    $large = fread($fp, 8);
    if ($large === false || strlen($large) < 8) return null;
    $size = unpack('J', $large)[1];
    $header = 16;
  } elseif ($size === 0) {
    $size = $file_size - $start;
  }
  if ($size < $header || $start + $size > $file_size) return null;
  return [$type, $start + $header, $start + $size];
}

// The payload range [start, end] of the fragment's first mdat box, or null.
function FindMediaBox(string $path): ?array {
  $fp = @fopen($path, 'rb');
  if ($fp === false) return null;
  $size = filesize($path);
  try {
    while (($box = ReadBoxHeader($fp, $size)) !== null) {
      if ($box[0] === 'mdat') return [$box[1], $box[2]];
      fseek($fp, $box[2]);
    }
    return null;
  } finally {
    fclose($fp);
  }
}

// Writes an FLV (or a series of them with a size limit) from the tags of the
// fragments, in order. Output goes to "<name>.flv.part" and takes its final
// name only in Finish(), so that a broken download never looks complete.
final class FlvWriter {
  private $out_ = null;
  private int $flags_ = 0;
  private int $part_size_ = 0;
  private int $preamble_size_ = 0;
  private array $parts_ = [];
  private ?string $avc_header_ = null;
  private ?string $aac_header_ = null;
  private ?int $offset_ = null;
  private array $last_out_ = [];
  private array $last_step_ = [];
  private ?int $last_any_ = null;
  private int $bytes_ = 0;

  // $name: the output path without ".flv" (null with --play: stdout).
  // $split_bytes: start a new file past this size (0: never).
  // $end_ms: media time at which to stop (null: never).
  public function __construct(private ?string $name_, private ?string $metadata_,
                              private int $fixwindow_, private int $split_bytes_,
                              private ?int $end_ms_, private Console $log_) {}

  // Appends the tags of one fragment file. Returns false once the end time is reached.
  public function AppendFragment(string $path, string $label): bool {
    $fp = @fopen($path, 'rb');
    if ($fp === false) throw new HdsError("Cannot read the fragment file $path", kExitFailure);
    $size = filesize($path);
    try {
      while (($box = ReadBoxHeader($fp, $size)) !== null) {
        if ($box[0] === 'mdat') {
          if ($this->out_ === null) $this->Open($this->PresentFlags($fp, $box[2]));
          fseek($fp, $box[1]);
          if (!$this->AppendTags($fp, $box[2], $label)) return false;
        }
        fseek($fp, $box[2]);
      }
      return true;
    } finally {
      fclose($fp);
    }
  }

  // Closes the output and gives the files their final names; returns them.
  public function Finish(): array {
    if ($this->out_ === null) throw new HdsError('The fragments hold no media data', kExitFailure);
    $this->Close();
    $names = [];
    foreach ($this->parts_ as $part) {
      $final = substr($part, 0, -strlen('.part'));
      if (!rename($part, $final)) throw new HdsError("Cannot rename $part to $final", kExitFailure);
      $names[] = $final;
    }
    return $names;
  }

  // Bytes written to the output so far, every file of a split together.
  public function BytesWritten(): int { return $this->bytes_; }

  // The media time of the last tag written, in milliseconds.
  public function MediaMs(): int { return $this->last_any_ ?? 0; }

  // Leaves the partial output where it is, for a later resume.
  public function Abandon(): void {
    if ($this->out_ !== null) $this->Close();
  }

  private function AppendTags($fp, int $end, string $label): bool {
    while (ftell($fp) + 11 <= $end) {
      $head = fread($fp, 11);
      $first = ord($head[0]);
      $type = $first & 0x1f;
      $length = (ord($head[1]) << 16) | (ord($head[2]) << 8) | ord($head[3]);
      $time = (ord($head[7]) << 24) | (ord($head[4]) << 16) | (ord($head[5]) << 8) | ord($head[6]);
      if (ftell($fp) + $length > $end) {
        throw new HdsError("Fragment $label is damaged: a tag runs past its data", kExitFailure);
      }
      if ($first & 0x20) {
        throw new HdsError("Fragment $label is encrypted; encrypted content is not supported",
                           kExitProtected);
      }
      $data = $length > 0 ? fread($fp, $length) : '';
      fseek($fp, min($end, ftell($fp) + 4));  // previous tag size
      if ($this->IsRepeatedHeader($type, $data)) continue;
      $out_time = $this->MapTime($type, $time);
      if ($this->end_ms_ !== null && $out_time >= $this->end_ms_) return false;
      $this->WriteTag($type, $out_time, $data);
    }
    return true;
  }

  // Fragments repeat the codec configuration; only the first copy is kept.
  private function IsRepeatedHeader(int $type, string $data): bool {
    if (strlen($data) < 2 || ord($data[1]) !== 0) return false;
    if ($type === kTagVideo && (ord($data[0]) & 0x0f) === 7) {
      if ($this->avc_header_ !== null) return true;
      $this->avc_header_ = $data;
    } elseif ($type === kTagAudio && (ord($data[0]) >> 4) === 10) {
      if ($this->aac_header_ !== null) return true;
      $this->aac_header_ = $data;
    }
    return false;
  }

  // Streams that start late are moved to start at 0, and a jump of more than
  // --fixwindow is closed by continuing with the stream's usual step.
  private function MapTime(int $type, int $time): int {
    $this->offset_ ??= $time > 1000 ? -$time : 0;
    $out = $time + $this->offset_;
    $ref = $this->last_out_[$type] ?? $this->last_any_;
    if ($ref !== null && abs($out - $ref) > $this->fixwindow_) {
      $step = $this->last_step_[$type] ?? 0;
      $this->log_->Debug("Timestamp jump of " . ($out - $ref) . " ms closed");
      $this->offset_ = $ref + $step - $time;
      $out = $ref + $step;
    }
    $out = max(0, $out);
    if (isset($this->last_out_[$type])) $this->last_step_[$type] = max(0, $out - $this->last_out_[$type]);
    $this->last_out_[$type] = $out;
    $this->last_any_ = $out;
    return $out;
  }

  private function PresentFlags($fp, int $end): int {
    $flags = 0;
    while (ftell($fp) + 11 <= $end && $flags !== 5) {
      $head = fread($fp, 11);
      $type = ord($head[0]) & 0x1f;
      if ($type === kTagAudio) $flags |= 4;
      if ($type === kTagVideo) $flags |= 1;
      fseek($fp, ftell($fp) + ((ord($head[1]) << 16) | (ord($head[2]) << 8) | ord($head[3])) + 4);
    }
    return $flags;
  }

  private function Open(int $flags): void {
    $this->flags_ = $flags;
    if ($this->name_ === null) {
      $this->out_ = fopen('php://stdout', 'wb');
    } else {
      $path = ($this->split_bytes_ > 0 ? $this->name_ . '-' . (count($this->parts_) + 1) : $this->name_)
              . '.flv.part';
      $this->out_ = @fopen($path, 'wb');
      if ($this->out_ === false) throw new HdsError("Cannot create $path", kExitFailure);
      $this->parts_[] = $path;
    }
    $this->part_size_ = 0;
    $this->Write("FLV\x01" . chr($flags) . pack('N', 9) . pack('N', 0));
    if ($this->metadata_ !== null) $this->WriteTag(kTagScript, 0, $this->metadata_, false);
    $this->preamble_size_ = $this->part_size_;
  }

  private function Close(): void {
    if (!fclose($this->out_)) throw new HdsError('Cannot write the output file', kExitFailure);
    $this->out_ = null;
  }

  private function WriteTag(int $type, int $time, string $data, bool $may_split = true): void {
    $length = strlen($data);
    if ($may_split && $this->split_bytes_ > 0 && $this->part_size_ > $this->preamble_size_ &&
        $this->part_size_ + $length + 15 > $this->split_bytes_) {
      // Each file of a split starts with the codec configuration, so it plays on its own.
      $this->Close();
      $this->Open($this->flags_);
      if ($this->avc_header_ !== null) $this->WriteTag(kTagVideo, $time, $this->avc_header_, false);
      if ($this->aac_header_ !== null) $this->WriteTag(kTagAudio, $time, $this->aac_header_, false);
    }
    $this->Write(chr($type) . substr(pack('N', $length), 1) . substr(pack('N', $time), 1) .
                 chr(($time >> 24) & 0xff) . "\0\0\0" . $data . pack('N', $length + 11));
  }

  private function Write(string $bytes): void {
    $written = fwrite($this->out_, $bytes);
    if ($written !== strlen($bytes)) {
      throw new HdsError('Cannot write the output file (disk full or closed pipe?)', kExitFailure);
    }
    $this->part_size_ += $written;
    $this->bytes_ += $written;
  }
}
