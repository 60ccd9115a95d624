#pragma once

#include <QString>
#include <string>

#include "util/ansi.h"

// The commands speak ANSI text; Qt speaks Unicode. Texts change form here,
// at the boundary of the windows, and nowhere else.

inline QString FromAnsi(const std::string& ansi) {
  return QString::fromStdString(util::Utf8(ansi));
}

inline std::string ToAnsi(const QString& text) { return util::Ansi(text.toStdString()); }
