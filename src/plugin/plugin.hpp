// The plug-in contract: the metadata a plug-in declares about itself and the interface it implements.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/jsonrec/list.hpp"

namespace plugin {

class PluginContext;

struct VersionType {
  int64_t Major = 0;
  int64_t Minor = 0;
  int64_t Build = 0;

  /// "Major.Minor.Build", also for 0.0.0.
  std::string String() const;

  bool operator==(const VersionType&) const = default;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Major", &VersionType::Major}, jsonrec::Field{"Minor", &VersionType::Minor},
                           jsonrec::Field{"Build", &VersionType::Build}};
  }
};

/// The version of this contract (the SDK's version, 0.2.0); StartWithArgs stamps it into the metadata.
VersionType SDKVersion();

/// An option of a plug-in command.
struct Flag {
  std::string Name{};
  std::string Description{};
  bool HasValue = false;  // takes a value; otherwise a switch
  bool Hidden = false;

  bool operator==(const Flag&) const = default;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Name", &Flag::Name}, jsonrec::Field{"Description", &Flag::Description},
                           jsonrec::Field{"HasValue", &Flag::HasValue}, jsonrec::Field{"Hidden", &Flag::Hidden}};
  }
};

struct Command {
  std::string Namespace{};  // full path of the namespace the command belongs to
  std::string Name{};
  std::string Alias{};  // older single alias, for plug-ins that predate Aliases
  jsonrec::List<std::string> Aliases{};
  std::string Description{};
  std::string Usage{};
  jsonrec::List<Flag> Flags{};
  bool Hidden = false;

  /// Name then Aliases; Name then Alias when Aliases is empty and Alias is not.
  std::vector<std::string> NameAndAliases() const;

  bool operator==(const Command&) const = default;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Namespace", &Command::Namespace}, jsonrec::Field{"Name", &Command::Name},
                           jsonrec::Field{"Alias", &Command::Alias},         jsonrec::Field{"Aliases", &Command::Aliases},
                           jsonrec::Field{"Description", &Command::Description}, jsonrec::Field{"Usage", &Command::Usage},
                           jsonrec::Field{"Flags", &Command::Flags},         jsonrec::Field{"Hidden", &Command::Hidden}};
  }
};

struct Namespace {
  std::string ParentName{};  // empty for a top-level namespace
  std::string Name{};
  jsonrec::List<std::string> Aliases{};
  std::string Description{};

  std::vector<std::string> NameAndAliases() const;

  bool operator==(const Namespace&) const = default;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"ParentName", &Namespace::ParentName}, jsonrec::Field{"Name", &Namespace::Name},
                           jsonrec::Field{"Aliases", &Namespace::Aliases},
                           jsonrec::Field{"Description", &Namespace::Description}};
  }
};

struct PluginMetadata {
  std::string Name{};  // also the name of the plug-in's folder and settings
  jsonrec::List<std::string> Aliases{};
  VersionType Version{};
  VersionType MinCliVersion{};
  jsonrec::List<Namespace> Namespaces{};
  jsonrec::List<Command> Commands{};
  VersionType SDKVersion{};  // filled in by StartWithArgs, never by the plug-in

  std::vector<std::string> NameAndAliases() const;

  bool operator==(const PluginMetadata&) const = default;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Name", &PluginMetadata::Name},
                           jsonrec::Field{"Aliases", &PluginMetadata::Aliases},
                           jsonrec::Field{"Version", &PluginMetadata::Version},
                           jsonrec::Field{"MinCliVersion", &PluginMetadata::MinCliVersion},
                           jsonrec::Field{"Namespaces", &PluginMetadata::Namespaces},
                           jsonrec::Field{"Commands", &PluginMetadata::Commands},
                           jsonrec::Field{"SDKVersion", &PluginMetadata::SDKVersion}};
  }
};

/// What every plug-in implements. Run reports failure through its own output and the process exit code.
class Plugin {
 public:
  virtual ~Plugin();
  virtual PluginMetadata GetMetadata() = 0;
  /// The metadata without its commands: what the client reads of a built-in plug-in at every start.
  /// By default GetMetadata() with the commands left out; a plug-in with many commands makes it cheaply.
  virtual PluginMetadata GetMetadataWithoutCommands();
  /// For a plug-in without namespaces of its own: the existing namespaces its commands go to, known
  /// without making the commands (so the client can load them when a run reaches one). Empty when not
  /// known, the default: the commands are then loaded at every start.
  virtual std::vector<std::string> CommandNamespaces();
  /// The plug-in's name, then its aliases. By default those of GetMetadataWithoutCommands(); a plug-in whose
  /// header translates texts names itself without making it.
  virtual std::vector<std::string> NameAndAliases();
  /// Loads the plug-in's own message catalogue when its process starts, before anything is translated;
  /// a catalogue that cannot be loaded ends the start with the loader's error. By default none.
  virtual errs::Result<> LoadMessages();
  virtual void Run(std::shared_ptr<PluginContext> context, const std::vector<std::string>& args) = 0;
};

/// The metadata as compact JSON (null for unset lists, <, >, & escaped).
std::string MarshalMetadata(const PluginMetadata& metadata);
/// Decodes metadata JSON: keys matched without regard to letter case, unknown keys ignored.
errs::Result<PluginMetadata> UnmarshalMetadata(std::string_view bytes);

}  // namespace plugin
