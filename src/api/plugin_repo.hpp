// The plug-ins of a plug-in repository: the index records, the client that reads an index, and the
// choice of a version and a binary for this client.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/jsonrec/time.hpp"
#include "common/rest/rest.hpp"

namespace api {

// The index as a repository serves it at "<repository>/vt/list". JSON forms in api/plugin_repo_json.hpp.

struct Author {
  std::string Name;
  std::string Homepage;
  std::string Contact;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &Author::Name}, jsonrec::Field{"homepage", &Author::Homepage},
                           jsonrec::Field{"contact", &Author::Contact}};
  }
};

/// One downloadable executable of a version.
struct Binary {
  std::string Platform;  // "win64", "linux64", ... compared exactly
  std::string Url;
  std::string Checksum;  // SHA-1, 40 lower-case hexadecimal digits

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"platform", &Binary::Platform}, jsonrec::Field{"url", &Binary::Url},
                           jsonrec::Field{"checksum", &Binary::Checksum}};
  }
};

struct VeltricPluginApiVersion {
  std::string Hostname;
  std::string Min;
  std::string Max;

  static constexpr auto JSONFields() {
    using V = VeltricPluginApiVersion;
    return jsonrec::Fields{jsonrec::Field{"hostname", &V::Hostname}, jsonrec::Field{"min", &V::Min},
                           jsonrec::Field{"max", &V::Max}};
  }
};

struct VeltricPluginVersion {
  std::string Version;
  jsonrec::Time Updated;
  std::string DocUrl;
  std::string MinCLIVersion;  // the lowest client version this version runs with; "" means any
  std::vector<Binary> Binaries;
  std::vector<VeltricPluginApiVersion> ApiVersions;
  std::string ReleaseNotesLink;

  static constexpr auto JSONFields() {
    using V = VeltricPluginVersion;
    return jsonrec::Fields{jsonrec::Field{"version", &V::Version},
                           jsonrec::Field{"updated", &V::Updated},
                           jsonrec::Field{"doc_url", &V::DocUrl},
                           jsonrec::Field{"min_cli_version", &V::MinCLIVersion},
                           jsonrec::Field{"binaries", &V::Binaries},
                           jsonrec::Field{"api_versions", &V::ApiVersions},
                           jsonrec::Field{"releaseNotesLink", &V::ReleaseNotesLink}};
  }
};

struct VeltricPlugin {
  std::string Name;
  std::vector<std::string> Aliases;
  std::string Description;
  jsonrec::Time Created;
  jsonrec::Time Updated;
  std::string Company;
  std::string Homepage;
  std::vector<Author> Authors;
  std::vector<VeltricPluginVersion> Versions;
  std::vector<std::string> Tags;

  /// Whether one of the tags equals one of `tags` exactly.
  bool HasTag(std::initializer_list<std::string_view> tags) const;

  static constexpr auto JSONFields() {
    using P = VeltricPlugin;
    return jsonrec::Fields{jsonrec::Field{"name", &P::Name},         jsonrec::Field{"aliases", &P::Aliases},
                           jsonrec::Field{"description", &P::Description}, jsonrec::Field{"created", &P::Created},
                           jsonrec::Field{"updated", &P::Updated},   jsonrec::Field{"company", &P::Company},
                           jsonrec::Field{"homepage", &P::Homepage}, jsonrec::Field{"authors", &P::Authors},
                           jsonrec::Field{"versions", &P::Versions}, jsonrec::Field{"tags", &P::Tags}};
  }
};

/// The whole index body.
struct VeltricPluginsJson {
  std::vector<VeltricPlugin> VeltricPlugins;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"plugins", &VeltricPluginsJson::VeltricPlugins}};
  }
};

// Records of the client.

/// A plug-in's name followed by its aliases.
struct PluginName : std::vector<std::string> {
  using std::vector<std::string>::vector;
  /// The names joined with "/": echo with the alias e is "echo/e".
  std::string String() const;
};

/// The download chosen for this platform.
struct PluginBinary {
  api::PluginName PluginName;
  std::string Version;  // as the index writes it
  std::string URL;
  std::string Checksum;
  std::string ReleaseNotesLink;

