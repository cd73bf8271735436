// The update notice of an installed plug-in and its check time, plugins/<name>/.lastcheck.
#include "pluginupdate/pluginupdate.hpp"

#include "common/platform/platform.hpp"
#include "configuration/config_helpers/config_helpers.hpp"
#include "configuration/persistor.hpp"
#include "helpers/helpers.hpp"
#include "i18n/i18n.hpp"
#include "pluginupdate/files.hpp"
#include "veltric/env.hpp"

namespace pluginupdate {
namespace {

constexpr std::string_view kProductShortName = "Talvane Cloud CLI";

errs::Result<std::string> timePath(const std::string& name) {
  auto dir = config_helpers::PluginDir(name);
  if (!dir) return errs::Fail(dir.error());
  return platform::Join({*dir, ".lastcheck"});
}

// The stored check time; nullopt (never checked) for a missing file or one that holds anything but
// one RFC 3339 time.
errs::Result<std::optional<jsonrec::Time>> readTime(const std::string& path) {
  auto bytes = configuration::ReadDocument(path);
  if (!bytes) return errs::Fail(bytes.error());
  if (!*bytes) return std::nullopt;
  auto parsed = jsonrec::ParseTime(**bytes);
  if (!parsed) return std::nullopt;
  return *parsed;
}

// The time to the second, with its offset, and nothing else.
errs::Result<> writeTime(const std::string& path, jsonrec::Time time) {
  time.Nanos = 0;
  return writeWholeFile(path, time.String());
}

}  // namespace

PluginVersionChecker::~PluginVersionChecker() = default;

errs::Result<bool> checker::wantNotify(const std::string& name) const {
  auto path = timePath(name);
  if (!path) return errs::Fail(path.error());
  auto last = readTime(*path);
  if (!last) return errs::Fail(last.error());
  const jsonrec::Time now = localNow();
  if (*last && timeSince(**last, now) <= notificationInterval_) return false;
  if (auto written = writeTime(*path, now); !written) return errs::Fail(written.error());
  return true;
}

errs::Result<api::PluginBinary> checker::checkUpdate(const plugin::PluginMetadata& metadata) const {
  auto latest = latestVersionFetcher_->GetLatest(metadata.NameAndAliases());
  if (!latest) return errs::Fail(latest.error());
  if (*latest && helpers::CompareVersion((*latest)->Version, metadata.Version.String()) == 1) return **latest;
  return api::PluginBinary{};
}

errs::Result<Notification> checker::CheckPlugin(const plugin::PluginMetadata& metadata) {
  auto due = wantNotify(metadata.Name);
  if (!due) return errs::Fail(due.error());
  if (!*due) return Notification{};
  auto update = checkUpdate(metadata);
  if (!update) return errs::Fail(update.error());
  if (update->Version.empty()) return Notification{};

  std::string notice;
  const plugin::VersionType& sdk = metadata.SDKVersion;
  if (sdk != plugin::VersionType{} && sdk.Major >= plugin::SDKVersion().Major) {
    notice = i18n::T("Plug-in '{{.Name}} {{.LatestVersion}}' is now available (you have {{.InstalledVersion}}).",
                     text::Map{{"Name", metadata.Name},
                               {"LatestVersion", update->Version},
                               {"InstalledVersion", metadata.Version.String()}});
    if (!update->ReleaseNotesLink.empty()) {
      notice += i18n::T("\nRelease notes: {{.ReleaseNotesLink}}", text::Map{{"ReleaseNotesLink", update->ReleaseNotesLink}});
    }
  } else {
    notice = i18n::T(
        "Warning: plug-in '{{.Plugin}}' may have compatibility issue with current version of {{.CLIProductShortName}}.",
        text::Map{{"Plugin", metadata.Name + " " + metadata.Version.String()},
                  {"CLIProductShortName", std::string(kProductShortName)}});
  }
  notice += i18n::T("\nUse '{{.Command}}' to upgrade the plug-in.",
                    text::Map{{"Command", veltric::ClientName() + " plugin update " + metadata.Name}});
  return Notification(std::move(notice));
}

}  // namespace pluginupdate
