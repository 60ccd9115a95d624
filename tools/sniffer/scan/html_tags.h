#pragma once

#include <cstddef>
#include <string_view>

// The few pieces of HTML that the manifest search reads, found without a
// parser: tags are looked at with a bound, so a page full of unclosed tags
// costs time in proportion to its length. Names compare without regard to
// ASCII case.

// Where an attribute's value lies in the text: `value` without its quotes,
// `quoted` with them (the same when it was bare), `end` just past it.
struct AttributeValue {
  std::size_t start = 0, length = 0;
  std::size_t quoted_start = 0, quoted_length = 0;
  std::size_t end = 0;
  bool quoted = false;
};

// The first tag at or after `from` named one of `names` ("<name" followed by
// no letter, digit or '_'), whose attributes (up to 4096 bytes, no '<' or
// '>' among them) hold `attribute` = value (quoted, or bare when
// `bare_allowed`). Returns whether one was found.
bool FindTagAttribute(std::string_view text, std::size_t from,
                      std::initializer_list<std::string_view> names, std::string_view attribute,
                      bool bare_allowed, AttributeValue* found);

// `name` = value at text[pos] (name, optional ASCII space, '=', optional
// space, then a quoted value, or a bare one when `bare_allowed`), with no
// letter, digit or '_' just before pos.
bool AttributeAt(std::string_view text, std::size_t pos, std::string_view name, bool bare_allowed,
                 AttributeValue* found);

// The first `name` = "value" or 'value' in text after a word boundary,
// anywhere at or after `from`.
bool FindAttribute(std::string_view text, std::size_t from, std::string_view name,
                   AttributeValue* found);
