<?php

// Joins the media data of fragments into FLV files.
declare(strict_types=1);

const kTagAudio = 8;
const kTagVideo = 9;
const kTagScript = 18;
// The tags of a fragment are gathered and written together, up to this many
// bytes at a time: a write of its own for each tag costs more than its copy.
const kFlvWriteChunk = 256 << 10;

// Writes an FLV (or a series of them with a size limit) from the tags of the
// fragments, in order. Output goes to "<name>.flv.part" and takes its final
// name only in Finish(), so that a broken download never looks complete.
final class FlvWriter
{
  private $out_ = null;
  private int $flags_ = 0;
  private int $part_size_ = 0;
  private int $media_start_ = 0;
  private ?int $cut_pos_ = null;
  private int $cut_time_ = 0;
  private int $media_tags_ = 0;
  private bool $failed_ = false;
  private array $parts_ = [];
  private ?string $avc_header_ = null;
  private ?string $aac_header_ = null;
  private ?int $offset_ = null;
  private array $last_out_ = [];
  private array $last_step_ = [];
  private ?int $last_any_ = null;
  private int $bytes_ = 0;
  private string $unwritten_ = '';

  // $name: the output path without ".flv" (null with --play: stdout).
  // $split_bytes: start a new file past this size (0: never).
  // $end_ms: media time at which to stop (null: never).
  public function __construct(
    private ?string $name_,
    private ?string $metadata_,
    private int $fixwindow_,
    private int $split_bytes_,
    private ?int $end_ms_,
    private Console $log_
  ) {
  }

  // Appends the tags of one fragment file. Returns false once the end time is reached.
  public function AppendFragment(string $path, string $label): bool
  {
    $fp = @fopen($path, 'rb');
    if ($fp === false) {
      throw new HdsError("Cannot read the fragment file $path", kExitFailure);
    }
    $size = OpenFileSize($fp);
    try {
      while (($box = ReadBoxHeader($fp, $size)) !== null) {
        if ($box->type === 'mdat') {
          if ($this->out_ === null) {
            $this->Open($this->PresentFlags($fp, $box->end));
          }
          fseek($fp, $box->payload);
          if (!$this->AppendTags($fp, $box->end, $label)) {
            $this->Flush();
            return false;
          }
        }
        fseek($fp, $box->end);
      }
      $this->Flush();
      return true;
    } finally {
      fclose($fp);
    }
  }

  // Closes the output and gives the files their final names; returns them.
  public function Finish(): array
  {
    if ($this->out_ === null) {
      throw new HdsError('The fragments hold no media data', kExitFailure);
    }
    $this->Close();
    $names = [];
    foreach ($this->parts_ as $part) {
      $final = substr($part, 0, -strlen('.part'));
      if (!rename($part, $final)) {
        throw new HdsError("Cannot rename $part to $final", kExitFailure);
      }
      $names[] = $final;
    }
    return $names;
  }

  // Bytes written to the output so far, every file of a split together.
  public function BytesWritten(): int
  {
    return $this->bytes_;
  }

  // The media time of the last tag written, in milliseconds.
  public function MediaMs(): int
  {
    return $this->last_any_ ?? 0;
  }

  // Whether media tags were written, and the output took every byte so far.
  public function HasMedia(): bool
  {
    return $this->media_tags_ > 0 && !$this->failed_;
  }

  // Leaves the partial output where it is, for a later resume.
  public function Abandon(): void
  {
    if ($this->out_ !== null) {
      $this->Close();
    }
  }

