// The on-disk plug-in installer.
#include "commands/plugin/helpers/installer.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/utf8_path.hpp"
#include "configuration/config_helpers/config_helpers.hpp"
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
  std::error_code ec;
  fs::remove_all(PathFromUTF8(dir), ec);
  if (ec) return errs::Fail(errs::FromErrno(ec.value(), "remove " + dir));
  return {};
}

class pluginInstaller final : public PluginInstaller {
 public:
  explicit pluginInstaller(std::shared_ptr<plugins_config::PluginsConfig> store) : store_(std::move(store)) {}

  errs::Result<std::string> Install(const ::plugin::PluginMetadata& metadata, const std::string& source) override {
    auto destination = config_helpers::PluginBinaryLocation(metadata.Name);
    if (!destination) return errs::Fail(destination.error());
    const std::string dir = PathToUTF8(PathFromUTF8(*destination).parent_path());
    if (present(dir)) {
      return errs::Fail(T("Plug-in directory '{{.Dir}}' already exists. Remove the directory and try again.",
                          text::Map{{"Dir", dir}}));
    }
    std::vector<fs::path> made;
    if (auto copied = copyBinary(source, *destination, &made); !copied) {
      if (!made.empty()) (void)removeTree(PathToUTF8(made.front()));
      return errs::Fail(copied.error());
    }
    store_->SetPlugin(metadata);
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
    const bool sameFolder = plugins_config::EqualFold(oldName, metadata.Name) && present(PathToUTF8(newDir));
    const fs::path folder = sameFolder ? oldDir : newDir;

    // The new executable, ready beside the plug-in folders.
    auto staged = stage(source, oldDir.parent_path());
    if (!staged) return errs::Fail(staged.error());
    auto discard = [&] { file_helpers::RemoveFile(*staged); };
    if (!present(*oldBinary)) {
      discard();
      return errs::Fail(prefixed(T("Unable to remove the old plug-in binary: "),
                                 errs::FromErrno(ENOENT, "remove " + *oldBinary)));
    }
    if (!sameFolder && present(PathToUTF8(newDir))) {
      discard();
      return errs::Fail(prefixed(T("Unable to rename the plug-in directory: "),
                                 errs::FromErrno(EEXIST, "rename " + PathToUTF8(oldDir) + " " + PathToUTF8(newDir))));
    }

    // The switch: folder, executable, entry.
    if (!sameFolder && !file_helpers::RenameFile(PathToUTF8(oldDir), PathToUTF8(newDir))) {
      const int code = errno;
      discard();
      return errs::Fail(prefixed(T("Unable to rename the plug-in directory: "),
                                 errs::FromErrno(code, "rename " + PathToUTF8(oldDir) + " " + PathToUTF8(newDir))));
    }
    const fs::path placed = folder / PathFromUTF8(*newBinary).filename();
    const fs::path previous = folder / PathFromUTF8(*oldBinary).filename();
    if (!file_helpers::RenameFile(*staged, PathToUTF8(placed))) {
      const int code = errno;
      discard();
      if (!sameFolder) file_helpers::RenameFile(PathToUTF8(newDir), PathToUTF8(oldDir));
      return errs::Fail(prefixed(T("Unable to copy the plug-in binary: "),
                                 errs::FromErrno(code, "rename " + *staged + " " + PathToUTF8(placed))));
    }
    if (previous != placed) file_helpers::RemoveFile(PathToUTF8(previous));
    (void)store_->RemovePlugin({oldName});
    store_->SetPlugin(metadata);
    return PathToUTF8(placed);
  }

 private:
  // A copy of `source` with mode 0700 under a fresh name in `dir`.
  static errs::Result<std::string> stage(const std::string& source, const fs::path& dir) {
    std::string pattern = PathToUTF8(dir / ".update-XXXXXX");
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
