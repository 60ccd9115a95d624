#include <cerrno>

#include "platform/ansi_text.h"
#include "platform/linux/ansi_escape.h"
#include "platform/linux/native_path.h"

namespace platform {

std::optional<std::string> ToNativePath(std::string_view windows_path) {
  std::string slashed;
  slashed.reserve(windows_path.size());
  for (const Character c : Characters(windows_path)) {
    if (c.Is('\\'))
      slashed.push_back('/');
    else
      slashed.append(c.bytes);
  }
  std::optional<std::string> native = AnsiToUtf8Exact(slashed);
  if (!native) errno = EILSEQ;
  return native;
}

std::string FromNativePath(std::string_view native_path) {
  // A backslash inside a native name is no separator: it travels escaped.
  // UTF-8 never holds the byte 0x5C inside a character, so the cut is safe.
  std::string ansi;
  for (size_t start = 0;;) {
    const size_t backslash = native_path.find('\\', start);
    ansi += Utf8ToAnsi(native_path.substr(start, backslash - start));
    if (backslash == std::string_view::npos) break;
    AppendEscapedByte(ansi, '\\');
    start = backslash + 1;
  }
  // No GB18030 character or escape holds the byte 0x2F, so every one is a
  // separator.
  for (char& c : ansi)
    if (c == '/') c = '\\';
  return ansi;
}

std::string WithoutTrailingSlashes(std::string native_path) {
  while (native_path.size() > 1 && native_path.back() == '/') native_path.pop_back();
  return native_path;
}

}  // namespace platform
