/*
 * Keeps one pump in a function-local static, which SetMessagePump replaces and RunMessagePump
 * calls when one is set.
 */
#include "util/message_pump.h"

#include <utility>

namespace {

std::function<void()>& InstalledPump() {
  static std::function<void()> pump;
  return pump;
}

}  // namespace

void SetMessagePump(std::function<void()> pump) { InstalledPump() = std::move(pump); }

void RunMessagePump() {
  // Calling an empty std::function throws std::bad_function_call, so this check is needed.
  if (InstalledPump()) InstalledPump()();
}
