/*
 * Reads the picture size from an H.264 sequence parameter set. Rbsp strips the header byte and
 * emulation prevention bytes, then a BitReader walks the SPS fields in their fixed order, reading
 * those that decide the size and skipping the rest, including scaling lists. Any read past the end
 * is caught by a single failed() check after the last field. The coded size in macroblocks is then
 * reduced by the cropping window, scaled to the chroma format and field coding.
 */
#include "media/h264_sps.h"

#include <vector>

namespace media {
namespace {

// Exp-Golomb and fixed-width fields of an RBSP. Reading past the end sets
// failed() and yields zeros, so that one check at the end covers every read.
class BitReader {
 public:
  explicit BitReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  // Most significant bit first; count is at most 32.
  std::uint32_t Bits(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 1 | Bit();
    return value;
  }

  std::uint32_t Bit() {
    if (at_ >= bytes_.size() * 8) {
      failed_ = true;
      return 0;
    }
    std::uint32_t bit = bytes_[at_ / 8] >> (7 - at_ % 8) & 1;
    ++at_;
    return bit;
  }

  // ue(v): leading zeros give the length of the suffix; bits 00111 have two zeros and suffix 3, so
  // 3 + 3 = 6.
  std::uint32_t Unsigned() {
    int zeros = 0;
    while (Bit() == 0) {
      // More than 31 zeros would overflow the shift, so such a code fails.
      if (failed_ || ++zeros > 31) {
        failed_ = true;
        return 0;
      }
    }
    return ((1u << zeros) - 1) + Bits(zeros);
  }

  std::int32_t Signed() {
    std::uint32_t code = Unsigned();
    // Codes 1, 2, 3, 4 map to 1, -1, 2, -2.
    auto magnitude = static_cast<std::int32_t>((code + 1) / 2);
    return code & 1 ? magnitude : -magnitude;
  }

  bool failed() const { return failed_; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

// The NAL unit's payload without its header byte and with every emulation
// prevention byte (the 03 of 00 00 03) taken out.
std::vector<std::uint8_t> Rbsp(const std::uint8_t* nal, std::size_t size) {
  std::vector<std::uint8_t> rbsp;
  rbsp.reserve(size);
  int zeros = 0;
  // Starting at 1 skips the NAL header byte.
  for (std::size_t i = 1; i < size; ++i) {
    // In 00 00 03 01 the 03 is dropped, giving 00 00 01; the zero count restarts after it.
    if (zeros >= 2 && nal[i] == 3) {
      zeros = 0;
      continue;
    }
    zeros = nal[i] == 0 ? zeros + 1 : 0;
    rbsp.push_back(nal[i]);
  }
  return rbsp;
}

// Values are read only to move past them; once next becomes 0 the list repeats its last value and
// no more deltas are read.
void SkipScalingList(BitReader& bits, int size) {
  std::int32_t last = 8;
  std::int32_t next = 8;
  for (int i = 0; i < size && !bits.failed(); ++i) {
    if (next != 0) next = (last + bits.Signed() + 256) % 256;
    last = next == 0 ? last : next;
  }
}

// Profiles whose SPS carries chroma_format_idc, bit depths and scaling matrices.
bool HasChromaFormat(std::uint32_t profile) {
  switch (profile) {
    case 100:
    case 110:
    case 122:
    case 244:
    case 44:
    case 83:
    case 86:
    case 118:
    case 128:
    case 138:
    case 139:
    case 134:
    case 135:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<SpsPictureSize> ParseSpsPictureSize(const std::uint8_t* nal, std::size_t size) {
  // At least the header and the profile, constraint and level bytes; type 7 is an SPS.
  if (size < 4 || (nal[0] & 0x1f) != 7) return std::nullopt;
  std::vector<std::uint8_t> rbsp = Rbsp(nal, size);
  BitReader bits(rbsp);
  std::uint32_t profile = bits.Bits(8);
  bits.Bits(16);    // constraint flags and level
  bits.Unsigned();  // seq_parameter_set_id
  std::uint32_t chroma_format = 1;
  bool separate_colour_planes = false;
  if (HasChromaFormat(profile)) {
    chroma_format = bits.Unsigned();
    if (chroma_format > 3) return std::nullopt;
    if (chroma_format == 3) separate_colour_planes = bits.Bit();
    bits.Unsigned();   // bit_depth_luma_minus8
    bits.Unsigned();   // bit_depth_chroma_minus8
    bits.Bit();        // qpprime_y_zero_transform_bypass_flag
    if (bits.Bit()) {  // seq_scaling_matrix_present_flag
      // 4:4:4 has twelve lists; the first six are 4x4 (16 values), the rest 8x8 (64).
      int lists = chroma_format == 3 ? 12 : 8;
      for (int i = 0; i < lists; ++i) {
        if (bits.Bit()) SkipScalingList(bits, i < 6 ? 16 : 64);
      }
    }
  }
  bits.Unsigned();  // log2_max_frame_num_minus4
  std::uint32_t poc_type = bits.Unsigned();
  if (poc_type == 0) {
    bits.Unsigned();  // log2_max_pic_order_cnt_lsb_minus4
  } else if (poc_type == 1) {
    bits.Bit();
    bits.Signed();
    bits.Signed();
    std::uint32_t cycle = bits.Unsigned();
    if (cycle > 255) return std::nullopt;
    for (std::uint32_t i = 0; i < cycle; ++i) bits.Signed();
  } else if (poc_type != 2) {
    return std::nullopt;
  }
  bits.Unsigned();  // max_num_ref_frames
  bits.Bit();       // gaps_in_frame_num_value_allowed_flag
  // Width counts macroblocks; height counts map units, which are field macroblocks when
  // frame_mbs_only is false.
  std::uint32_t width_mbs = bits.Unsigned() + 1;
  std::uint32_t height_map_units = bits.Unsigned() + 1;
  bool frame_mbs_only = bits.Bit();
  if (!frame_mbs_only) bits.Bit();  // mb_adaptive_frame_field_flag
  bits.Bit();                       // direct_8x8_inference_flag
  std::uint32_t crop[4] = {0, 0, 0, 0};
  if (bits.Bit()) {
    for (std::uint32_t& side : crop) side = bits.Unsigned();
  }
  // The 1024 bounds keep width_mbs * 16 and the doubled height far from overflow.
  if (bits.failed() || width_mbs > 1024 || height_map_units > 1024) return std::nullopt;

  // Cropping counts in chroma samples (and in field pairs for interlaced
  // pictures), as 7.4.2.1.1 gives CropUnitX and CropUnitY.
  std::uint32_t array_type = separate_colour_planes ? 0 : chroma_format;
  // For 4:2:0 frames both units are 2: 120x68 macroblocks give 1920x1088, and a bottom crop of 4
  // removes 8 rows, giving 1080.
  std::uint32_t unit_x = array_type == 0 ? 1 : (array_type == 3 ? 1 : 2);
  std::uint32_t unit_y = (array_type == 1 ? 2 : 1) * (frame_mbs_only ? 1 : 2);
  SpsPictureSize picture;
  picture.width = width_mbs * 16;
  picture.height = height_map_units * 16 * (frame_mbs_only ? 1 : 2);
  std::uint32_t crop_x = (crop[0] + crop[1]) * unit_x;
  std::uint32_t crop_y = (crop[2] + crop[3]) * unit_y;
  if (crop_x >= picture.width || crop_y >= picture.height) return std::nullopt;
  picture.width -= crop_x;
  picture.height -= crop_y;
  return picture;
}

}  // namespace media
