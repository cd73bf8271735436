// The on-disk plug-in installer.
#include "commands/plugin/helpers/installer.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/encoding/encoding.hpp"
#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_lock.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/utf8_path.hpp"
#include "common/process/process.hpp"
#include "common/text/strings.hpp"
#include "configuration/config_helpers/config_helpers.hpp"
#include "helpers/helpers.hpp"
#include "i18n/i18n.hpp"

namespace commands::plugin::helpers {
namespace {

namespace fs = std::filesystem;
using platform::PathFromUTF8;
using platform::PathToUTF8;
using i18n::T;

// Whether anything, a dangling link included, stands at the path.
bool present(const std::string& path) { return file_helpers::EntryAt(path) != file_helpers::EntryKind::Missing; }

errs::Error prefixed(const std::string& prefix, const errs::Error& cause) { return errs::Wrap(prefix, cause); }

// Creates every missing folder of `dir` with mode 0700; the folders made are listed in `made`, deepest last.
errs::Result<> makeDirs(const fs::path& dir, std::vector<fs::path>* made) {
  std::vector<fs::path> missing;
  for (fs::path p = dir; !p.empty() && !present(PathToUTF8(p)); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!file_helpers::MakeFolder(PathToUTF8(*it), 0700) && errno != EEXIST) return errs::Fail(errs::FromErrno(errno, "mkdir " + PathToUTF8(*it)));
    if (made != nullptr) made->push_back(*it);
  }
  return {};
}

errs::Result<> copyBinary(const std::string& source, const std::string& destination, std::vector<fs::path>* made) {
  if (auto dirs = makeDirs(PathFromUTF8(destination).parent_path(), made); !dirs) {
    return errs::Fail(prefixed(T("Unable to create the plug-in directory: "), dirs.error()));
  }
  if (auto copied = file_helpers::CopyFile(source, destination); !copied) {
    return errs::Fail(prefixed(T("Unable to copy the plug-in binary: "), copied.error()));
  }
  if (!file_helpers::SetMode(destination, 0700)) {
    return errs::Fail(
        prefixed(T("Unable to make the plug-in binary executable: "), errs::FromErrno(errno, "chmod " + destination)));
  }
  return {};
}

// Removes a folder tree without following links; a missing folder is no error.
errs::Result<> removeTree(const std::string& dir) {
  if (!file_helpers::RemoveTree(dir)) return errs::Fail(errs::FromErrno(errno, "remove " + dir));
  return {};
}

// What a placement makes in the plug-ins folder before it renames it away: the folder a new plug-in is
// built in, and an update's new executable. Only a run that was killed leaves one behind; the prefixes
// begin with ".", which no plug-in name does.
constexpr std::string_view kBuildPrefix = ".install-";
constexpr std::string_view kStagePrefix = ".update-";
constexpr std::size_t kUniqueLength = 6;  // the characters that replace "XXXXXX"

// In a plug-in folder renamed into place: the SHA-1 of its executable, until the store lists the plug-in.
// A folder that holds this and the executable it names, and nothing else, is one this client made and
// nothing has used yet.
constexpr const char* kPendingMark = ".install-pending";

// Placements of every client process take turns, so one that finds a build folder or staged file knows
// its maker is gone.
errs::Result<file_helpers::FileLock> placementLock(const fs::path& root) {
  return file_helpers::FileLock::Acquire(PathToUTF8(root / ".install"));
}

// Removes what killed placements left in the plug-ins folder, links themselves and never their targets.
void removeLeftovers(const fs::path& root) {
  std::error_code ec;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = PathToUTF8(it->path().filename());
    for (std::string_view prefix : {kBuildPrefix, kStagePrefix}) {
      if (name.size() == prefix.size() + kUniqueLength && name.starts_with(prefix)) found.push_back(it->path());
    }
  }
  for (const auto& path : found) {
    const std::string text = PathToUTF8(path);
    if (file_helpers::EntryAt(text) == file_helpers::EntryKind::Folder) {
      (void)removeTree(text);
    } else {
      file_helpers::RemoveFile(text);
    }
  }
}

// Whether the plug-in folder is one a killed install renamed into place before it could list it.
bool unlistedPlacement(const fs::path& dir, const fs::path& binary) {
  if (file_helpers::EntryAt(PathToUTF8(dir)) != file_helpers::EntryKind::Folder) return false;
  const fs::path mark = dir / kPendingMark;
  if (file_helpers::EntryAt(PathToUTF8(mark)) != file_helpers::EntryKind::File ||
      file_helpers::EntryAt(PathToUTF8(binary)) != file_helpers::EntryKind::File) {
    return false;
  }
  std::error_code ec;
  int entries = 0;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path name = it->path().filename();
    if (name != mark.filename() && name != binary.filename()) return false;
    ++entries;
  }
  if (ec || entries != 2) return false;
  auto recorded = file_helpers::ReadUserFile(PathToUTF8(mark));
  return recorded && ::helpers::CheckSha1(PathToUTF8(binary), *recorded);
}

