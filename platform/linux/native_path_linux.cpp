#include "platform/ansi_text.h"
#include "platform/linux/native_path.h"

namespace platform {

std::string ToNativePath(std::string_view windows_path) {
  std::string slashed;
  slashed.reserve(windows_path.size());
  for (size_t i = 0; i < windows_path.size(); i += CharacterLength(windows_path, i)) {
    if (CharacterLength(windows_path, i) == 1 && windows_path[i] == '\\')
      slashed.push_back('/');
    else
      slashed.append(windows_path.substr(i, CharacterLength(windows_path, i)));
  }
  return AnsiToUtf8(slashed);
}

std::string FromNativePath(std::string_view native_path) {
  // UTF-8 never holds a '/' byte inside a multi-byte character, so the swap
  // is safe before the conversion.
  std::string backslashed(native_path);
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  return Utf8ToAnsi(backslashed);
}

}  // namespace platform
