#include "platform/ansi_text.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// The program's texts are code page 936 bytes on every system, as on Linux
// (where GB18030 stands in for it), not the system's ANSI code page: a
// Western Windows (code page 1252) would turn every Chinese text into '?'.
// On a Chinese Windows the two are the same, so the paths that the ANSI calls
// give read the same way.
constexpr UINT kCodePage = 936;

// The length of the UTF-8 sequence that starts at `at`, or 0 when the bytes
// there are no valid sequence.
size_t Utf8SequenceLength(std::string_view text, size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  size_t length = byte < 0x80                    ? 1
                  : byte >= 0xF0 && byte <= 0xF4 ? 4
                  : byte >= 0xE0                 ? 3
                  : byte >= 0xC2 && byte < 0xE0  ? 2
                                                 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  return length;
}

// Converts text that is known to decode in `from`; empty text when it does not.
std::wstring ToWide(UINT from, std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wide <= 0) return {};
  std::wstring out(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), wide);
  return out;
}

std::string FromWide(UINT to, const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(to, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(to, 0, wide.data(), size, out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
  // Valid runs go through the system's conversion; a byte that starts no
  // valid sequence is kept as it is.
  std::string out;
  size_t run = 0;
  for (size_t i = 0; i <= utf8.size();) {
    const size_t length = i < utf8.size() ? Utf8SequenceLength(utf8, i) : 0;
    if (length > 0) {
      i += length;
      continue;
    }
    out += FromWide(kCodePage, ToWide(CP_UTF8, utf8.substr(run, i - run)));
    if (i < utf8.size()) out.push_back(utf8[i]);
    run = ++i;
  }
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
  // Without MB_ERR_INVALID_CHARS the system puts U+FFFD (or its default
  // character) where a sequence does not decode.
  if (ansi.empty()) return {};
  const int size = static_cast<int>(ansi.size());
  const int wide = MultiByteToWideChar(kCodePage, 0, ansi.data(), size, nullptr, 0);
  if (wide <= 0) return {};
  std::wstring text(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(kCodePage, 0, ansi.data(), size, text.data(), wide);
  return FromWide(CP_UTF8, text);
}

std::optional<std::string> AnsiToUtf8Exact(std::string_view ansi) {
  if (ansi.empty()) return std::string();
  const std::wstring wide = ToWide(kCodePage, ansi);
  if (wide.empty()) return std::nullopt;
  return FromWide(CP_UTF8, wide);
}

}  // namespace platform