  private function AppendTags($fp, int $end, string $label): bool
  {
    $skipped = 0;
    while (ftell($fp) + 11 <= $end) {
      $head = fread($fp, 11);
      $first = ord($head[0]);
      $type = $first & 0x1f;
      $length = TagLength($head);
      $time = (ord($head[7]) << 24) | (ord($head[4]) << 16) | (ord($head[5]) << 8) | ord($head[6]);
      if (ftell($fp) + $length > $end) {
        throw new HdsError("Fragment $label is damaged: a tag runs past its data", kExitFailure);
      }
      if (!IsMediaTag($first, $length)) {
        $skipped++;
        fseek($fp, min($end, ftell($fp) + $length + 4));
        continue;
      }
      if (($first & 0x20) && $type !== kTagScript) {
        throw HdsError::Protected(
          "Fragment $label is encrypted; encrypted content is not supported"
        );
      }
      $data = fread($fp, $length);
      fseek($fp, min($end, ftell($fp) + 4));  // previous tag size
      if ($this->IsRepeatedHeader($type, $data)) {
        continue;
      }
      $out_time = $this->MapTime($type, $time);
      if ($this->end_ms_ !== null && $out_time >= $this->end_ms_) {
        return false;
      }
      $this->WriteTag($type, $out_time, $data);
      $this->RememberHeader($type, $data);
      $this->media_tags_++;
    }
    if ($skipped > 0) {
      $this->log_->Debug("Fragment $label: $skipped tags that are not media left out");
    }
    return true;
  }

  // Fragments repeat the codec configuration; a copy equal to the last one
  // written for its track is left out. A changed one (an encoder restarted
  // with other settings) is kept, or the media after it would not decode.
  private function IsRepeatedHeader(int $type, string $data): bool
  {
    if (!$this->IsCodecHeader($type, $data)) {
      return false;
    }
    return $data === ($type === kTagVideo ? $this->avc_header_ : $this->aac_header_);
  }

  // Remembered once written: a part that a split starts must open with the
  // configuration of the media it carries over.
  private function RememberHeader(int $type, string $data): void
  {
    if (!$this->IsCodecHeader($type, $data)) {
      return;
    }
    if ($type === kTagVideo) {
      $this->avc_header_ = $data;
    } else {
      $this->aac_header_ = $data;
    }
  }

  // An AVC or AAC configuration record (packet type 0).
  private function IsCodecHeader(int $type, string $data): bool
  {
    if (strlen($data) < 2 || ord($data[1]) !== 0) {
      return false;
    }
    return ($type === kTagVideo && (ord($data[0]) & 0x0f) === 7) ||
           ($type === kTagAudio && (ord($data[0]) >> 4) === 10);
  }

  // Streams that start late are moved to start at 0, and a jump of more than
  // --fixwindow is closed by continuing with the stream's usual step.
  private function MapTime(int $type, int $time): int
  {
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
    if (isset($this->last_out_[$type])) {
      $this->last_step_[$type] = max(0, $out - $this->last_out_[$type]);
    }
    $this->last_out_[$type] = $out;
    $this->last_any_ = $out;
    return $out;
  }

  private function PresentFlags($fp, int $end): int
  {
    $flags = 0;
    while (ftell($fp) + 11 <= $end && $flags !== 5) {
      $head = fread($fp, 11);
      $type = ord($head[0]) & 0x1f;
      if (IsMediaTag(ord($head[0]), TagLength($head))) {
        $flags |= [kTagAudio => 4, kTagVideo => 1][$type] ?? 0;
      }
      fseek($fp, ftell($fp) + TagLength($head) + 4);
    }
    return $flags;
  }

  private function Open(int $flags): void
  {
    $this->flags_ = $flags;
    if ($this->name_ === null) {
      $this->out_ = fopen('php://stdout', 'wb');
    } else {
      $stem = $this->split_bytes_ > 0
        ? $this->name_ . '-' . (count($this->parts_) + 1)
        : $this->name_;
      $path = $stem . '.flv.part';
      // Read back too: a split moves the end of a part into the next one.
      $this->out_ = @fopen($path, 'w+b');
      if ($this->out_ === false) {
        throw new HdsError("Cannot create $path", kExitFailure);
      }
      $this->parts_[] = $path;
    }
    $this->part_size_ = 0;
    $this->cut_pos_ = null;
    $this->Write("FLV\x01" . chr($flags) . pack('N', 9) . pack('N', 0));
    if ($this->metadata_ !== null) {
      $this->WriteTag(kTagScript, 0, $this->metadata_, false);
    }
    $this->media_start_ = $this->part_size_;
  }

