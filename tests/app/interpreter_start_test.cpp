// A tick that finds no php.exe right after Start: a slow start is waited for,
// a download that has shown itself, or whose starter has ended, is not.
#include "app/interpreter_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

bool StarterRunning() { return true; }
bool StarterEnded() { return false; }

struct Case {
  const char* what;
  const char* file;  // what the downloader left in the work folder, if anything
  bool starter_running;
  bool seen;  // a tick saw php.exe running
  bool waits;
};

TEST(InterpreterStart, WaitsOnlyForAnInterpreterStillOnItsWay) {
  // A work folder that would be waited for.
  testing_support::TempFolder fresh;
  const Case cases[] = {
      {"starting, nothing yet", "", true, false, true},
      {"starter ended without it", "", false, false, false},
      {"status written", "hds_status.txt", true, false, false},
      {"log written", "hds_log.txt", true, false, false},
      {"video written", "a.flv", true, false, false},
      {"seen running", "", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempFolder work;
    if (*c.file) testing_support::WriteText(work.Native(c.file), "x");
    NoteInterpreterStarting();
    if (c.seen) NoteInterpreterSeen();
    EXPECT_EQ(
        InterpreterMayStillStart(work.Path(), c.starter_running ? StarterRunning : StarterEnded),
        c.waits);
    // Once it has said no, the download is over: it never waits again.
    if (!c.waits) {
      EXPECT_FALSE(InterpreterMayStillStart(fresh.Path(), StarterRunning));
    }
  }
  // No download started: nothing to wait for.
  NoteInterpreterSeen();
  EXPECT_FALSE(InterpreterMayStillStart(fresh.Path(), StarterRunning));
}

}  // namespace
