<?php

// The bootstrap box (abst) and the segment and fragment run tables inside it.
declare(strict_types=1);

// Reads big-endian fields from a string; every read is checked against the
// end so that a truncated or hostile box fails cleanly.
final class ByteReader
{
  public function __construct(
    private string $data_,
    private int $pos_ = 0,
    private ?int $end_ = null
  ) {
    $this->end_ ??= strlen($data_);
  }

  public function Pos(): int
  {
    return $this->pos_;
  }
  public function End(): int
  {
    return $this->end_;
  }
  public function Remaining(): int
  {
    return $this->end_ - $this->pos_;
  }

  public function Bytes(int $n): string
  {
    if ($n < 0 || $n > $this->Remaining()) {
      throw new HdsError('The bootstrap is damaged', kExitFailure);
    }
    $s = substr($this->data_, $this->pos_, $n);
    $this->pos_ += $n;
    return $s;
  }

  public function U8(): int
  {
    return ord($this->Bytes(1));
  }
  public function U32(): int
  {
    return unpack('N', $this->Bytes(4))[1];
  }
  public function U64(): int
  {
    return unpack('J', $this->Bytes(8))[1];
  }

  public function CString(): string
  {
    $zero = strpos($this->data_, "\0", $this->pos_);
    if ($zero === false || $zero >= $this->end_) {
      throw new HdsError('The bootstrap is damaged', kExitFailure);
    }
    $s = substr($this->data_, $this->pos_, $zero - $this->pos_);
    $this->pos_ = $zero + 1;
    return $s;
  }

  // Reads the header of the next box and moves past the box.
  public function NextBox(): BoxHeader
  {
    $start = $this->pos_;
    $box = BoxHeader::Parse(
      substr($this->data_, $start, min(BoxHeader::kMaxBytes, $this->Remaining())),
      $start,
      $this->end_
    );
    if ($box === null) {
      throw new HdsError('The bootstrap is damaged', kExitFailure);
    }
    if (!$box->Fits()) {
      throw new HdsError("The bootstrap box '{$box->type}' is damaged", kExitFailure);
    }
    $this->pos_ = $box->end;
    return $box;
  }

  // A reader over the payload of a box that NextBox() read.
  public function Inside(BoxHeader $box): ByteReader
  {
    return new ByteReader($this->data_, $box->payload, $box->end);
  }

  // Skips a count byte and that many strings (server, quality and modifier tables).
  public function SkipStrings(): void
  {
    for ($n = $this->U8(); $n > 0; $n--) {
      $this->CString();
    }
  }
}

// An entry of the segment run table: segments from $first on hold $fragments
// fragments each, up to the next entry's first segment.
final class SegmentRun
{
  public function __construct(public readonly int $first, public readonly int $fragments)
  {
  }
}

// An entry of the fragment run table: fragments from $first on start at
// $timestamp and last $duration each. A duration of 0 marks a discontinuity,
// whose kind is $discontinuity (-1 for the other entries).
final class FragmentRun
{
  public function __construct(
    public readonly int $first,
    public readonly int $timestamp,
    public readonly int $duration,
    public readonly int $discontinuity
  ) {
  }

  public function IsMarker(): bool
  {
    return $this->duration === 0;
  }
}

// The kinds of discontinuity that a marker of the fragment runs gives.
const kEndOfPresentation = 0;
const kNumberingDiscontinuity = 1;
const kTimestampDiscontinuity = 2;
const kBothDiscontinuities = 3;

const kLiveFragmentsPerSegment = 0xFFFFFFFF;
const kMaxFragmentNumber = 0xFFFFFFFF;

final class Bootstrap
{
  public bool $live = false;
  public bool $update = false;
  public int $timescale = 1000;
  public int $current_time = 0;
  /** @var SegmentRun[] */
  public array $segment_runs = [];
  public int $fragment_timescale = 1000;
  /** @var FragmentRun[] */
  public array $fragment_runs = [];
  private ?array $gaps_ = null;

  public static function Parse(string $data): Bootstrap
  {
    $top = new ByteReader($data);
    while ($top->Remaining() >= 8) {
      $box = $top->NextBox();
      if ($box->type === 'abst') {
        return self::ParseAbst($top->Inside($box));
      }
    }
    throw new HdsError('The bootstrap holds no abst box', kExitFailure);
  }

