// The plug-in repository client and the choice of a version and a binary for this client.
#include "api/plugin_repo.hpp"

#include <algorithm>
#include <cctype>

#include "api/plugin_repo_json.hpp"
#include "common/platform/platform.hpp"
#include "common/rest/json.hpp"
#include "common/text/strings.hpp"
#include "helpers/helpers.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace api {
namespace {

// The plug-in's names, one blank and the asked version (a trailing blank when it is empty).
std::string pluginAndVersion(const PluginName& plugin, const std::string& version) {
  return plugin.String() + " " + version;
}

// Returns the first match, or null when there is none. Only letter case is ignored: "1.0-BETA"
// finds "1.0-beta", but "1.0" does not find "1.0.0". The pointer refers into the given vector, so
// sorting or changing that vector while holding it would make it point at another version or at
// nothing valid.
const VeltricPluginVersion* findVersion(const std::vector<VeltricPluginVersion>& versions, const std::string& asked) {
  for (const auto& version : versions) {
    if (text::EqualFold(version.Version, asked)) return &version;
  }
  return nullptr;
}

// Returns the first binary whose platform text is identical, or null; "Win64" does not match
// "win64". The pointer lives no longer than the version's list of binaries.
const Binary* binaryInPlatform(const VeltricPluginVersion& version, const std::string& platform) {
  for (const auto& binary : version.Binaries) {
    if (binary.Platform == platform) return &binary;
  }
  return nullptr;
}

// The sense is inverted: a value means the client is too old for this version, and nullopt means
// it may run it.
std::optional<MinCLIVersionError> checkCompatibility(const VeltricPluginVersion& version) {
  if (helpers::IsMinCLIVersion(version.MinCLIVersion)) return std::nullopt;
  return MinCLIVersionError(version.MinCLIVersion);
}

// The version text is taken from the index entry, not from the request: asking for "1.0-BETA" when
// the index holds "1.0-beta" yields "1.0-beta".
PluginBinary binaryOf(const Plugin& plugin, const VeltricPluginVersion& version, const Binary& binary) {
  return PluginBinary{.PluginName = plugin.PluginName(),
                      .Version = version.Version,
                      .URL = binary.Url,
                      .Checksum = binary.Checksum,
                      .ReleaseNotesLink = version.ReleaseNotesLink};
}

class pluginRepository : public PluginRepository {
 public:
  explicit pluginRepository(std::shared_ptr<rest::Client> client) : restClient_(std::move(client)) {}

  errs::Result<PluginList> Plugins(const std::string& repositoryURL) override {
    const std::string address = repositoryURL + (repositoryURL.ends_with("/") ? "vt/list" : "/vt/list");
    auto request = rest::GetRequest(address);
    VeltricPluginsJson index;
    auto sent = rest::DoJSON(*restClient_, request, index);
    if (sent.Error) return errs::Fail(*sent.Error);
    PluginList plugins;
    plugins.reserve(index.VeltricPlugins.size());
    // Each entry is moved out of the index, which is dropped on return. emplace_back can call
    // Plugin's explicit constructor, which push_back of an entry could not.
    for (auto& entry : index.VeltricPlugins) plugins.emplace_back(std::move(entry));
    return plugins;
  }

 private:
  std::shared_ptr<rest::Client> restClient_;
};

}  // namespace

// False when the plug-in has no tags or the given list is empty. Letter case counts, unlike in the
// name and version lookups.
bool VeltricPlugin::HasTag(std::initializer_list<std::string_view> tags) const {
  for (const auto& own : Tags) {
    if (std::find(tags.begin(), tags.end(), own) != tags.end()) return true;
  }
  return false;
}

std::string PluginName::String() const { return text::Join(*this, "/"); }

// The return type needs the api:: prefix because inside Plugin the plain name means this method.
// The name comes first and the aliases keep their index order, which is also the order shown in
// messages.
api::PluginName Plugin::PluginName() const {
  api::PluginName names{Name};
  names.insert(names.end(), Aliases.begin(), Aliases.end());
  return names;
}

errs::Result<PluginBinary> Plugin::Binary(const std::string& version) const {
  const auto* found = findVersion(Versions, version);
  if (found == nullptr) return errs::Fail(errs::Make<PluginVersionNotFoundError>(PluginName(), version));
  const auto* binary = binaryInPlatform(*found, helpers::DeterminePlatform());
  // The error carries the version as the caller asked for it, not as the index spells it.
  if (binary == nullptr) return errs::Fail(errs::Make<PluginBinaryNotAvailableError>(PluginName(), version));
  return binaryOf(*this, *found, *binary);
}

errs::Result<> Plugin::CheckVersion(const std::string& version) const {
  const auto* found = findVersion(Versions, version);
  if (found == nullptr) return errs::Fail(errs::Make<PluginVersionNotFoundError>(PluginName(), version));
  // Tested before the platform, so a version that fails both is reported as incompatible. The
  // inner error is moved into the outer one, whose text ends with it.
  if (auto incompatible = checkCompatibility(*found)) {
    return errs::Fail(errs::Make<PluginVersionIncompatibleError>(PluginName(), version, std::move(*incompatible)));
  }
  if (binaryInPlatform(*found, helpers::DeterminePlatform()) == nullptr) {
    return errs::Fail(errs::Make<PluginBinaryNotAvailableError>(PluginName(), version));
  }
  return {};
}

