/*
 * Converts a page's bytes from the character set it declares to UTF-8 using the system's code
 * pages. The name is lowered and looked up in a fixed table. The bytes are then widened with
 * MultiByteToWideChar and re-encoded as UTF-8. When a GB18030 conversion fails, it is tried once
 * more as GBK.
 */
#include "charset_win.h"

#include "utf8_text.h"
#include "windows_api.h"

namespace {

struct NamedCodePage {
  std::string_view name;
  UINT code_page;
};

// Names as pages and servers write them (lower case), WHATWG's labels among them.
constexpr NamedCodePage kCodePages[] = {
    {"gbk", 936},           {"gb2312", 936},         {"x-gbk", 936},         {"cp936", 936},
    {"windows-936", 936},   {"csgb2312", 936},       {"gb18030", 54936},     {"big5", 950},
    {"big5-hkscs", 950},    {"x-x-big5", 950},       {"shift_jis", 932},     {"shift-jis", 932},
    {"sjis", 932},          {"x-sjis", 932},         {"windows-31j", 932},   {"euc-jp", 20932},
    {"euc-kr", 949},        {"ks_c_5601-1987", 949}, {"windows-1250", 1250}, {"windows-1251", 1251},
    {"windows-1252", 1252}, {"windows-1253", 1253},  {"windows-1254", 1254}, {"windows-1255", 1255},
    {"windows-1256", 1256}, {"windows-1257", 1257},  {"windows-1258", 1258}, {"koi8-r", 20866},
    {"koi8-u", 21866},      {"iso-8859-2", 28592},   {"iso-8859-5", 28595},  {"iso-8859-7", 28597},
    {"iso-8859-15", 28605},
};

// Matching is exact after ASCII lowering, so "GBK" and "gbk" both give 936. An unknown name gives
// 0, which ConvertWithWindows treats as refusal.
UINT CodePageFor(std::string_view charset) {
  const std::string name = AsciiLowered(charset);
  for (const NamedCodePage& entry : kCodePages)
    if (entry.name == name) return entry.code_page;
  return 0;
}

// The first call only measures the output and the second fills it. Empty input measures 0 and
// still counts as success, leaving wide empty.
bool ToWide(UINT code_page, std::string_view bytes, std::wstring& wide) {
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return bytes.empty();
  wide.assign(static_cast<std::size_t>(length), L'\0');
  return MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), length) == length;
}

}  // namespace

bool ConvertWithWindows(std::string_view charset, std::string_view bytes, std::string& utf8) {
  const UINT code_page = CodePageFor(charset);
  if (code_page == 0) return false;
  std::wstring wide;
  // A system without GB18030 still reads the GBK that nearly every such page is.
  if (!ToWide(code_page, bytes, wide) && !(code_page == 54936 && ToWide(936, bytes, wide)))
    return false;
  // Output is written only on success; on any failure utf8 is left as the caller passed it.
  utf8 = Utf8(wide);
  return true;
}
