#include "app/flv_whole_length.h"

#include <optional>

#include "util/file_read.h"

namespace {

constexpr std::int64_t kHeaderSize = 9;
constexpr std::int64_t kTagHeaderSize = 11;
constexpr std::int64_t kTagSizeField = 4;
// The file is read in pieces of this size, not whole: a recording may be
// many gigabytes.
constexpr std::size_t kPiece = 1 << 20;

// Reads the file piece by piece and hands out the few bytes asked for.
class PieceReader {
 public:
  explicit PieceReader(const std::string& path) : path_(path) {}

  // `count` bytes from `offset`, as a big-endian number; nullopt when they
  // cannot be read.
  std::optional<std::uint32_t> Number(std::int64_t offset, std::size_t count) {
    if (offset < start_ || offset + static_cast<std::int64_t>(count) >
                               start_ + static_cast<std::int64_t>(piece_.size())) {
      const std::optional<std::string> piece = ReadFilePart(path_, offset, kPiece);
      if (!piece || piece->size() < count) return std::nullopt;
      piece_ = *piece;
      start_ = offset;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
      value = value << 8 | static_cast<unsigned char>(piece_[offset - start_ + i]);
    return value;
  }

 private:
  const std::string path_;
  std::string piece_;
  std::int64_t start_ = 0;
};

}  // namespace

std::int64_t WholeFlvLength(const std::string& path, std::int64_t size) {
  PieceReader reader(path);
  const std::optional<std::uint32_t> signature = reader.Number(0, 3);
  const std::optional<std::uint32_t> data_offset = reader.Number(5, 4);
  if (!signature || *signature != 0x464C56 /* "FLV" */ || !data_offset ||
      *data_offset < kHeaderSize)
    return 0;
  std::int64_t whole = std::int64_t{*data_offset} + kTagSizeField;
  if (whole > size) return 0;
  for (;;) {
    if (whole + kTagHeaderSize + kTagSizeField > size) break;
    const std::optional<std::uint32_t> data_size = reader.Number(whole + 1, 3);
    if (!data_size) break;
    const std::int64_t tag_end = whole + kTagHeaderSize + *data_size;
    if (tag_end + kTagSizeField > size) break;
    const std::optional<std::uint32_t> previous = reader.Number(tag_end, 4);
    if (!previous || *previous != kTagHeaderSize + *data_size) break;
    whole = tag_end + kTagSizeField;
  }
  return whole;
}
