// Counts the files renamed into folders while it watches: how often a document was replaced.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace test_support {

class RenameWatch {
 public:
  /// Watches each folder (which must exist) from now on.
  explicit RenameWatch(const std::vector<std::filesystem::path>& folders);
  ~RenameWatch();
  RenameWatch(const RenameWatch&) = delete;
  RenameWatch& operator=(const RenameWatch&) = delete;

  /// The renames seen so far, by target path; reading them empties the count.
  std::map<std::string, int> Take();

 private:
  int fd_ = -1;
  std::map<int, std::filesystem::path> folders_;
};

}  // namespace test_support