  bool operator==(const PluginBinary&) const = default;
  static constexpr auto JSONFields() {
    using B = PluginBinary;
    return jsonrec::Fields{jsonrec::Field{"PluginName", &B::PluginName}, jsonrec::Field{"Version", &B::Version},
                           jsonrec::Field{"URL", &B::URL}, jsonrec::Field{"Checksum", &B::Checksum},
                           jsonrec::Field{"ReleaseNotesLink", &B::ReleaseNotesLink}};
  }
};

/// A plug-in of a repository, with the fields of its index entry.
struct Plugin : VeltricPlugin {
  Plugin() = default;
  explicit Plugin(VeltricPlugin entry) : VeltricPlugin(std::move(entry)) {}

  api::PluginName PluginName() const;
  /// The asked version (letter case ignored, not normalised) for this platform, whatever client
  /// version it needs. PluginVersionNotFoundError or PluginBinaryNotAvailableError.
  errs::Result<PluginBinary> Binary(const std::string& version) const;
  /// None, or the first failing of: PluginVersionNotFoundError, PluginVersionIncompatibleError,
  /// PluginBinaryNotAvailableError.
  errs::Result<> CheckVersion(const std::string& version) const;
  /// CheckVersion, then Binary.
  errs::Result<PluginBinary> CompatibleBinary(const std::string& version) const;
  /// The newest version that this client may run and that has a binary for this platform. Sorts the
  /// versions first (ReverseVersions).
  std::optional<PluginBinary> LatestCompatibleBinary();
  /// Sorts the versions in place, newest first by CompareVersion.
  void ReverseVersions();
};

struct PluginList : std::vector<Plugin> {
  using std::vector<Plugin>::vector;
  /// The one plug-in whose name or an alias equals one of `names` (letter case ignored). None: nullopt.
  /// Several: MultipleRepoPluginsFoundError.
  errs::Result<std::optional<Plugin>> GetPlugin(const std::vector<std::string>& names) const;
  /// The LatestCompatibleBinary of each plug-in in order; plug-ins without one are left out.
  std::vector<PluginBinary> LatestPlugins();
};

class PluginRepository {
 public:
  virtual ~PluginRepository() = default;
  /// GET of "<repositoryURL>/vt/list" (no second "/" when the URL ends with one), without
  /// authorization. Any failure returns the REST client's error unchanged.
  virtual errs::Result<PluginList> Plugins(const std::string& repositoryURL) = 0;
};

std::shared_ptr<PluginRepository> NewPluginRepository(std::shared_ptr<rest::Client> client);

// Errors of the version and binary choice.

/// The plug-in needs a newer client.
class MinCLIVersionError : public errs::ErrorBase {
 public:
  explicit MinCLIVersionError(std::string required) : RequiredMinCLIVersion(std::move(required)) {}
  std::string Error() const override;

  std::string RequiredMinCLIVersion;
};

class PluginVersionNotFoundError : public errs::ErrorBase {
 public:
  PluginVersionNotFoundError(api::PluginName plugin, std::string version)
      : Plugin(std::move(plugin)), Version(std::move(version)) {}
  std::string Error() const override;

  api::PluginName Plugin;
  std::string Version;
};

class PluginBinaryNotAvailableError : public errs::ErrorBase {
 public:
  PluginBinaryNotAvailableError(api::PluginName plugin, std::string version)
      : Plugin(std::move(plugin)), Version(std::move(version)) {}
  std::string Error() const override;

  api::PluginName Plugin;
  std::string Version;
};

class PluginVersionIncompatibleError : public errs::ErrorBase {
 public:
  PluginVersionIncompatibleError(api::PluginName plugin, std::string version, MinCLIVersionError err)
      : Plugin(std::move(plugin)), Version(std::move(version)), Err(std::move(err)) {}
  std::string Error() const override;

  api::PluginName Plugin;
  std::string Version;
  MinCLIVersionError Err;
};

class MultipleRepoPluginsFoundError : public errs::ErrorBase {
 public:
  MultipleRepoPluginsFoundError(std::vector<std::string> names, std::vector<api::Plugin> plugins)
      : PluginName(std::move(names)), Plugins(std::move(plugins)) {}
  std::string Error() const override;

  std::vector<std::string> PluginName;  // the names asked for
  std::vector<api::Plugin> Plugins;     // every match
};

}  // namespace api
