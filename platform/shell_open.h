#pragma once

#include <string>
#include <string_view>

#include "platform/process_launch.h"

// The stand-in for handing a file or an address to the desktop shell.
namespace platform {

// Performs the verb on the target (ANSI, Windows form). With no verb or
// "open", a target that names a program (found in the current folder, then
// PATH) is started with the parameters (split by the Windows rules) in the
// directory, when given; anything else, a document, a folder or a web
// address, goes to the desktop, which opens it with the user's program for
// it, as do "edit" and "explore". "find" and "print" have no counterpart
// and do nothing. Nothing is waited for and failures are silent.
void ShellOpen(std::string_view verb, const std::string& target, const std::string& parameters,
               const std::string& directory, ShowCommand show);

}  // namespace platform
