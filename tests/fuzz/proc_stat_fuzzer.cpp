// The process stat parser: a line laid out as the kernel writes it gives back
// its name, whatever bytes the name holds, its state and its start time; any
// other text gives a name that lies between the first '(' and the last ')'.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "platform/linux/proc_stat.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::string comm = data.ConsumeRandomLengthString(32);
  const char state = data.PickValueInArray({'R', 'S', 'D', 'Z', 'T', 't', 'X', 'I'});
  const std::uint64_t start = data.ConsumeIntegral<std::uint64_t>();
  std::string stat = std::to_string(data.ConsumeIntegral<std::uint32_t>()) + " (" + comm + ") ";
  stat += state;
  for (int field = 4; field < 22; ++field)
    stat += ' ' + std::to_string(data.ConsumeIntegral<std::int32_t>());
  stat += ' ' + std::to_string(start) + " 0 0\n";
  platform::StatFields fields;
  FUZZ_CHECK(platform::ParseStat(stat, fields));
  FUZZ_CHECK(fields.comm == comm && fields.state == state && fields.start_time == start);

  const std::string text = data.ConsumeRemainingBytesAsString();
  platform::StatFields any;
  if (platform::ParseStat(text, any)) {
    const size_t open = text.find('('), close = text.rfind(')');
    FUZZ_CHECK(any.comm == std::string_view(text).substr(open + 1, close - open - 1));
    FUZZ_CHECK(any.state != 0 && any.state != ' ');
  }
  return 0;
}
