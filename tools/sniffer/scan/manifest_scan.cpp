/*
 * Finds f4m manifest addresses, and the same-site documents worth fetching next, in an HTML page
 * or pasted text. The text is first rewritten so that each flashvars value becomes one quoted
 * token per variable, then unescaped by DecodeForScan. FindAddressTokens pulls out the .f4m
 * tokens, and .json/.xml ones for references, which ResolveAddress makes absolute against the
 * base. ScanDocument finds the base and decodes the text once, then gives that decoded text to
 * both ManifestsIn and ReferencesIn. Script, iframe and frame sources are read from the raw text
 * instead.
 */
#include "manifest_scan.h"

#include <algorithm>
#include <set>

#include "address_tokens.h"
#include "html_tags.h"
#include "text_unescape.h"
#include "utf8_text.h"

namespace {

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Attributes looked at in a <param> tag, as in the other tags.
constexpr std::size_t kMaxTagAttributes = 4096;

const std::vector<std::string_view> kManifestExtensions{"f4m"};
const std::vector<std::string_view> kDataExtensions{"json", "xml"};

// A flashvars value is a query string: the player splits it at '&' and
// percent-decodes each value. Its values are laid out one per token, so a
// query string inside one value is not confused with the next variable.
std::string SplitFlashvars(std::string_view value_text) {
  const std::string value = DecodeHtmlEntities(value_text);
  std::string out = "\"";
  bool first = true;
  std::size_t start = 0;
  // The <= lets the last pair be handled when no '&' follows it; start then becomes size + 1 and
  // the loop ends.
  while (start <= value.size()) {
    std::size_t amp = value.find('&', start);
    if (amp == std::string::npos) amp = value.size();
    const std::string_view pair = std::string_view(value).substr(start, amp - start);
    if (!pair.empty()) {
      const std::size_t equals = pair.find('=');
      if (!first) out += "\" \"";
      out += DecodePercent(equals == std::string_view::npos ? pair : pair.substr(equals + 1));
      first = false;
    }
    start = amp + 1;
  }
  return out + "\"";
}

// `\bname\s*=\s*["']?flashvars\b` somewhere in the tag.
bool NamesFlashvars(std::string_view tag) {
  for (std::size_t at = FindIgnoringAsciiCase(tag, "name"); at != std::string_view::npos;
       at = FindIgnoringAsciiCase(tag, "name", at + 1)) {
    // The name must start a word and "flashvars" must not run on into more word characters, so
    // name="flashvarsX" is not taken.
    if (at > 0 && IsWordChar(tag[at - 1])) continue;
    std::size_t p = at + 4;
    while (p < tag.size() && IsAsciiSpace(tag[p])) ++p;
    if (p >= tag.size() || tag[p] != '=') continue;
    ++p;
    while (p < tag.size() && IsAsciiSpace(tag[p])) ++p;
    if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) ++p;
    if (!HasAtIgnoringAsciiCase(tag, p, "flashvars")) continue;
    const std::size_t end = p + 9;
    if (end >= tag.size() || !IsWordChar(tag[end])) return true;
  }
  return false;
}

struct Span {
  std::size_t start, length;
};

// The quoted values of <param name="flashvars" value="..."> (attributes in
// either order) and of the flashvars="..." attribute of <embed> and <object>.
std::vector<Span> FlashvarsValues(std::string_view text) {
  std::vector<Span> spans;
  for (std::size_t open = FindIgnoringAsciiCase(text, "<param"); open != std::string_view::npos;
       open = FindIgnoringAsciiCase(text, "<param", open + 1)) {
    const std::size_t name_end = open + 6;
    if (name_end < text.size() && IsWordChar(text[name_end])) continue;
    // The tag ends at the first '>'; a '<' before it or more than 4096 bytes of attributes skips
    // the tag.
    const std::size_t close = text.find_first_of("<>", name_end);
    if (close == std::string_view::npos || text[close] != '>' ||
        close - name_end > kMaxTagAttributes)
      continue;
    const std::string_view tag = text.substr(open, close + 1 - open);
    AttributeValue value;
    if (NamesFlashvars(tag) && FindAttribute(tag, 0, "value", &value))
      spans.push_back({open + value.quoted_start, value.quoted_length});
  }
  AttributeValue value;
  // Matches flashvars= in any tag, and the next search starts just past the value found.
  for (std::size_t from = 0; FindAttribute(text, from, "flashvars", &value); from = value.end)
    spans.push_back({value.quoted_start, value.quoted_length});
  // The param pass and the attribute pass each find spans in order, so sorting merges them for the
  // single left-to-right copy.
  std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.start < b.start; });
  return spans;
}

// Replaces every flashvars value in text by its split form.
std::string ExpandFlashvars(std::string_view text) {
  if (FindIgnoringAsciiCase(text, "flashvars") == std::string_view::npos) return std::string(text);
  std::string out;
  std::size_t copied = 0;
  for (const Span& span : FlashvarsValues(text)) {
    // A span starting before the end of text already copied overlaps a replaced value and is
    // skipped.
    if (span.start < copied) continue;
    out.append(text.substr(copied, span.start - copied));
    out += SplitFlashvars(text.substr(span.start + 1, span.length - 2));
    copied = span.start + span.length;
  }
  out.append(text.substr(copied));
  return out;
}

