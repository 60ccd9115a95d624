#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "platform/linux/native_path.h"

namespace testing_support {

// A private folder under the system's temporary folder, removed with all it
// holds when the test ends. Native() gives paths for the test's own set-up;
// Path() gives the same place in the program's Windows form (ANSI).
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    std::error_code error;
    do {
      root_ = std::filesystem::temp_directory_path() /
              ("quenlo-test-" + std::to_string(random()) + std::to_string(random()));
    } while (!std::filesystem::create_directory(root_, error));
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all);
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // relative: a UTF-8 path with '/' separators, or empty for the folder itself.
  std::filesystem::path Native(std::string_view relative = {}) const {
    return relative.empty() ? root_ : root_ / std::filesystem::path(relative);
  }
  std::string Path(std::string_view relative = {}) const {
    return platform::FromNativePath(Native(relative).string());
  }

 private:
  std::filesystem::path root_;
};

inline void WriteText(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testing_support
