// The file-system calls that both systems make of the others.
#include "common/file_helpers/file_system.hpp"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/platform/utf8_path.hpp"

namespace file_helpers {
namespace {

namespace fs = std::filesystem;

// The folder's own entry for what `path` reaches when the folder lists it under other letters; nothing
// when it lists it as `path` spells it, or nothing stands there.
std::optional<fs::path> listedOtherwise(const fs::path& path) {
  if (EntryAt(platform::PathToUTF8(path)) == EntryKind::Missing) return std::nullopt;
  const fs::path name = path.filename();
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::optional<fs::path> other;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path listed = it->path().filename();
    if (listed == name) return std::nullopt;
    std::error_code same;
    if (!other && fs::equivalent(it->path(), path, same)) other = it->path();
  }
  return other;
}

}  // namespace

void RemoveStaleFiles(const std::string& dir, std::string_view prefix, std::size_t extra) {
  // One younger than a minute may belong to a save running now in another process.
  const auto limit = std::chrono::system_clock::now() - std::chrono::minutes(1);
  std::vector<std::string> stale;
  std::error_code ec;
  for (fs::directory_iterator it(platform::PathFromUTF8(dir), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = platform::PathToUTF8(it->path().filename());
    if (name.size() != prefix.size() + extra || !name.starts_with(prefix)) continue;
    const std::string path = platform::PathToUTF8(it->path());
    if (EntryAt(path) != EntryKind::File || !OwnedByUser(path)) continue;
    const auto changed = ModifiedAt(path);
    if (changed && *changed < limit) stale.push_back(path);
  }
  for (const auto& path : stale) RemoveFile(path);
}

bool ReplaceFileAs(const std::string& from, const std::string& to) {
  const fs::path target = platform::PathFromUTF8(to);
  const auto listed = listedOtherwise(target);
  if (!listed) return RenameFile(from, to);
  // A replacement would keep the old entry's letters: the old file makes room instead.
  std::string aside = platform::PathToUTF8(target.parent_path() / ".replaced-XXXXXX");
  const int fd = MakeUniqueFile(aside);
  if (fd < 0) return false;
  CloseFile(fd);
  const std::string old = platform::PathToUTF8(*listed);
  if (!RenameFile(old, aside)) {
    const int code = errno;
    RemoveFile(aside);
    errno = code;
    return false;
  }
  if (!RenameFile(from, to)) {
    const int code = errno;
    RenameFile(aside, old);
    errno = code;
    return false;
  }
  RemoveFile(aside);
  return true;
}

}  // namespace file_helpers
