/*
 * Tests WriteFileExclusive, which replaces a file's whole content but fails, leaving the file as
 * it was, while another process holds a lock on it. LockHolder forks a child that takes an
 * open-file-description write lock on the file, reports through one pipe whether it got the lock,
 * and keeps it until the parent closes a second pipe.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"
#include "util/file_ops.h"

namespace {

using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteText;

// Another process that holds the file under an exclusive lock until the test
// lets it go.
class LockHolder {
 public:
  explicit LockHolder(const std::string& native_path) {
    // ready carries the one-byte lock result from the child to the parent; the child blocks
    // reading release_ until the parent closes its end.
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(release_), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release_[1]);
      const int fd = open(native_path.c_str(), O_RDWR);
      struct flock lock = {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      // F_OFD_SETLK does not wait: if the open fails or the file is already locked, 'n' is sent
      // and the test's ASSERT on locked() fails.
      const char locked = fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'y' : 'n';
      (void)!write(ready[1], &locked, 1);
      char byte;
      (void)!read(release_[0], &byte, 1);  // returns at end of file: released
      _exit(0);
    }
    close(ready[1]);
    close(release_[0]);
    char locked = 0;
    // Blocks until the child has tried, so the lock is in place before the constructor returns.
    EXPECT_EQ(read(ready[0], &locked, 1), 1);
    close(ready[0]);
    locked_ = locked == 'y';
  }
  ~LockHolder() { Release(); }
  bool locked() const { return locked_; }
  void Release() {
    // pid_ is -1 once released or if fork failed, so the destructor does nothing after an explicit
    // Release.
    if (pid_ <= 0) return;
    close(release_[1]);
    int status = 0;
    // Waiting for the child's exit ensures its lock has been dropped before the test writes again.
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool locked_ = false;
};

TEST(WriteFileExclusive, CreatesAndReplacesTheContent) {
  TempFolder folder;
  ASSERT_TRUE(WriteFileExclusive(folder.Path("hds.bat"), "a long first line\r\n"));
  // The shorter second write leaves no tail of the first, so the old content is truncated, not
  // overwritten in place.
  ASSERT_TRUE(WriteFileExclusive(folder.Path("hds.bat"), "short\r\n"));
  EXPECT_EQ(ReadText(folder.Native("hds.bat")), "short\r\n");
  // A missing parent folder makes the write fail rather than being created.
  EXPECT_FALSE(WriteFileExclusive(folder.Path("missing") + "\\hds.bat", "x"));
}

TEST(WriteFileExclusive, FailsWhileAnotherProcessHoldsTheFileAndLeavesItAlone) {
  TempFolder folder;
  WriteText(folder.Native("hds.bat"), "held content");
  LockHolder holder(folder.Native("hds.bat").string());
  ASSERT_TRUE(holder.locked());

  EXPECT_FALSE(WriteFileExclusive(folder.Path("hds.bat"), "new"));
  EXPECT_EQ(ReadText(folder.Native("hds.bat")), "held content");

  holder.Release();
  EXPECT_TRUE(WriteFileExclusive(folder.Path("hds.bat"), "new"));
  EXPECT_EQ(ReadText(folder.Native("hds.bat")), "new");
}

}  // namespace
