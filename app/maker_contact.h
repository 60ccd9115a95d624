#pragma once

#include <QString>

// The distributor's own contact details, read from contact.ini beside the
// program, which the distributor fills in:
//   [contact]
//   number=...   the line the About window shows
//   page=...     the http(s) address that ContactButton opens
// Nothing of it ships with Quenlo, so no made-up detail reaches the user.
struct MakerContact {
  QString number;  // empty when not given
  QString page;    // empty when not given or not an http(s) address
};

inline constexpr char kMakerContactFile[] = "contact.ini";

// Reads the file beside the program (UTF-8 INI); a missing file, or one
// without the keys, gives empty details.
MakerContact ReadMakerContact();
