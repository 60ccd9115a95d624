// contact.ini read with the system's own INI calls: an ANSI file.
#include "app/maker_contact.h"
#include "app/win32/win32_window.h"
#include "util/program_location.h"

std::string ReadContactSetting(const std::string& key) {
  const std::string file = GetRunDirectory() + "\\" + kMakerContactFile;
  char value[1024] = {};
  GetPrivateProfileStringA("contact", key.c_str(), "", value, sizeof value, file.c_str());
  return value;
}
