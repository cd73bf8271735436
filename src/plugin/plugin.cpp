// The plug-in metadata records: names, versions and their JSON form.
#include "plugin/plugin.hpp"

#include <fmt/format.h>

#include "common/jsonrec/codec.hpp"
#include "veltric/env.hpp"

namespace plugin {

// Supplies the default behaviour of a plug-in, the name lists of the metadata records and their
// JSON conversion. The defaults build on each other: NameAndAliases asks
// GetMetadataWithoutCommands, which asks GetMetadata, so overriding one of the latter two also
// affects the defaults that call it.
Plugin::~Plugin() = default;

std::vector<std::string> Plugin::CommandNamespaces() { return {}; }

std::vector<std::string> Plugin::NameAndAliases() { return GetMetadataWithoutCommands().NameAndAliases(); }

errs::Result<> Plugin::LoadMessages() { return {}; }

PluginMetadata Plugin::GetMetadataWithoutCommands() {
  PluginMetadata metadata = GetMetadata();
  // GetMetadata returns by value, so only this copy loses its commands.
  metadata.Commands.SetNull();
  return metadata;
}

std::string VersionType::String() const { return fmt::format("{}.{}.{}", Major, Minor, Build); }

VersionType SDKVersion() { return {veltric::Version.Major, veltric::Version.Minor, veltric::Version.Build}; }

namespace {

std::vector<std::string> nameAndAliases(const std::string& name, const std::vector<std::string>& aliases) {
  std::vector<std::string> words{name};
  words.insert(words.end(), aliases.begin(), aliases.end());
  return words;
}

}  // namespace

std::vector<std::string> Command::NameAndAliases() const {
  // The single Alias counts only while Aliases is empty: with Alias "l" and Aliases {"dir"}, "l"
  // is left out.
  if (Aliases.empty() && !Alias.empty()) return {Name, Alias};
  return nameAndAliases(Name, Aliases);
}

std::vector<std::string> Namespace::NameAndAliases() const { return nameAndAliases(Name, Aliases); }

std::vector<std::string> PluginMetadata::NameAndAliases() const { return nameAndAliases(Name, Aliases); }

std::string MarshalMetadata(const PluginMetadata& metadata) { return jsonrec::Marshal(metadata); }

errs::Result<PluginMetadata> UnmarshalMetadata(std::string_view bytes) {
  PluginMetadata metadata;
  auto decoded = jsonrec::Unmarshal(bytes, metadata);
  // On failure, fields already decoded are dropped with the local record.
  if (!decoded) return std::unexpected(decoded.error());
  return metadata;
}

}  // namespace plugin
