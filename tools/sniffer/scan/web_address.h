#pragma once

#include <optional>
#include <string>
#include <string_view>

// A web address split into its parts (RFC 3986). The scheme and host are
// kept in lower case. The path, query and fragment are kept percent-encoded
// as written, except that the characters no address may hold as they are
// (white space, controls, anything beyond ASCII, a '%' without two hex
// digits) are encoded, UTF-8 for the non-ASCII ones: so ToString() is the
// address in the ASCII form that goes on the wire.
struct WebAddress {
  std::string scheme;  // empty for a relative reference
  bool has_authority = false;
  std::string user_info;
  std::string host;
  std::string port;  // digits, empty when none was given
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool IsRelative() const { return scheme.empty(); }
  // http or https with a host.
  bool IsWeb() const;
  // The whole address, fully encoded.
  std::string ToString() const;
  bool operator==(const WebAddress&) const = default;
};

// Reads an address as written in a document: tolerant of characters that
// should have been encoded. Nothing when it cannot be one (a bad port, a
// host with characters no host name has, an unclosed IPv6 bracket).
std::optional<WebAddress> ParseWebAddress(std::string_view text);

// Resolves a reference against a base address (RFC 3986 section 5.2, with
// its removal of "." and ".." segments).
WebAddress ResolveReference(const WebAddress& base, const WebAddress& reference);
