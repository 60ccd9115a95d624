#include "util/ansi_scan.h"

#include "platform/ansi_text.h"

namespace util {
namespace {

bool IsSpace(std::string_view character) { return character == " " || character == "\xA1\xA1"; }

}  // namespace

size_t CharacterLength(std::string_view text, size_t at) {
  return platform::CharacterLength(text, at);
}

bool IsLeadByte(char byte) { return platform::IsLeadByte(byte); }

char FoldAscii(char c) { return platform::FoldAscii(c); }

std::string TrimSpaces(std::string_view text) {
  // Walked on character boundaries from the left, so a trailing A1 A1 is
  // never mistaken inside another character.
  size_t begin = text.size();
  size_t end = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = CharacterLength(text, i);
    if (!IsSpace(text.substr(i, length))) {
      if (begin == text.size()) begin = i;
      end = i + length;
    }
    i += length;
  }
  return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

bool EndsWithBackslash(std::string_view path) {
  size_t last = 0;
  for (size_t i = 0; i < path.size(); i += CharacterLength(path, i)) last = i;
  return !path.empty() && path.substr(last) == "\\";
}

std::string WithBackslash(std::string_view path) {
  std::string result(path);
  if (!EndsWithBackslash(path)) result.push_back('\\');
  return result;
}

std::vector<std::string> SplitAtBackslashes(std::string_view path) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < path.size();) {
    const size_t length = CharacterLength(path, i);
    if (length == 1 && path[i] == '\\')
      parts.emplace_back();
    else
      parts.back().append(path.substr(i, length));
    i += length;
  }
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  return parts;
}

}  // namespace util
