// The sniffing tool's reading of a page: each decoder gives back a text
// written in its escapes, never lengthens a text (the repeated decoding
// stops on that), and a scan of any document lists only absolute http(s)
// manifest addresses and same-site documents, each once, the plain address
// at the top of the page among them.
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "manifest_scan.h"
#include "tests/fuzz/fuzz_check.h"
#include "text_unescape.h"
#include "utf8_text.h"
#include "web_address.h"

namespace {

constexpr std::string_view kKnownAddress = "http://fuzz.example/known.f4m";

std::string Hex(const char* format, unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

void CheckDecoders(const std::string& text) {
  std::string script, html, percent;
  bool holds_nul = false;
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    const char32_t code_point = CodePointAt(text, pos, &length);
    script += Hex("\\u{%x}", unsigned(code_point));
    html += Hex("&#x%x;", unsigned(code_point));
    holds_nul = holds_nul || code_point == 0;
  }
  for (unsigned char byte : text) percent += Hex("%%%02X", byte);
  // U+0000 is no character a page may give: it decodes to U+FFFD.
  if (!holds_nul) {
    FUZZ_CHECK(DecodeScriptEscapes(script) == text);
    FUZZ_CHECK(DecodeHtmlEntities(html) == text);
  }
  FUZZ_CHECK(DecodePercent(percent) == text);

  FUZZ_CHECK(DecodeScriptEscapes(text).size() <= text.size());
  FUZZ_CHECK(DecodeHtmlEntities(text).size() <= text.size());
  FUZZ_CHECK(DecodePercent(text).size() <= text.size());
}

bool EndsWithF4m(const std::string& path) {
  return path.size() >= 4 &&
         EqualsIgnoringAsciiCase(std::string_view(path).substr(path.size() - 4), ".f4m");
}

void CheckScan(const std::string& page) {
  const WebAddress document = *ParseWebAddress("http://fuzz.example/dir/page.html");
  const DocumentScan scan =
      ScanDocument(std::string(kKnownAddress) + '\n' + page, document, References::kFind);
  const std::vector<std::string>& addresses = scan.manifests.addresses;
  FUZZ_CHECK(addresses.size() <= kMaxManifestAddresses);
  FUZZ_CHECK(!addresses.empty() && addresses.front() == kKnownAddress);
  FUZZ_CHECK(std::set<std::string>(addresses.begin(), addresses.end()).size() == addresses.size());
  for (const std::string& address : addresses) {
    const std::optional<WebAddress> url = ParseWebAddress(address);
    FUZZ_CHECK(url && url->IsWeb() && !url->fragment);
    FUZZ_CHECK(EndsWithF4m(url->path));
  }
  std::set<std::string> seen;
  for (const std::string& reference : scan.references) {
    const std::optional<WebAddress> url = ParseWebAddress(reference);
    FUZZ_CHECK(url && IsSameSite(*url, document) && reference != document.ToString());
    FUZZ_CHECK(seen.insert(reference).second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  // The scan reads UTF-8: a page's bytes reach it converted, any malformed
  // sequence already U+FFFD.
  const std::string text = RepairUtf8(std::string_view(reinterpret_cast<const char*>(bytes), size));
  CheckDecoders(text);
  CheckScan(text);
  return 0;
}
