// How long the sniffing tool searches one document at the size limit (8 MB):
// the decoding, the manifest search and the search for referenced documents,
// as the tool runs them (off its window's thread) on each document it reads.
//
// Run: build/bench/sniffer_scan_bench
// Prints one line per document kind: milliseconds (best of three) and what
// was found. Then the hostile kinds at 1, 2, 4 and 8 MB: time that grows in
// proportion to the size (about twice per line) is linear.

#include <chrono>
#include <cstdio>
#include <string>

#include "document_text.h"
#include "manifest_scan.h"

namespace {

constexpr std::size_t kDocumentBytes = 8 * 1024 * 1024;

std::string Repeat(const std::string& unit, std::size_t bytes = kDocumentBytes) {
  std::string out;
  out.reserve(bytes + unit.size());
  while (out.size() < bytes) out += unit;
  out.resize(bytes);
  return out;
}

std::string Numbered(const std::string& format) {
  std::string out;
  for (int i = 0; out.size() < kDocumentBytes; ++i) {
    std::string line = format;
    line.replace(line.find("%d"), 2, std::to_string(i));
    out += line;
  }
  out.resize(kDocumentBytes);
  return out;
}

// The documents here are all UTF-8: no other character set to convert from.
bool NoConverter(std::string_view, std::string_view, std::string&) { return false; }

void Measure(const char* name, const std::string& body) {
  const WebAddress page = *ParseWebAddress("http://site.test/dir/page.html");
  long long best = -1;
  std::size_t addresses = 0, references = 0;
  for (int round = 0; round < 3; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const DocumentScan scan =
        ScanDocument(DecodeDocument(body, "text/html", NoConverter), page, References::kFind);
    addresses = scan.manifests.addresses.size();
    references = scan.references.size();
    const long long elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
    if (best < 0 || elapsed < best) best = elapsed;
  }
  std::printf("%-34s %6lld ms  %4lld addresses  %5lld references\n", name, best,
              (long long)addresses, (long long)references);
}

}  // namespace

int main() {
  const std::string page_chunk =
      "<div class=\"item\"><a href=\"/video/123.html\">\xe8\xa7\x86\xe9\xa2\x91</a>"
      "<img src=\"/img/123.jpg\" alt=\"x\"><script>var cfg = "
      "{\"id\":123,\"u\":\"\\/api\\/v?id=1\"};"
      "</script></div>\n";
  std::string page = Repeat(page_chunk);
  std::string last = "<a href=\"http://cdn.test/live/last.f4m?t=1\">x</a>";
  last.resize(64, ' ');
  page.replace(page.size() - 64, 64, last);
  Measure("ordinary page", page);
  Measure("escaped JSON everywhere",
          Repeat("\"http:\\/\\/cdn.test\\/v\\u002Fa.f4m?x=1\\u0026y=2\","));
  Measure("one distinct manifest per line", Numbered("\"/hds/clip%d.f4m\"\n"));
  Measure("nothing but extensions", Repeat("a.f4m."));
  Measure("one endless query", Repeat("a.f4m?"));
  Measure("unclosed tags", Repeat("<param <script src "));
  Measure("one distinct .json per line", Numbered("\"/api/doc%d.json\"\n"));
  Measure("percent-encoded values", Repeat("file=http%3A%2F%2Fh.test%2Fp.f4m%3Fx%3D1&"));
  Measure("unclosed entities and escapes", Repeat("&#x\\x&amp\\u00"));

  std::printf("\nGrowth with the size:\n");
  for (const char* unit : {"\\u{", "\\u{10FFFF", "\\u{0}"}) {
    for (std::size_t megabytes : {1, 2, 4, 8}) {
      const std::string name = std::string(unit) + " x " + std::to_string(megabytes) + " MB";
      Measure(name.c_str(), Repeat(unit, megabytes * 1024 * 1024));
    }
  }
  return 0;
}
