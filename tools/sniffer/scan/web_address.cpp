/*
 * Parses addresses as they are written in pages into WebAddress parts, and resolves relative ones
 * against a base following RFC 3986. ParseWebAddress peels the text from the outside in: first the
 * scheme, then the fragment, then the query, then the authority after "//", and what remains is
 * the path. Encoded percent-encodes each piece, and ParseAuthority lowers the host.
 * ResolveReference combines two parsed addresses, using RemoveDotSegments and MergePaths for the
 * path.
 */
#include "web_address.h"

#include <vector>

#include "text_unescape.h"
#include "utf8_text.h"

namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The scheme's length when text starts with one and its ':'; 0 otherwise.
std::size_t SchemeLength(std::string_view text) {
  if (text.empty() || !IsAlpha(text[0])) return 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') return i;
    if (!(IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.')) return 0;
  }
  return 0;
}

// Encodes what an address cannot hold as it stands.
std::string Encoded(std::string_view text) {
  // A '%' stays only before two hex digits, so "%41" is kept but "%zz" becomes "%25zz". Each byte
  // of a non-ASCII character is encoded on its own, so C3 A9 becomes "%C3%A9", and a space becomes
  // "%20".
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool percent_ok = c == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
                            HexDigitValue(text[i + 2]) >= 0;
    const bool plain = c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\' &&
                       c != '^' && c != '`' && c != '{' && c != '|' && c != '}' &&
                       (c != '%' || percent_ok);
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool IsHostChar(char c) {
  return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Splits "user@host:port" into the address; false when the host or port is
// not one.
bool ParseAuthority(std::string_view authority, WebAddress& address) {
  // The last '@' does the split, so an '@' inside the user info stays with it.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    address.user_info = Encoded(authority.substr(0, at));
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  // A bracketed IPv6 host keeps its brackets, and only hex digits, ':' and '.' may stand between
  // them. Because authority starts with '[', close is at least 1 and the host is at least two
  // bytes long.
  if (!authority.empty() && authority[0] == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      port = rest.substr(1);
    }
    for (char c : host.substr(1, host.size() - 2))
      if (!(HexDigitValue(c) >= 0 || c == ':' || c == '.')) return false;
  } else {
    // Outside brackets, the port follows the last ':'. "host:" gives an empty port, which is
    // accepted.
    if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
    }
    for (char c : host)
      if (!IsHostChar(c)) return false;
  }
  // The length check keeps std::stoi within int range before the 65535 limit is tested.
  if (port.size() > 5) return false;
  for (char c : port)
    if (!IsDigit(c)) return false;
  if (!port.empty() && std::stoi(std::string(port)) > 65535) return false;
  address.host = Encoded(AsciiLowered(host));
  address.port = std::string(port);
  return true;
}

// RFC 3986 section 5.2.4.
std::string RemoveDotSegments(std::string_view path) {
  // Example: "/a/b/.." keeps [a] and ends in a folder, giving "/a/". "/a/b/../c/./" keeps [a, c,
  // ""] because of the trailing empty segment, giving "/a/c/". A ".." at the root pops nothing, so
  // "/../x" gives "/x".
  std::vector<std::string_view> kept;
  const bool absolute = !path.empty() && path[0] == '/';
  std::string_view rest = absolute ? path.substr(1) : path;
  bool ends_in_folder = false;
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    const bool last = slash == std::string_view::npos;
    if (segment == ".") {
      ends_in_folder = last;
    } else if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
      ends_in_folder = last;
    } else {
      kept.push_back(segment);
      ends_in_folder = false;
    }
    if (last) break;
    rest.remove_prefix(slash + 1);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  // The check on an empty last segment avoids a doubled slash, as in "/a//.", where the kept empty
  // segment already supplies the slash.
  if (ends_in_folder && !kept.empty() && !kept.back().empty()) out += '/';
  return out;
}

std::string MergePaths(const WebAddress& base, std::string_view reference) {
  if (base.has_authority && base.path.empty()) return "/" + std::string(reference);
  const std::size_t slash = base.path.rfind('/');
  if (slash == std::string::npos) return std::string(reference);
  return base.path.substr(0, slash + 1) + std::string(reference);
}

}  // namespace

bool WebAddress::IsWeb() const { return (scheme == "http" || scheme == "https") && !host.empty(); }

std::string WebAddress::ToString() const {
  std::string out;
  if (!scheme.empty()) out += scheme + ":";
  if (has_authority) {
    out += "//";
    if (!user_info.empty()) out += user_info + "@";
    out += host;
    if (!port.empty()) out += ":" + port;
  }
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

std::optional<WebAddress> ParseWebAddress(std::string_view text) {
  WebAddress address;
  if (const std::size_t length = SchemeLength(text); length > 0) {
    address.scheme = AsciiLowered(text.substr(0, length));
    text.remove_prefix(length + 1);
  }
  // The fragment is cut off before the query is looked for, so a '?' inside the fragment stays
  // part of it.
  if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
    address.fragment = Encoded(text.substr(hash + 1));
    text = text.substr(0, hash);
  }
  if (const std::size_t question = text.find('?'); question != std::string_view::npos) {
    address.query = Encoded(text.substr(question + 1));
    text = text.substr(0, question);
  }
  if (text.substr(0, 2) == "//") {
    address.has_authority = true;
    text.remove_prefix(2);
    const std::size_t slash = text.find('/');
    // The authority ends at the first '/' after "//". If the authority is rejected, the whole text
    // is not an address.
    if (!ParseAuthority(text.substr(0, slash), address)) return std::nullopt;
    text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
  }
  address.path = Encoded(text);
  return address;
}

WebAddress ResolveReference(const WebAddress& base, const WebAddress& reference) {
  if (!reference.scheme.empty()) {
    WebAddress target = reference;
    target.path = RemoveDotSegments(reference.path);
    return target;
  }
  WebAddress target;
  target.scheme = base.scheme;
  target.fragment = reference.fragment;
  if (reference.has_authority) {
    target.has_authority = true;
    target.user_info = reference.user_info;
    target.host = reference.host;
    target.port = reference.port;
    target.path = RemoveDotSegments(reference.path);
    target.query = reference.query;
    return target;
  }
  target.has_authority = base.has_authority;
  target.user_info = base.user_info;
  target.host = base.host;
  target.port = base.port;
  if (reference.path.empty()) {
    target.path = base.path;
    target.query = reference.query ? reference.query : base.query;
    return target;
  }
  target.path = RemoveDotSegments(reference.path[0] == '/' ? std::string_view(reference.path)
                                                           : MergePaths(base, reference.path));
  target.query = reference.query;
  return target;
}