std::string DecodeDocumentForScan(std::string_view text) {
  return DecodeForScan(ExpandFlashvars(text));
}

bool EndsWithF4m(std::string_view path) {
  // The percent-decoded path is checked, so "v%2Ef4m" and an upper-case ".F4M" both count.
  const std::string decoded = DecodePercent(path);
  return decoded.size() >= 4 &&
         EqualsIgnoringAsciiCase(std::string_view(decoded).substr(decoded.size() - 4), ".f4m");
}

ManifestScan ManifestsIn(std::string_view decoded, const std::optional<WebAddress>& base) {
  ManifestScan scan;
  std::set<std::string> seen;
  for (const std::string& token : FindAddressTokens(decoded, kManifestExtensions)) {
    const std::optional<WebAddress> address = ResolveAddress(token, base);
    if (!address) {
      const std::optional<WebAddress> written = ParseWebAddress(TrimmedAscii(token));
      // Counted once per token, duplicates included, and only when there is no base and the token
      // parses as relative.
      if (written && written->IsRelative() && !base) ++scan.unresolved;
      continue;
    }
    if (!EndsWithF4m(address->path)) continue;
    std::string text = address->ToString();
    // Duplicates are judged on the resolved text form, so two spellings of one address appear
    // once.
    if (!seen.insert(text).second) continue;
    scan.addresses.push_back(std::move(text));
    if (scan.addresses.size() >= kMaxManifestAddresses) break;
  }
  return scan;
}

// text is the document as read, decoded the same text after DecodeDocumentForScan.
std::vector<std::string> ReferencesIn(std::string_view text, std::string_view decoded,
                                      const WebAddress& base, const WebAddress& document_address) {
  std::vector<std::string> written;
  AttributeValue value;
  // src values may be bare and are entity-decoded one by one from the raw text.
  for (std::size_t from = 0;
       FindTagAttribute(text, from, {"script", "iframe", "frame"}, "src", true, &value);
       from = value.end)
    written.push_back(DecodeHtmlEntities(text.substr(value.start, value.length)));
  for (std::string& token : FindAddressTokens(decoded, kDataExtensions))
    written.push_back(std::move(token));

  // The document's own address, without fragment, is seeded into seen, so it can never come back
  // as a reference.
  WebAddress self = document_address;
  self.fragment.reset();
  std::set<std::string> seen{self.ToString()};
  std::vector<std::string> documents;
  for (const std::string& address : written) {
    const std::optional<WebAddress> resolved = ResolveAddress(address, base);
    // Only addresses on the document's host are kept; the base from <base href> may point
    // elsewhere.
    if (!resolved || !IsSameSite(*resolved, document_address)) continue;
    std::string text_form = resolved->ToString();
    if (!seen.insert(text_form).second) continue;
    documents.push_back(std::move(text_form));
  }
  return documents;
}

}  // namespace

std::optional<WebAddress> ResolveAddress(std::string_view written,
                                         const std::optional<WebAddress>& base) {
  // Relative input without a base gives nothing, which ManifestsIn counts as unresolved; an
  // absolute non-web address also gives nothing.
  std::optional<WebAddress> address = ParseWebAddress(TrimmedAscii(written));
  if (!address) return std::nullopt;
  if (address->IsRelative()) {
    if (!base) return std::nullopt;
    address = ResolveReference(*base, *address);
  }
  if (!address->IsWeb()) return std::nullopt;
  address->fragment.reset();
  return address;
}

ManifestScan FindManifestAddresses(std::string_view text, const std::optional<WebAddress>& base) {
  return ManifestsIn(DecodeDocumentForScan(text), base);
}

WebAddress DocumentBase(std::string_view text, const WebAddress& document_address) {
  AttributeValue value;
  // The href may be bare and is resolved against the document address; an href that does not
  // resolve falls back to the document address.
  if (!FindTagAttribute(text, 0, {"base"}, "href", true, &value)) return document_address;
  const std::optional<WebAddress> base =
      ResolveAddress(DecodeHtmlEntities(text.substr(value.start, value.length)), document_address);
  return base ? *base : document_address;
}

bool IsSameSite(const WebAddress& a, const WebAddress& b) {
  // Only hosts are compared, so http and https on one host, or two ports on it, count as one site.
  return a.IsWeb() && b.IsWeb() && a.host == b.host;
}

std::vector<std::string> FindReferencedDocuments(std::string_view text, const WebAddress& base,
                                                 const WebAddress& document_address) {
  return ReferencesIn(text, DecodeDocumentForScan(text), base, document_address);
}

DocumentScan ScanDocument(std::string_view text, const WebAddress& document_address,
                          References references) {
  DocumentScan scan;
  scan.base = DocumentBase(text, document_address);
  // Decoded once and shared by the manifest and reference searches.
  const std::string decoded = DecodeDocumentForScan(text);
  scan.manifests = ManifestsIn(decoded, scan.base);
  if (references == References::kFind)
    scan.references = ReferencesIn(text, decoded, scan.base, document_address);
  return scan;
}
