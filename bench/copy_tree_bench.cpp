// CopyDirectoryTree against `cp -r` on a tree shaped like a PHP install:
// about 150 files and 40 MB over two levels, generated here.
//
//   cmake --build build --target copy_tree_bench && build/bench/copy_tree_bench [rounds]
//
// Both copies read from a warm page cache; the written data is synced before
// each timed run and not inside it. Prints the median of each and the speed
// ratio (cp's time / ours); 1.0 means as fast as cp.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/linux/native_path.h"
#include "util/directory_tree.h"
#include "util/message_pump.h"

namespace {

namespace fs = std::filesystem;

void WriteRandomFile(const fs::path& path, size_t bytes, std::mt19937_64& random) {
  std::vector<std::uint64_t> data((bytes + 7) / 8);
  for (auto& word : data) word = random();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), bytes);
}

// Sizes in KiB, loosely after a PHP for Windows build: a few large libraries
// beside the interpreter, many small extensions, some scripts and certificates.
void MakePhpLikeTree(const fs::path& root) {
  std::mt19937_64 random(42);
  fs::create_directories(root / "ext");
  fs::create_directories(root / "extras" / "ssl");
  fs::create_directories(root / "dev");
  const size_t top[] = {9200, 4600, 3100, 2800, 1900, 1200, 900, 800, 640, 410,
                        260,  220,  190,  150,  140,  120,  96,  80,  64,  48,
                        40,   32,   24,   20,   16,   12,   8,   6,   4,   2};
  for (size_t i = 0; i < std::size(top); ++i)
    WriteRandomFile(root / ("file" + std::to_string(i) + ".dll"), top[i] * 1024, random);
  for (int i = 0; i < 100; ++i)  // 100 extensions, 30 to 270 KiB each: about 15 MB
    WriteRandomFile(root / "ext" / ("php_ext" + std::to_string(i) + ".dll"),
                    (30 + (i * 37) % 240) * 1024, random);
  for (int i = 0; i < 14; ++i)
    WriteRandomFile(root / "extras" / "ssl" / ("cert" + std::to_string(i) + ".pem"), (2 + i) * 1024,
                    random);
  for (int i = 0; i < 6; ++i)
    WriteRandomFile(root / "dev" / ("php8ts" + std::to_string(i) + ".lib"), 300 * 1024, random);
}

template <typename F>
double TimeMs(F&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const fs::path base =
      fs::temp_directory_path() / ("quenlo-bench-" + std::to_string(std::random_device()()));
  const fs::path source = base / "php";
  const fs::path ours = base / "ours";
  const fs::path theirs = base / "cp";
  MakePhpLikeTree(source);

  std::uintmax_t bytes = 0;
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(source))
    if (e.is_regular_file()) bytes += e.file_size(), ++files;

  long pumps = 0;
  SetMessagePump([&] { ++pumps; });
  const std::string source_path = platform::FromNativePath(source.string());
  const std::string ours_path = platform::FromNativePath(ours.string());
  const std::string cp_command = "cp -r '" + source.string() + "' '" + theirs.string() + "'";

  std::vector<double> ours_ms, cp_ms;
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms the cache
    fs::remove_all(ours);
    fs::remove_all(theirs);
    std::system("sync");
    const double a = TimeMs([&] { CopyDirectoryTree(source_path, ours_path); });
    std::system("sync");
    const double b = TimeMs([&] {
      if (std::system(cp_command.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
    });
    if (round > 0) ours_ms.push_back(a), cp_ms.push_back(b);
  }
  fs::remove_all(base);

  const double ours_median = Median(ours_ms), cp_median = Median(cp_ms);
  std::printf("tree: %d files, %.1f MB; %d rounds; %ld pumps per copy\n", files, bytes / 1e6,
              rounds, pumps / (rounds + 1));
  std::printf("CopyDirectoryTree: %.1f ms   cp -r: %.1f ms   speed ratio (cp/ours): %.2f\n",
              ours_median, cp_median, cp_median / ours_median);
  return 0;
}