class pluginInstaller final : public PluginInstaller {
 public:
  explicit pluginInstaller(std::shared_ptr<plugins_config::PluginsConfig> store) : store_(std::move(store)) {}

  errs::Result<std::string> Install(const ::plugin::PluginMetadata& metadata, const std::string& source) override {
    auto destination = config_helpers::PluginBinaryLocation(metadata.Name);
    if (!destination) return errs::Fail(destination.error());
    // A plug-in placed where the system starts no program would install, then fail every command.
    if (!process::StartsFrom(*destination)) {
      return errs::Fail(T("The system cannot start a program from '{{.Path}}': the path is longer than 257 characters, "
                          "or it names another file when read without its device prefix. Use a shorter configuration "
                          "folder and try again.",
                          text::Map{{"Path", *destination}}));
    }
    const fs::path binary = PathFromUTF8(*destination);
    const fs::path dir = binary.parent_path();
    const fs::path root = dir.parent_path();
    if (auto made = makeDirs(root, nullptr); !made) {
      return errs::Fail(prefixed(T("Unable to create the plug-in directory: "), made.error()));
    }
    auto lock = placementLock(root);
    if (!lock) return errs::Fail(prefixed(T("Unable to create the plug-in directory: "), lock.error()));
    removeLeftovers(root);
    if (present(PathToUTF8(dir)) && (!unlistedPlacement(dir, binary) || !removeTree(PathToUTF8(dir)))) {
      return errs::Fail(T("Plug-in directory '{{.Dir}}' already exists. Remove the directory and try again.",
                          text::Map{{"Dir", PathToUTF8(dir)}}));
    }

    // Built beside its place and renamed in whole; the store lists it after that.
    std::string build = PathToUTF8(root / (std::string(kBuildPrefix) + "XXXXXX"));
    if (!file_helpers::MakeUniqueFolder(build)) {
      return errs::Fail(prefixed(T("Unable to create the plug-in directory: "), errs::FromErrno(errno, "mkdir " + build)));
    }
    const fs::path built = PathFromUTF8(build) / binary.filename();
    auto fail = [&](const errs::Error& err) {
      (void)removeTree(build);
      return errs::Fail(err);
    };
    if (auto copied = copyBinary(source, PathToUTF8(built), nullptr); !copied) return fail(copied.error());
    auto digest = ::helpers::CalculateFileSha1(PathToUTF8(built));
    if (!digest) return fail(prefixed(T("Unable to copy the plug-in binary: "), digest.error()));
    const std::string mark = PathToUTF8(PathFromUTF8(build) / kPendingMark);
    if (auto marked = file_helpers::WriteFileAtomic(mark, encoding::HexEncode(*digest)); !marked) {
      return fail(prefixed(T("Unable to create the plug-in directory: "), marked.error()));
    }
    if (!file_helpers::RenameFolder(build, PathToUTF8(dir))) {
      return fail(prefixed(T("Unable to create the plug-in directory: "),
                           errs::FromErrno(errno, "rename " + build + " " + PathToUTF8(dir))));
    }
    // A plug-in the store could not list is taken away again, so that the next install is not refused.
    if (auto listed = store_->SetPlugin(metadata); !listed) {
      (void)removeTree(PathToUTF8(dir));
      return errs::Fail(listed.error());
    }
    file_helpers::RemoveFile(PathToUTF8(dir / kPendingMark));
    return *destination;
  }

  errs::Result<> Uninstall(const std::string& name) override {
    auto dir = config_helpers::PluginDir(name);
    if (!dir) return errs::Fail(dir.error());
    if (auto removed = removeTree(*dir); !removed) {
      return errs::Fail(T("Unable to remove plug-in directory: {{.Error}}. If necessary, manually remove the directory.",
                          text::Map{{"Error", removed.error().Text()}}));
    }
    return store_->RemovePlugin({name});
  }

