#pragma once

#include <vector>

// Fills this process's descriptor table for a scope, as a process that has
// run out of file descriptors: every open() fails with EMFILE but for the
// `left` free slots. The descriptors are closed again when it ends.
namespace testing_support {

class DescriptorFiller {
 public:
  explicit DescriptorFiller(int left);
  ~DescriptorFiller();
  DescriptorFiller(const DescriptorFiller&) = delete;
  DescriptorFiller& operator=(const DescriptorFiller&) = delete;

  // False when the table could not be filled (no limit was reached).
  bool Filled() const { return filled_; }

 private:
  std::vector<int> fds_;
  bool filled_ = false;
  unsigned long long old_limit_ = 0;  // the soft limit to restore, when lowered
};

}  // namespace testing_support
