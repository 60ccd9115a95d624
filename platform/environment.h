#pragma once

#include <string>

// The running program's environment, which the programs it starts inherit.
namespace platform {

// Sets the variable `name` (ASCII) to the folder `folder` (Windows form,
// ANSI), written in the OS's own path form, for the programs started from
// then on. False when that fails; the variable then stays as it was.
[[nodiscard]] bool SetEnvironmentFolder(const std::string& name, const std::string& folder);

}  // namespace platform