  errs::Result<std::string> Update(const std::string& oldName, const ::plugin::PluginMetadata& metadata,
                                   const std::string& source) override {
    auto oldBinary = config_helpers::PluginBinaryLocation(oldName);
    if (!oldBinary) return errs::Fail(oldBinary.error());
    auto newBinary = config_helpers::PluginBinaryLocation(metadata.Name);
    if (!newBinary) return errs::Fail(newBinary.error());
    const fs::path oldDir = PathFromUTF8(*oldBinary).parent_path();
    const fs::path newDir = PathFromUTF8(*newBinary).parent_path();
    // An uninstall removes the folder before the entry: one killed in between leaves the entry with part
    // of the folder, or none, and the new build takes its place as well.
    const bool oldFolderGone = !present(PathToUTF8(oldDir));
    const bool sameFolder = !oldFolderGone && text::EqualFold(oldName, metadata.Name) && present(PathToUTF8(newDir));
    const fs::path folder = sameFolder ? oldDir : newDir;

    auto lock = placementLock(oldDir.parent_path());
    if (!lock) return errs::Fail(prefixed(T("Unable to copy the plug-in binary: "), lock.error()));
    removeLeftovers(oldDir.parent_path());

    // The new executable, ready beside the plug-in folders.
    auto staged = stage(source, oldDir.parent_path());
    if (!staged) return errs::Fail(staged.error());
    auto discard = [&] { file_helpers::RemoveFile(*staged); };
    if (!sameFolder && present(PathToUTF8(newDir))) {
      discard();
      return errs::Fail(prefixed(T("Unable to rename the plug-in directory: "),
                                 errs::FromErrno(EEXIST, "rename " + PathToUTF8(oldDir) + " " + PathToUTF8(newDir))));
    }

    // The switch: folder, executable, entry.
    if (oldFolderGone) {
      if (auto made = makeDirs(newDir, nullptr); !made) {
        discard();
        return errs::Fail(prefixed(T("Unable to create the plug-in directory: "), made.error()));
      }
    } else if (!sameFolder && !file_helpers::RenameFile(PathToUTF8(oldDir), PathToUTF8(newDir))) {
      const int code = errno;
      discard();
      return errs::Fail(prefixed(T("Unable to rename the plug-in directory: "),
                                 errs::FromErrno(code, "rename " + PathToUTF8(oldDir) + " " + PathToUTF8(newDir))));
    }
    const fs::path placed = folder / PathFromUTF8(*newBinary).filename();
    const fs::path previous = folder / PathFromUTF8(*oldBinary).filename();
    // Names that differ only in letter case are one file where the file system ignores case: the new
    // executable then takes the old one's place under the new letters, and nothing is left to remove.
    std::error_code ec;
    const bool hadPrevious = present(PathToUTF8(previous));
    const bool oneFile = previous == placed || fs::equivalent(previous, placed, ec);
    if (!file_helpers::ReplaceFileAs(*staged, PathToUTF8(placed))) {
      const int code = errno;
      discard();
      if (oldFolderGone) {
        (void)removeTree(PathToUTF8(newDir));
      } else if (!sameFolder) {
        file_helpers::RenameFile(PathToUTF8(newDir), PathToUTF8(oldDir));
      }
      return errs::Fail(prefixed(T("Unable to copy the plug-in binary: "),
                                 errs::FromErrno(code, "rename " + *staged + " " + PathToUTF8(placed))));
    }
    if (hadPrevious && !oneFile) file_helpers::RemoveFile(PathToUTF8(previous));
    (void)store_->RemovePlugin({oldName});
    // The save of the new entry writes the removal too.
    if (auto listed = store_->SetPlugin(metadata); !listed) return errs::Fail(listed.error());
    return PathToUTF8(placed);
  }

 private:
  // A copy of `source` with mode 0700 under a fresh name in `dir`.
  static errs::Result<std::string> stage(const std::string& source, const fs::path& dir) {
    std::string pattern = PathToUTF8(dir / (std::string(kStagePrefix) + "XXXXXX"));
    const int fd = file_helpers::MakeUniqueFile(pattern);
    if (fd < 0) {
      return errs::Fail(prefixed(T("Unable to copy the plug-in binary: "), errs::FromErrno(errno, "create " + pattern)));
    }
    file_helpers::CloseFile(fd);
    if (auto copied = copyBinary(source, pattern, nullptr); !copied) {
      file_helpers::RemoveFile(pattern);
      return errs::Fail(copied.error());
    }
    return pattern;
  }

  std::shared_ptr<plugins_config::PluginsConfig> store_;
};

}  // namespace

PluginInstaller::~PluginInstaller() = default;

std::shared_ptr<PluginInstaller> NewPluginInstaller(std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig) {
  return std::make_shared<pluginInstaller>(std::move(pluginsConfig));
}

}  // namespace commands::plugin::helpers
