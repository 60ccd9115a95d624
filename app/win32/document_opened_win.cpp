// Opening for the user on Windows: the shell's "open", whose result says at
// once whether a program took the file or address.
#include <windows.h>

#include "app/document_opened.h"
// after windows.h
#include <shellapi.h>

void OpenForUser(const std::string& target, std::function<void()> not_opened) {
  const INT_PTR result = reinterpret_cast<INT_PTR>(
      ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return;
  // A file or folder that is not there: nothing to point the user to.
  if (result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND) return;
  if (not_opened) not_opened();
}
