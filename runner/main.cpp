// tolvex: runs hds.bat, which lies beside it in the work folder, hidden and
// without waiting, then ends at once. The batch and the interpreter that it
// starts outlive the runner.
//
// The runner needs no window: nothing ever becomes visible, and the batch is
// started before the program ends.
#include "util/launch.h"
#include "util/program_location.h"

namespace {
constexpr int kShowHidden = 1;
}

int main() {
  InitProgramLocation();
  // The result is not looked at: Quenlo learns of a batch that did not start
  // from the missing interpreter process.
  (void)RunCommandLine("hds.bat", /*wait=*/false, kShowHidden);
  return 0;
}
