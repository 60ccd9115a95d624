/*
 * Finds attribute values in HTML by scanning the text instead of parsing it. AttributeAt matches
 * one name = value at a given position. FindTagAttribute finds tags with one of several names and
 * tries AttributeAt at every byte of their attribute area. FindAttribute tries AttributeAt at
 * every occurrence of the name anywhere. All of them report offsets into the searched text through
 * AttributeValue.
 */
#include "html_tags.h"

#include "utf8_text.h"

namespace {

// Attributes looked at after a tag's name, as browsers stop somewhere too.
constexpr std::size_t kMaxTagAttributes = 4096;

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool WordStartsAt(std::string_view text, std::size_t pos) {
  return pos == 0 || !IsWordChar(text[pos - 1]);
}

bool WordEndsAt(std::string_view text, std::size_t pos) {
  return pos >= text.size() || !IsWordChar(text[pos]);
}

}  // namespace

bool AttributeAt(std::string_view text, std::size_t pos, std::string_view name, bool bare_allowed,
                 AttributeValue* found) {
  if (!WordStartsAt(text, pos) || !HasAtIgnoringAsciiCase(text, pos, name)) return false;
  std::size_t p = pos + name.size();
  while (p < text.size() && IsAsciiSpace(text[p])) ++p;
  if (p >= text.size() || text[p] != '=') return false;
  ++p;
  while (p < text.size() && IsAsciiSpace(text[p])) ++p;
  if (p >= text.size()) return false;
  // A quoted value ends at the next matching quote, even beyond '>'. For `src = "a.js"` at pos 0
  // this gives start 7, length 4, quoted_start 6, quoted_length 6 and end 12.
  if (text[p] == '"' || text[p] == '\'') {
    const std::size_t close = text.find(text[p], p + 1);
    if (close == std::string_view::npos) return false;
    *found = {p + 1, close - p - 1, p, close + 1 - p, close + 1, true};
    return true;
  }
  if (!bare_allowed) return false;
  std::size_t end = p;
  while (end < text.size() && !IsAsciiSpace(text[end]) && text[end] != '>') ++end;
  if (end == p) return false;
  *found = {p, end - p, p, end - p, end, false};
  return true;
}

bool FindTagAttribute(std::string_view text, std::size_t from,
                      std::initializer_list<std::string_view> names, std::string_view attribute,
                      bool bare_allowed, AttributeValue* found) {
  for (std::size_t open = text.find('<', from); open != std::string_view::npos;
       open = text.find('<', open + 1)) {
    std::size_t name_end = 0;
    for (std::string_view name : names) {
      if (HasAtIgnoringAsciiCase(text, open + 1, name) &&
          WordEndsAt(text, open + 1 + name.size())) {
        name_end = open + 1 + name.size();
        break;
      }
    }
    // A matching name always puts name_end at open + 2 or later, so 0 means no name matched.
    if (name_end == 0) continue;
    // The area ends at the next '<' or '>' or 4096 bytes past the name, which bounds the work done
    // for each '<'. Every position in it is tried, so a match may also lie inside another
    // attribute's quoted value.
    const std::size_t limit = std::min(text.size(), name_end + kMaxTagAttributes + 1);
    for (std::size_t p = name_end; p < limit && text[p] != '<' && text[p] != '>'; ++p)
      if (AttributeAt(text, p, attribute, bare_allowed, found)) return true;
  }
  return false;
}

bool FindAttribute(std::string_view text, std::size_t from, std::string_view name,
                   AttributeValue* found) {
  // Bare values are never accepted here.
  for (std::size_t at = FindIgnoringAsciiCase(text, name, from); at != std::string_view::npos;
       at = FindIgnoringAsciiCase(text, name, at + 1))
    if (AttributeAt(text, at, name, false, found)) return true;
  return false;
}