  private static function ParseAbst(ByteReader $r): Bootstrap
  {
    $b = new Bootstrap();
    $r->U32();  // version and flags
    $r->U32();  // bootstrap info version
    $bits = $r->U8();
    $b->live = ($bits & 0x20) !== 0;
    $b->update = ($bits & 0x10) !== 0;
    $b->timescale = $r->U32() ?: 1000;
    $b->current_time = $r->U64();
    $r->U64();  // SMPTE offset
    $r->CString();  // movie identifier
    $r->SkipStrings();  // servers
    $r->SkipStrings();  // qualities
    $r->CString();  // DRM data
    $r->CString();  // metadata
    for ($n = $r->U8(); $n > 0; $n--) {
      $box = $r->NextBox();
      if ($box->type === 'asrt' && !$b->segment_runs) {
        $b->segment_runs = self::ParseAsrt($r->Inside($box));
      }
    }
    for ($n = $r->U8(); $n > 0; $n--) {
      $box = $r->NextBox();
      if ($box->type === 'afrt' && !$b->fragment_runs) {
        self::ParseAfrt($r->Inside($box), $b);
      }
    }
    return $b;
  }

  private static function ParseAsrt(ByteReader $r): array
  {
    $r->U32();
    $r->SkipStrings();
    $runs = [];
    for ($n = $r->U32(); $n > 0; $n--) {
      $run = new SegmentRun($r->U32(), $r->U32());
      if ($runs && $run->first < end($runs)->first) {
        throw new HdsError('The bootstrap is damaged: its segment runs are out of order');
      }
      $runs[] = $run;
    }
    return $runs;
  }

  private static function ParseAfrt(ByteReader $r, Bootstrap $b): void
  {
    $r->U32();
    $b->fragment_timescale = $r->U32() ?: 1000;
    $r->SkipStrings();
    for ($n = $r->U32(); $n > 0; $n--) {
      $first = $r->U32();
      $time = $r->U64();
      $duration = $r->U32();
      // A zero duration marks a discontinuity; its kind follows in one byte.
      $kind = $duration === 0 ? $r->U8() : -1;
      $b->fragment_runs[] = new FragmentRun($first, $time, $duration, $kind);
    }
  }

  // The number of the first fragment: that of the first run of fragments.
  // Markers (a zero duration) are no fragments, whatever number they hold.
  public function FirstFragment(): int
  {
    foreach ($this->fragment_runs as $run) {
      if (!$run->IsMarker() && $run->first > 0) {
        return $run->first;
      }
    }
    return 1;
  }

  // Whether a marker says that the presentation has ended.
  public function HasEnded(): bool
  {
    foreach ($this->fragment_runs as $run) {
      if ($run->IsMarker() && $run->discontinuity === kEndOfPresentation) {
        return true;
      }
    }
    return false;
  }

  // The last fragment by the end-of-presentation marker, when the marker
  // numbers it: it holds the number just past the end. Packagers also write
  // 0 there, or a number that is no later than the run before it; then the
  // other counts say where the stream ends.
  private function EndBound(): ?int
  {
    $run_first = null;
    foreach ($this->fragment_runs as $run) {
      if (!$run->IsMarker()) {
        $run_first = $run->first;
      } elseif ($run->discontinuity === kEndOfPresentation) {
        return $run_first !== null && $run->first > $run_first ? $run->first - 1 : null;
      }
    }
    return null;
  }

  // The last fragment that is available now: counted from the segment runs for
  // a finished stream, and from the fragment runs and the current time for a
  // live one (whose segment runs say 0xFFFFFFFF fragments per segment).
  public function LastFragment(): int
  {
    $last = $this->LastBySegments() ?? $this->LastByTime();
    $end = $this->EndBound();
    // Fragment numbers are 32-bit fields: a count beyond them can only be a
    // claim, and the download stops at the first fragment that is missing.
    return min($end === null ? $last : min($last, $end), kMaxFragmentNumber);
  }

  // The first fragment numbered $n or later: numbers that a numbering
  // discontinuity skips have no fragment.
  public function FragmentFrom(int $n): int
  {
    foreach ($this->Gaps() as [$from, $to]) {
      if ($n >= $from && $n <= $to) {
        $n = $to + 1;
      }
    }
    return $n;
  }

  // The fragments numbered $first to $last, without those of the gaps.
  public function CountFragments(int $first, int $last): int
  {
    $count = max(0, $last - $first + 1);
    foreach ($this->Gaps() as [$from, $to]) {
      $count -= max(0, min($to, $last) - max($from, $first) + 1);
    }
    return max(0, $count);
  }

