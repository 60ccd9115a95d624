#pragma once

#include <string>

// The remuxer's reason (English, for logs and its command-line program) in
// the words of Quenlo's status bar, UTF-8. A reason not known here stays as
// it is, so that nothing it says is lost.
std::string Mp4ReasonText(const std::string& reason);
