#pragma once

// What every Windows test opens with: <windows.h> without the macros that
// would rename the system layer's calls, a temporary folder, small file
// helpers, and a wait on a condition.
#include <windows.h>
// The layer's calls carry the names that the SDK's macros would rename.
#undef CopyFile
#undef ReplaceFile
#undef MoveFile
#undef CreateDirectory
#undef RemoveDirectory
#undef DeleteFile

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

// A fresh folder under the user's temporary folder, removed with what it
// holds when the test ends. Paths are ANSI, in Windows form.
namespace testing_support {

class WinTempFolder {
 public:
  WinTempFolder() {
    char base[MAX_PATH + 1];
    GetTempPathA(sizeof base, base);
    for (unsigned n = GetTickCount();; ++n) {
      root_ = std::string(base) + "quenlo-test-" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(n);
      if (CreateDirectoryA(root_.c_str(), nullptr)) break;
    }
  }
  ~WinTempFolder() { RemoveTree(root_); }
  WinTempFolder(const WinTempFolder&) = delete;
  WinTempFolder& operator=(const WinTempFolder&) = delete;

  std::string Path(std::string_view relative = {}) const {
    return relative.empty() ? root_ : root_ + "\\" + std::string(relative);
  }

 private:
  static void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveTree(path);
        else
          DeleteFileA(path.c_str());
      } while (FindNextFileA(find, &data));
      FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
  }

  std::string root_;
};

// Makes the folder the current one for a scope.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::string& folder) {
    char old[MAX_PATH];
    old_.assign(old, GetCurrentDirectoryA(MAX_PATH, old));
    SetCurrentDirectoryA(folder.c_str());
  }
  ~ScopedCurrentFolder() { SetCurrentDirectoryA(old_.c_str()); }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::string old_;
};

inline void WriteText(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Polls until the condition holds; true once it does, false after 90 s,
// which only keeps a broken test from hanging.
inline bool WaitUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace testing_support
