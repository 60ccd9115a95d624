// The distributor's contact details on Windows, read from contact.ini beside
// the program with the system's INI calls ([contact] number=, page=; see
// app/maker_contact.h), and the Contact command that opens the page.
#include "app/win32/maker_contact_win.h"

#include "app/side_commands.h"
#include "app/win32/win32_window.h"
#include "util/launch.h"
#include "util/program_location.h"

namespace {

std::string ReadValue(const char* key) {
  const std::string file = GetRunDirectory() + "\\contact.ini";
  char value[1024] = {};
  GetPrivateProfileStringA("contact", key, "", value, sizeof value, file.c_str());
  return value;
}

// Only a web address goes to the browser: anything else would be run or
// opened as a file by the shell.
bool IsWebAddress(const std::string& page) {
  for (const char* scheme : {"http://", "https://"}) {
    const std::string prefix = scheme;
    if (page.size() > prefix.size() && page.compare(0, prefix.size(), prefix) == 0 &&
        page.find_first_of(" \t\"") == std::string::npos && page[prefix.size()] != '/')
      return true;
  }
  return false;
}

}  // namespace

std::string MakerContactNumber() { return ReadValue("number"); }

void ContactCommand() {
  // Until a distributor fills in its page, the instructions answer: they end
  // with how to give feedback.
  const std::string page = ReadValue("page");
  if (!IsWebAddress(page)) {
    InstructionsCommand();
    return;
  }
  OpenWebAddress(page);
}
