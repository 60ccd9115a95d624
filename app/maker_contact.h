#pragma once

#include <string>

// The distributor's own contact details, read from contact.ini beside the
// program, which the distributor fills in:
//   [contact]
//   number=...   the line the About window shows
//   page=...     the http(s) address that ContactButton opens
// Nothing of it ships with Quenlo, so no made-up detail reaches the user.
// Every text is ANSI.
struct MakerContact {
  std::string number;  // empty when not given; white space folded
  std::string page;    // empty when not given or not a web address
};

inline constexpr char kMakerContactFile[] = "contact.ini";

// Reads the file beside the program; a missing file, or one without the
// keys, gives empty details.
MakerContact ReadMakerContact();

// True for an absolute http or https address with a host, and nothing that
// a shell or the desktop's opener could take for more than one address: no
// white space, control character or quote. Only such a page goes to the
// browser; anything else would be run or opened as a file.
bool IsWebAddress(const std::string& text);

// Supplied by each window build, which reads the file its own way: the value
// of `key` in the [contact] section of contact.ini beside the program, in
// ANSI, as written; empty when the file or the key is missing.
std::string ReadContactSetting(const std::string& key);
