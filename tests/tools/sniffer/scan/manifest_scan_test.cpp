// The text search of the sniffing tool, the library that both tools link:
// snippets of pages, scripts, JSON and pasted text against the manifest
// addresses that must come out of them, the page address as typed, and the
// character set a document is read in.
#include "manifest_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_text.h"

namespace {

// The optional is dereferenced without a check, so this helper is only for literals known to
// parse.
WebAddress Address(const char* text) { return *ParseWebAddress(text); }

const WebAddress kBase = Address("http://site.test/dir/page.html");

// name is printed on failure. expected lists the addresses in order of first appearance, after
// duplicates are dropped.
struct SnippetCase {
  const char* name;
  const char* snippet;
  std::vector<std::string> expected;
};

const SnippetCase kSnippets[] = {
    {"absolute link", R"(<a href="http://h.test/a/b.f4m">go</a>)", {"http://h.test/a/b.f4m"}},
    {"query kept, fragment dropped",
     R"(src='https://h.test/b.f4m?t=1&u=2#top')",
     {"https://h.test/b.f4m?t=1&u=2"}},
    {"relative to the document", R"(<a href="v.f4m">)", {"http://site.test/dir/v.f4m"}},
    {"root and parent relative",
     R"("/x/v.f4m" '../up.f4m')",
     {"http://site.test/x/v.f4m", "http://site.test/up.f4m"}},
    {"scheme relative", R"(<a href="//cdn.test/v.f4m">)", {"http://cdn.test/v.f4m"}},
    {"escaped slashes in JSON", R"({"u":"http:\/\/h.test\/e.f4m"})", {"http://h.test/e.f4m"}},
    {"unicode escapes",
     R"(x = "http:\u002F\u002Fh.test\u002Fu.f4m?a=1\u0026b=2";)",
     {"http://h.test/u.f4m?a=1&b=2"}},
    // A brace that does not close within six digits leaves the escape as text.
    {"braced unicode escapes",
     R"(x = "http:\u{2F}\u{00002f}h.test\u{2F}w.f4m \u{} \u{1234567}.f4m";)",
     {"http://h.test/w.f4m"}},
    {"JSON inside a script string",
     R"(cfg = "{\"src\":\"http:\\\/\\\/h.test\\\/d.f4m\"}";)",
     {"http://h.test/d.f4m"}},
    {"percent-encoded value",
     R"(go?file=http%3A%2F%2Fh.test%2Fp.f4m%3Fx%3D1&y=2)",
     {"http://h.test/p.f4m?x=1"}},
    {"twice percent-encoded",
     R"("http%253A%252F%252Fh.test%252Fpp.f4m")",
     {"http://h.test/pp.f4m"}},
    {"encoded query of a plain address kept",
     R"("http://h.test/q.f4m?next=%2Fhome")",
     {"http://h.test/q.f4m?next=%2Fhome"}},
    {"HTML entities",
     R"(<a href="http&#58;&#47;&#47;h.test&#x2F;ent.f4m?a=1&amp;b=2">)",
     {"http://h.test/ent.f4m?a=1&b=2"}},
    {"entity-escaped JSON in an attribute",
     R"(<div data-config="{&quot;src&quot;:&quot;http:\/\/h.test\/attr.f4m&quot;}">)",
     {"http://h.test/attr.f4m"}},
    {"data attribute",
     R"(<video data-manifest="/hds/data.f4m"></video>)",
     {"http://site.test/hds/data.f4m"}},
    {"flashvars param, encoded",
     R"(<param name="flashvars" value="src=http%3A%2F%2Fh.test%2Ff.f4m%3Fa%3D1%26b%3D2&amp;autoPlay=true">)",
     {"http://h.test/f.f4m?a=1&b=2"}},
    {"flashvars attribute, plain, value before name",
     R"(<param value="file=/hds/e.f4m?t=5&autostart=true" name='FlashVars'>)",
     {"http://site.test/hds/e.f4m?t=5"}},
    {"comma path and token query",
     "http://h.test/i/v_,300,600,.mp4.csmil/manifest.f4m?hdnea=st=1~exp=2~acl=/*~hmac=ab",
     {"http://h.test/i/v_,300,600,.mp4.csmil/manifest.f4m?hdnea=st=1~exp=2~acl=/*~hmac=ab"}},
    {"network panel and curl lines",
     "Request URL: https://h.test/live/m.f4m?x=1\ncurl 'https://h.test/c.f4m' -H 'Accept: */*'",
     {"https://h.test/live/m.f4m?x=1", "https://h.test/c.f4m"}},
    {"scheme glued to a label", "URL:http://h.test/glued.f4m", {"http://h.test/glued.f4m"}},
    {"closing punctuation",
     "(see http://h.test/t.f4m?a=1). And http://h.test/u.f4m?b=2, too",
     {"http://h.test/t.f4m?a=1", "http://h.test/u.f4m?b=2"}},
    {"capital extension", R"("http://h.test/UP.F4M")", {"http://h.test/UP.F4M"}},
    {"duplicates once, in order",
     R"("/z.f4m" "http://site.test/z.f4m#a" "http:\/\/site.test\/z.f4m" "/y.f4m")",
     {"http://site.test/z.f4m", "http://site.test/y.f4m"}},
    {"no manifest",
     R"(url + ".f4m"; "clip.f4mx"; "clip.f4v"; an .f4m file; "rtmp://h.test/v.f4m"; http://h.f4m)",
     {}},
    {"beyond ASCII, encoded as UTF-8",
     "<a href=\"/\xe8\xa7\x86\xe9\xa2\x91/v.f4m\">",
     {"http://site.test/%E8%A7%86%E9%A2%91/v.f4m"}},
    {"ideographic space ends an address, a Chinese letter is no end",
     "http://h.test/a.f4m\xe3\x80\x80http://h.test/b.f4m\xe8\xa7\x86 \"/c.f4m\"",
     {"http://h.test/a.f4m", "http://site.test/c.f4m"}},
};

// Every row runs against kBase; the row name is streamed into each failure.
TEST(ManifestScan, FindsManifestAddresses) {
  for (const SnippetCase& c : kSnippets)
    EXPECT_EQ(FindManifestAddresses(c.snippet, kBase).addresses, c.expected) << c.name;
}

TEST(ManifestScan, CountsRelativeAddressesWithoutBase) {
  // Without a base, the relative "rel.f4m" and "/root.f4m" cannot be resolved. They are counted in
  // unresolved (2) instead of being listed.
  const ManifestScan scan =
      FindManifestAddresses(R"("http://h.test/a.f4m" "rel.f4m" "/root.f4m")", std::nullopt);
  EXPECT_EQ(scan.addresses, std::vector<std::string>{"http://h.test/a.f4m"});
  EXPECT_EQ(scan.unresolved, 2);
}

TEST(ManifestScan, ListsNoMoreThanTheAddressLimit) {
  std::string text;
  // The loop writes limit + 100 distinct names, v0 to v(limit+99).
  for (std::size_t i = 0; i < kMaxManifestAddresses + 100; ++i)
    text += " /v" + std::to_string(i) + ".f4m";
  const ManifestScan scan = FindManifestAddresses(text, kBase);
  ASSERT_EQ(scan.addresses.size(), kMaxManifestAddresses);
  // The list keeps the first ones found. Indexes start at 0, so the last kept address is
  // v(limit-1).
  EXPECT_EQ(scan.addresses.back(),
            "http://site.test/v" + std::to_string(kMaxManifestAddresses - 1) + ".f4m");
}

TEST(ManifestScan, FindsSameSiteReferences) {
  const char* page = R"html(
    <script src="js/a.js"></script>
    <SCRIPT SRC='http://SITE.test/js/b.js?v=2#x'></SCRIPT>
    <iframe src="/frame.html"></iframe>
    <script src="http://other.test/c.js"></script>
    <iframe src="page.html#again"></iframe>
    <script>load("cfg\/video.json?id=3"); feed = "https://site.test/feed.xml";</script>
    <a href="data.json">data</a> <a href="javascript:void(0)">x</a>
    <script src="js/a.js"></script>)html";
  // The expected list shows the rules: same-site documents only, matched case-insensitively on the
  // host and including the https address; fragments dropped; a.js listed once; the page itself
  // (page.html#again), other.test and javascript: left out; a path inside a script string picked
  // up after its escaped slash is read. Order is that of first appearance.
  const std::vector<std::string> expected{
      "http://site.test/dir/js/a.js", "http://site.test/js/b.js?v=2",
      "http://site.test/frame.html",  "http://site.test/dir/cfg/video.json?id=3",
      "https://site.test/feed.xml",   "http://site.test/dir/data.json"};
  EXPECT_EQ(FindReferencedDocuments(page, kBase, kBase), expected);
}

TEST(ManifestScan, HonoursBaseTag) {
  const char* page = R"(<head><base href="/media/"></head><a href="v.f4m">)";
  // The <base href> "/media/" is resolved against kBase, and relative links then resolve under
  // /media/.
  const WebAddress base = DocumentBase(page, kBase);
  EXPECT_EQ(base.ToString(), "http://site.test/media/");
  EXPECT_EQ(FindManifestAddresses(page, base).addresses,
            std::vector<std::string>{"http://site.test/media/v.f4m"});
}

TEST(ManifestScan, ResolvesDotSegments) {
  // The base carries a query. "?x=2" replaces that query and keeps the path, while "../" segments
  // never climb above the root.
  const WebAddress base = Address("http://site.test/a/b/c.html?q=1");
  const std::pair<const char*, const char*> cases[] = {
      {"../d.f4m", "http://site.test/a/d.f4m"},
      {"./d.f4m", "http://site.test/a/b/d.f4m"},
      {"../../../d.f4m", "http://site.test/d.f4m"},
      {"?x=2", "http://site.test/a/b/c.html?x=2"},
      {"HTTP://Other.TEST:8080/v.f4m#f", "http://other.test:8080/v.f4m"},
  };
  for (const auto& [written, expected] : cases) {
    const std::optional<WebAddress> resolved = ResolveAddress(written, base);
    ASSERT_TRUE(resolved) << written;
    EXPECT_EQ(resolved->ToString(), expected) << written;
  }
  // These are rejected: a port above 65535, an unclosed IPv6 bracket, and a scheme that is not a
  // web scheme.
  for (const char* bad : {"http://h.test:99999/v.f4m", "http://[::1/v.f4m", "mailto:a@h.test"})
    EXPECT_FALSE(ResolveAddress(bad, base)) << bad;
}

TEST(ManifestScan, ParsesPageAddress) {
  const std::pair<const char*, const char*> cases[] = {
      // "": not a web address
      {"http://h.test/v?id=1", "http://h.test/v?id=1"},
      {"  https://h.test/v  ", "https://h.test/v"},
      {"www.h.test/video/1", "http://www.h.test/video/1"},
      {"localhost:8080/v", "http://localhost:8080/v"},
      {"", ""},
      {"hello world", ""},
      {"hello", ""},
      {"ftp://h.test/v", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"mailto:a@h.test", ""},
      {"http://", ""},
      {"http://h.test/a b", ""},
  };
  for (const auto& [typed, expected] : cases) {
    const std::optional<WebAddress> address = ParsePageAddress(typed);
    // A rejected address compares as an empty string against the "" rows.
    EXPECT_EQ(address ? address->ToString() : "", expected) << typed;
  }
}

// The character set the document is read in, handed to the tool's
// converter where the library does not read it itself.
TEST(DocumentText, ChoosesTheCharacterSet) {
  const std::string text = "<p>\xe6\xb8\x85\xe5\x8d\x95 /v.f4m</p>";  // 清单 in UTF-8
  const std::string gbk = "<p>\xc7\xe5\xb5\xa5 /v.f4m</p>";           // 清单 in GBK
  // asked records the last charset name handed to the converter. The converter accepts only the
  // three GBK spellings and rewrites the known GBK snippet into its UTF-8 form; for any other name
  // it returns false.
  std::string asked;
  const CharsetConverter convert = [&](std::string_view charset, std::string_view bytes,
                                       std::string& utf8) {
    asked = std::string(charset);
    if (asked != "GBK" && asked != "gbk" && asked != "GB18030") return false;
    utf8 = std::string(bytes);
    // This is only reached with inputs holding the GBK bytes. On any other input, find gives npos
    // and replace would throw.
    utf8.replace(utf8.find(gbk), gbk.size(), text);
    return true;
  };
  EXPECT_EQ(DecodeDocument(gbk, "text/html; charset=GBK", convert), text);
  // The header's charset is passed on as written, and the meta tag's lowercase "gbk" likewise
  // below.
  EXPECT_EQ(asked, "GBK");
  EXPECT_EQ(DecodeDocument("<meta charset=\"gbk\">" + gbk, "text/html", convert),
            "<meta charset=\"gbk\">" + text);
  EXPECT_EQ(asked, "gbk");
  // Undeclared and not UTF-8: GB18030, the superset of GBK.
  EXPECT_EQ(DecodeDocument(gbk, "", convert), text);
  EXPECT_EQ(asked, "GB18030");

  // Clearing asked lets the check after the UTF-16 case show that none of the next three inputs
  // went through the converter.
  asked.clear();
  EXPECT_EQ(DecodeDocument(text, "text/html", convert), text);
  EXPECT_EQ(DecodeDocument("\xef\xbb\xbf" + text, "", convert), text);
  // This builds UTF-16LE: the FF FE byte-order mark, then each code unit low byte first. Every
  // character here takes one unit.
  std::string utf16 = "\xff\xfe";
  for (char16_t unit : std::u16string(u"<p>清单 /v.f4m</p>")) {
    utf16 += char(unit & 0xFF);
    utf16 += char(unit >> 8);
  }
  EXPECT_EQ(DecodeDocument(utf16, "", convert), text);
  EXPECT_EQ(asked, "");
  // A charset nobody knows: the next clue decides.
  EXPECT_EQ(DecodeDocument(text, "text/html; charset=x-unknown", convert), text);
  // The converter returns false for ISO-8859-1, so the library converts Latin-1 itself: 0xE9
  // becomes C3 A9.
  EXPECT_EQ(DecodeDocument("caf\xe9", "text/plain; charset=ISO-8859-1", convert), "caf\xc3\xa9");
}

}  // namespace