  private function Close(): void
  {
    $this->Flush();
    $this->CloseFile($this->out_);
    $this->out_ = null;
  }

  private function CloseFile($fp): void
  {
    if (!fclose($fp)) {
      $this->failed_ = true;
      throw new HdsError('Cannot write the output file', kExitFailure);
    }
  }

  private function WriteTag(int $type, int $time, string $data, bool $may_split = true): void
  {
    if ($may_split && $this->split_bytes_ > 0 && $this->name_ !== null) {
      $this->SplitBefore($type, $time, $data);
    }
    $length = strlen($data);
    $this->Write(chr($type) . substr(pack('N', $length), 1) . substr(pack('N', $time), 1) .
                 chr(($time >> 24) & 0xff) . "\0\0\0" . $data . pack('N', $length + 11));
  }

  // A part that would pass the size limit ends before a video keyframe, so
  // that the next part starts on one, after the codec configuration, and
  // plays without damage. The cut goes at the last keyframe of the part, and
  // what follows it moves on to the next part. With no keyframe to cut at, the
  // part runs on to the next one. Streams without video are cut at any tag.
  private function SplitBefore(int $type, int $time, string $data): void
  {
    $keyframe = ($this->flags_ & 1) === 0 ||
                ($type === kTagVideo && (ord($data[0]) >> 4) === 1 &&
                 !$this->IsCodecHeader($type, $data));
    $has_media = $this->part_size_ > $this->media_start_;
    if (!$has_media || $this->part_size_ + strlen($data) + 15 <= $this->split_bytes_) {
      if ($keyframe && $has_media) {
        [$this->cut_pos_, $this->cut_time_] = [$this->part_size_, $time];
      }
      return;
    }
    if ($keyframe) {
      $this->NextPart($time, null);
    } elseif ($this->cut_pos_ !== null) {
      $this->NextPart($this->cut_time_, $this->cut_pos_);
    }
  }

  // Starts the next part with the codec configuration, then the bytes of the
  // current part from $carry_from on, which the current part loses.
  private function NextPart(int $time, ?int $carry_from): void
  {
    $this->Flush();
    $previous = $this->out_;
    $previous_size = $this->part_size_;
    $this->Open($this->flags_);
    if ($this->avc_header_ !== null) {
      $this->WriteTag(kTagVideo, $time, $this->avc_header_, false);
    }
    if ($this->aac_header_ !== null) {
      $this->WriteTag(kTagAudio, $time, $this->aac_header_, false);
    }
    $this->media_start_ = $this->part_size_;
    // The carried bytes go straight to the file, after what the part begins with.
    $this->Flush();
    if ($carry_from !== null) {
      $length = $previous_size - $carry_from;
      $moved = fseek($previous, $carry_from) === 0
        ? stream_copy_to_stream($previous, $this->out_)
        : false;
      if ($moved !== $length || !ftruncate($previous, $carry_from)) {
        $this->failed_ = true;
        throw new HdsError('Cannot write the output file (disk full?)', kExitFailure);
      }
      $this->part_size_ += $moved;
    }
    $this->CloseFile($previous);
  }

  // Counts $bytes as written; they reach the file at the next Flush(), or
  // once a chunk has gathered.
  private function Write(string $bytes): void
  {
    $this->unwritten_ .= $bytes;
    $this->part_size_ += strlen($bytes);
    $this->bytes_ += strlen($bytes);
    if (strlen($this->unwritten_) >= kFlvWriteChunk) {
      $this->Flush();
    }
  }

  private function Flush(): void
  {
    if ($this->unwritten_ === '') {
      return;
    }
    $written = fwrite($this->out_, $this->unwritten_);
    if ($written !== strlen($this->unwritten_)) {
      $this->failed_ = true;
      $this->unwritten_ = '';
      throw new HdsError('Cannot write the output file (disk full or closed pipe?)', kExitFailure);
    }
    $this->unwritten_ = '';
  }
}
