#pragma once

#include <string>

// Where the download job works: the user's temporary folder and the work
// folder inside it. The composition root owns one; the main window's created
// handler fills it before the window is first shown, and the commands only
// read it afterwards.
class JobPaths {
 public:
  // Nothing found yet: both paths are relative to the current folder.
  JobPaths() = default;

  // Looks the user's temporary folder up (folder code 11).
  static JobPaths Find();

  // The temporary folder, ending in a backslash, or empty when the lookup
  // failed.
  const std::string& TempDir() const { return temp_dir_; }

  // The work folder of the download: TempDir followed by hds_tmp.
  std::string WorkFolder() const { return temp_dir_ + "hds_tmp"; }

 private:
  explicit JobPaths(std::string temp_dir) : temp_dir_(std::move(temp_dir)) {}

  std::string temp_dir_;
};
