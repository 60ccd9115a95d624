// Paths between the program's Windows form and the native form: a native
// path comes back byte for byte, and a Windows-form path converts exactly
// when it is ANSI text, to a native path that then comes back as well.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "platform/ansi_text.h"
#include "platform/linux/native_path.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  std::string native = data.ConsumeRandomLengthString(256);
  std::erase(native, '\0');  // no native path holds one
  FUZZ_CHECK(platform::ToNativePath(platform::FromNativePath(native)) == native);

  const std::string windows = data.ConsumeRemainingBytesAsString();
  const std::optional<std::string> converted = platform::ToNativePath(windows);
  FUZZ_CHECK(converted.has_value() == platform::AnsiToUtf8Exact(windows).has_value());
  if (converted && converted->find('\0') == std::string::npos)
    FUZZ_CHECK(platform::ToNativePath(platform::FromNativePath(*converted)) == converted);
  return 0;
}