errs::Result<PluginBinary> Plugin::CompatibleBinary(const std::string& version) const {
  // Binary alone would also hand out a version that needs a newer client, so the check has to come
  // first. Binary then repeats the version and platform lookups.
  if (auto checked = CheckVersion(version); !checked) return errs::Fail(checked.error());
  return Binary(version);
}

void Plugin::ReverseVersions() {
  // Only a result of 1 puts a before b, so equal versions are not ordered against each other, and
  // the stable sort keeps them in their index order.
  std::stable_sort(Versions.begin(), Versions.end(), [](const VeltricPluginVersion& a, const VeltricPluginVersion& b) {
    return helpers::CompareVersion(a.Version, b.Version) == 1;
  });
}

std::optional<PluginBinary> Plugin::LatestCompatibleBinary() {
  // The loop returns the first version that fits, which is the newest only because of this sort.
  // The sort changes the plug-in itself, so the method cannot be const.
  ReverseVersions();
  const std::string platform = helpers::DeterminePlatform();
  for (const auto& version : Versions) {
    // An unsuitable version does not end the search. If 3.0 needs a newer client and 2.0 has no
    // binary for this platform, 1.0 is still returned when it fits.
    if (checkCompatibility(version)) continue;
    if (const auto* binary = binaryInPlatform(version, platform)) return binaryOf(*this, version, *binary);
  }
  return std::nullopt;
}

// Finding nothing is a success that holds nullopt, so callers must test the Result first and then
// the optional. An empty list of names matches nothing.
errs::Result<std::optional<Plugin>> PluginList::GetPlugin(const std::vector<std::string>& names) const {
  std::vector<Plugin> matches;
  for (const auto& plugin : *this) {
    const auto candidates = plugin.PluginName();
    // A plug-in counts once however many of its names match: asking for "echo" and "e" gives one
    // match for echo with the alias e. Several matches therefore mean several list entries.
    const bool hit = std::any_of(candidates.begin(), candidates.end(), [&](const std::string& candidate) {
      return std::any_of(names.begin(), names.end(),
                         [&](const std::string& name) { return text::EqualFold(candidate, name); });
    });
    if (hit) matches.push_back(plugin);
  }
  if (matches.empty()) return std::nullopt;
  if (matches.size() > 1) return errs::Fail(errs::Make<MultipleRepoPluginsFoundError>(names, std::move(matches)));
  return std::move(matches.front());
}

// Not const, because LatestCompatibleBinary reorders the versions of the plug-ins held in this
// list.
std::vector<PluginBinary> PluginList::LatestPlugins() {
  std::vector<PluginBinary> latest;
  for (auto& plugin : *this) {
    if (auto binary = plugin.LatestCompatibleBinary()) latest.push_back(std::move(*binary));
  }
  return latest;
}

std::shared_ptr<PluginRepository> NewPluginRepository(std::shared_ptr<rest::Client> client) {
  return std::make_shared<pluginRepository>(std::move(client));
}

std::string MinCLIVersionError::Error() const {
  return i18n::T(
      "The plug-in requires a minimum CLI version '{{.MinVersion}}'. Current CLI version is '{{.CurVersion}}'.\n"
      "Run '{{.Command}}' to update your CLI.",
      text::Map{{"MinVersion", terminal::EntityNameColor(RequiredMinCLIVersion)},
                {"CurVersion", terminal::EntityNameColor(std::string(veltric::kClientVersion))},
                {"Command", terminal::CommandColor(veltric::ClientName() + " plugin update")}});
}

// For echo with the alias e and version "1.0" the quoted part is 'echo/e 1.0'.
std::string PluginVersionNotFoundError::Error() const {
  return i18n::T("Plug-in '{{.Plugin}}' was not found.", text::Map{{"Plugin", pluginAndVersion(Plugin, Version)}});
}

std::string PluginBinaryNotAvailableError::Error() const {
  // The system and architecture are read when the text is built; the error itself stores only the
  // names and the version.
  return i18n::T("Plug-in '{{.Plugin}}' has no binary available for your {{.OS}} {{.ARCH}} operating system.",
                 text::Map{{"Plugin", pluginAndVersion(Plugin, Version)},
                           {"OS", text::CapitalizeASCII(platform::OSName())},
                           {"ARCH", text::ToUpperASCII(platform::ArchName())}});
}

std::string PluginVersionIncompatibleError::Error() const {
  // The first part ends with a line break, so the minimum-version text starts on its own line.
  return i18n::T("Plug-in '{{.Plugin}}' is not compatible:\n", text::Map{{"Plugin", pluginAndVersion(Plugin, Version)}}) +
         Err.Error();
}

std::string MultipleRepoPluginsFoundError::Error() const {
  // Shows the names asked for, such as 'a/b' for "a" and "b". The plug-ins that matched are not in
  // the text; callers read them from Plugins.
  return i18n::T("Multiple repository plug-ins found for '{{.Names}}'.", text::Map{{"Names", text::Join(PluginName, "/")}});
}

}  // namespace api
