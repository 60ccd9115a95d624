#include "app/completion.h"

void PollTick() {}

void StopCommand() {}

void ShowInExplorer(const std::string&) {}
