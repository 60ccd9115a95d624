// A tick that finds no php.exe right after Start: a slow start is waited for,
// a download that has shown itself is not.
#include "app/interpreter_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

struct Case {
  const char* what;
  const char* files;  // ';'-separated, relative to the work folder
  bool seen;          // a tick saw php.exe running
  bool waits;
};

TEST(InterpreterStart, WaitsOnlyForAnInterpreterThatHasNotShownItself) {
  // A work folder that would be waited for.
  testing_support::TempFolder fresh;
  std::filesystem::create_directories(fresh.Native("php"));
  testing_support::WriteText(fresh.Native("php/php.exe"), "x");
  const Case cases[] = {
      {"started, nothing yet", "php/php.exe", false, true},
      {"no interpreter to start", "", false, false},
      {"status written", "php/php.exe;hds_status.txt", false, false},
      {"log written", "php/php.exe;hds_log.txt", false, false},
      {"video written", "php/php.exe;a.flv", false, false},
      {"seen running", "php/php.exe", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempFolder work;
    std::string files = c.files;
    while (!files.empty()) {
      const size_t end = files.find(';');
      const std::string name = files.substr(0, end);
      std::filesystem::create_directories(work.Native(name).parent_path());
      testing_support::WriteText(work.Native(name), "x");
      files = end == std::string::npos ? "" : files.substr(end + 1);
    }
    NoteInterpreterStarting();
    if (c.seen) NoteInterpreterSeen();
    EXPECT_EQ(InterpreterMayStillStart(work.Path()), c.waits);
    // Once it has said no, the download is over: it never waits again.
    if (!c.waits) {
      EXPECT_FALSE(InterpreterMayStillStart(fresh.Path()));
    }
  }
  // No download started: nothing to wait for.
  NoteInterpreterSeen();
  EXPECT_FALSE(InterpreterMayStillStart(fresh.Path()));
}

}  // namespace
