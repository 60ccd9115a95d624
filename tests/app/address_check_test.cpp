// The scans that decide what of the manifest box reaches hds.bat.
#include "app/address_check.h"

#include <gtest/gtest.h>

#include "util/ansi.h"
#include "util/ansi_scan.h"

namespace {

struct AddressCase {
  const char* name;
  std::string text;
  bool accepted;
};

bool Accepted(const std::string& text) {
  return ContainsIgnoringAsciiCase(text, "f4m") && ContainsIgnoringAsciiCase(text, "http") &&
         IsSafeForBatchLine(text);
}

TEST(AddressCheck, AcceptsAndRejectsAddresses) {
  const AddressCase cases[] = {
      {"plain", "http://x/a.f4m", true},
      {"capitals", "HTTP://X/A.F4M", true},
      {"f4m only in the query", "https://x/play?format=f4m", true},
      {"mere text holding both", "f4m or http", true},
      {"leading tab", "\thttp://x/a.f4m", true},
      {"no f4m", "http://x/a.m3u8", false},
      {"no http", "ftp://x/a.f4m", false},
      {"empty", "", false},
      {"quote ends the quoting", "http://x/a.f4m\" & evil", false},
      {"carriage return", "http://x/a.f4m\r", false},
      {"line feed", "http://x/a.f4m\nevil", false},
      // 0x81 0x66 is one character: its second byte is no 'f'.
      {"f on a second byte",
       "http://x/\x81"
       "f4m",
       false},
      {"Chinese in the address", util::Ansi("http://x/视频.f4m"), true},
      // Its second byte would be the closing quote.
      {"lead byte at the end", "http://x/a.f4m\x81", false},
      // C0 25 is no character: read as one, it would let the '%' doubled
      // after it start a variable.
      {"lead byte before a percent", "http://x/a.f4m?x=\xC0%HOME%", false},
      {"lead byte before a blank", "http://x/a.f4m?x=\xC0 y", false},
  };
  for (const AddressCase& c : cases) EXPECT_EQ(Accepted(c.text), c.accepted) << c.name;
}

}  // namespace
