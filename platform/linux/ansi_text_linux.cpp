#include <iconv.h>

#include <cerrno>

#include "platform/ansi_text.h"
#include "platform/linux/ansi_escape.h"

namespace platform {
namespace {

// One iconv conversion, closed when it ends.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts `in` onto `out` up to the first sequence that does not convert
  // (or is cut off at the end); returns how many bytes of `in` it took.
  size_t Convert(std::string_view in, std::string& out) {
    if (!valid()) return 0;
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char buffer[1024];
    while (src_left > 0) {
      char* dst = buffer;
      size_t dst_left = sizeof buffer;
      const size_t rc = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buffer, dst - buffer);
      if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        break;
      }
    }
    return in.size() - src_left;
  }

 private:
  iconv_t cd_;
};

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// The length of the well-formed UTF-8 character at `at`, or 0: no overlong
// form, no surrogate, nothing above U+10FFFF, nothing cut off.
size_t Utf8Length(std::string_view text, size_t at) {
  const unsigned char c = text[at];
  if (c < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  const unsigned char second = text[at + 1];
  if (second < low || second > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    const unsigned char next = text[at + k];
    if (next < 0x80 || next > 0xBF) return 0;
  }
  return length;
}

// The length of the GB18030 unit at `at`: 4 for a lead byte, a digit, a lead
// byte and a digit (which an escape also is), else one character.
size_t AnsiUnitLength(std::string_view text, size_t at) {
  if (at + 3 < text.size() && IsLeadByte(text[at]) && text[at + 1] >= '0' && text[at + 1] <= '9' &&
      IsLeadByte(text[at + 2]) && text[at + 3] >= '0' && text[at + 3] <= '9')
    return 4;
  return CharacterLength(text, at);
}

// ANSI to UTF-8, escapes back to their bytes. A sequence that is not GB18030
// gives nullopt when strict, else U+FFFD for each of its bytes.
std::optional<std::string> Decode(std::string_view ansi, bool strict) {
  if (IsAscii(ansi)) return std::string(ansi);
  Converter to_utf8("UTF-8", "GB18030");
  std::string out;
  out.reserve(ansi.size() + ansi.size() / 2);
  size_t i = 0;
  while (i < ansi.size()) {
    size_t end = i;
    int escaped = -1;
    while (end < ansi.size()) {
      const size_t length = AnsiUnitLength(ansi, end);
      if (length == 4 && (escaped = EscapedByte(ansi.substr(end, 4))) >= 0) break;
      end += length;
    }
    while (i < end) {
      i += to_utf8.Convert(ansi.substr(i, end - i), out);
      if (i < end) {
        if (strict) return std::nullopt;
        out += "\xEF\xBF\xBD";
        ++i;
      }
    }
    if (escaped >= 0) {
      out.push_back(static_cast<char>(escaped));
      i += 4;
    }
  }
  return out;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  Converter to_ansi("GB18030", "UTF-8");
  std::string out;
  out.reserve(utf8.size() + 8);
  size_t i = 0;
  while (i < utf8.size()) {
    size_t end = i;
    while (end < utf8.size() && Utf8Length(utf8, end) != 0) end += Utf8Length(utf8, end);
    while (i < end) {
      i += to_ansi.Convert(utf8.substr(i, end - i), out);
      // A character that the converter refuses travels escaped, byte by byte.
      if (i < end)
        for (size_t n = Utf8Length(utf8, i); n > 0; --n) AppendEscapedByte(out, utf8[i++]);
    }
    if (i < utf8.size()) AppendEscapedByte(out, utf8[i++]);  // not UTF-8
  }
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) { return *Decode(ansi, /*strict=*/false); }

std::optional<std::string> AnsiToUtf8Exact(std::string_view ansi) {
  return Decode(ansi, /*strict=*/true);
}

}  // namespace platform