  // The numbers without a fragment, as [from, to] in order: a numbering
  // discontinuity marker holds the first number that the run before it does
  // not reach, and the run after it the number where the fragments resume.
  private function Gaps(): array
  {
    if ($this->gaps_ !== null) {
      return $this->gaps_;
    }
    $gaps = [];
    $run_first = null;
    $skip_from = null;
    foreach ($this->fragment_runs as $run) {
      if ($run->IsMarker()) {
        $numbering = $run->discontinuity === kNumberingDiscontinuity
                     || $run->discontinuity === kBothDiscontinuities;
        if ($numbering && $run_first !== null && $run->first > $run_first) {
          $skip_from = $run->first;
        }
        continue;
      }
      if ($skip_from !== null && $run->first > $skip_from) {
        $gaps[] = [$skip_from, $run->first - 1];
      }
      $skip_from = null;
      $run_first = $run->first;
    }
    usort($gaps, fn($a, $b) => $a[0] <=> $b[0]);
    return $this->gaps_ = $gaps;
  }

  private function LastBySegments(): ?int
  {
    if ($this->live || !$this->segment_runs) {
      return null;
    }
    $total = $this->SegmentFragments();
    return $total === null ? null : CheckedSum($this->SegmentOrigin(), $total, -1);
  }

  // The fragments that the segment runs count, or null for a live count.
  private function SegmentFragments(): ?int
  {
    $total = 0;
    foreach ($this->segment_runs as $i => $run) {
      [$segment, $per_segment] = [$run->first, $run->fragments];
      if ($per_segment === kLiveFragmentsPerSegment) {
        return null;
      }
      // The last run stands for one segment.
      $next = ($this->segment_runs[$i + 1] ?? null)?->first ?? $segment + 1;
      $total = CheckedSum($total, CheckedProduct(max(0, $next - $segment), $per_segment));
    }
    return $total;
  }

  // The fragment number that the segment runs count from. They count the whole
  // presentation from fragment 1, while the fragment runs of a sliding window
  // list only its last fragments. Segment runs that count fewer fragments than
  // the first listed number can only count the listed ones, from there.
  private function SegmentOrigin(): int
  {
    $listed = $this->FirstFragment();
    $total = $this->SegmentFragments();
    return $total === null || $total >= $listed ? 1 : $listed;
  }

  private function LastByTime(): int
  {
    if ($this->current_time < 0) {
      throw self::OutOfRange('current time');
    }
    $now = intdiv(CheckedProduct($this->current_time, $this->fragment_timescale), $this->timescale);
    for ($i = count($this->fragment_runs) - 1; $i >= 0; $i--) {
      $run = $this->fragment_runs[$i];
      [$first, $time, $duration] = [$run->first, $run->timestamp, $run->duration];
      if ($duration === 0) {
        continue;
      }
      if ($time < 0) {
        throw self::OutOfRange('fragment timestamp');
      }
      return CheckedSum($first, max(0, intdiv($now - $time, $duration)), -1);
    }
    return $this->FirstFragment() - 1;
  }

  // 64-bit fields (unsigned in the box) at 2^63 or more read as negative numbers.
  private static function OutOfRange(string $field): HdsError
  {
    return new HdsError("The bootstrap is damaged: its $field is out of range", kExitFailure);
  }

  // Seconds between two fragments, for pacing the polls of a live stream.
  public function FragmentSeconds(): float
  {
    for ($i = count($this->fragment_runs) - 1; $i >= 0; $i--) {
      $duration = $this->fragment_runs[$i]->duration;
      if ($duration > 0) {
        return $duration / $this->fragment_timescale;
      }
    }
    return 4.0;
  }

  public function SegmentOf(int $fragment): int
  {
    $index = $fragment - $this->SegmentOrigin();
    foreach ($this->segment_runs as $i => $run) {
      [$segment, $per_segment] = [$run->first, $run->fragments];
      $next = ($this->segment_runs[$i + 1] ?? null)?->first;
      if ($per_segment === kLiveFragmentsPerSegment || $per_segment === 0 || $next === null) {
        return CheckedSum($segment, $per_segment > 0 && $per_segment !== kLiveFragmentsPerSegment
                                        ? intdiv(max(0, $index), $per_segment) : 0);
      }
      $span = CheckedProduct(max(0, $next - $segment), $per_segment);
      if ($index < $span) {
        return $segment + intdiv(max(0, $index), $per_segment);
      }
      $index -= $span;
    }
    return 1;
  }
}

// Sums and products of bootstrap numbers. PHP turns an integer that overflows
// into a float; a bootstrap that gets there is damaged, not a type error.
function CheckedSum(int ...$terms): int
{
  $sum = array_sum($terms);
  if (!is_int($sum)) {
    throw new HdsError('The bootstrap is damaged: its fragment numbers overflow', kExitFailure);
  }
  return $sum;
}

function CheckedProduct(int $a, int $b): int
{
  $product = $a * $b;
  if (!is_int($product)) {
    throw new HdsError('The bootstrap is damaged: its fragment counts overflow', kExitFailure);
  }
  return $product;
}
