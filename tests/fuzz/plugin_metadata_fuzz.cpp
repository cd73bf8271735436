// Fuzz harness: arbitrary bytes as a plug-in's answer to "SendMetadata", decoded as the client decodes it.
// Metadata decoded holds the name, version and command names a plain second reading of the answer's first JSON
// value finds (and a known answer holds them); it is written by the plug-in's writer and decodes to the same
// metadata, also with text after it; a failure carries the metadata prefix; an answer nested past the depth
// limit fails with the depth error.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/first_value.hpp"
#include "plugin/plugin.hpp"
#include "plugins_config/plugins_config.hpp"

namespace {

constexpr std::string_view kPrefix = "Invalid plugin metadata: ";

// The plain second reading: the one member of `object` whose name is `name` in any letter case; nullptr for
// none; `open` set where the reading leaves it open (two such members, or a key not all ASCII).
const jsonrec::Json* member(const jsonrec::Json& object, std::string_view name, bool& open) {
  const jsonrec::Json* found = nullptr;
  if (!object.is_object()) return nullptr;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    bool same = key.size() == name.size();
    for (std::size_t i = 0; i < key.size(); ++i) {
      const auto c = static_cast<unsigned char>(key[i]);
      if (c >= 0x80) open = true;
      same = same && i < name.size() && std::tolower(c) == std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (!same) continue;
    if (found != nullptr) open = true;
    found = &it.value();
  }
  return found != nullptr && found->is_null() ? nullptr : found;
}

// The metadata's name, version and command names hold what the plain second reading of the first JSON value
// of the output finds; true where that reading leaves them open.
bool readsAsWritten(const plugin::PluginMetadata& metadata, std::string_view output) {
  auto document = jsonrec::Parse(output.substr(0, jsonrec::FirstValueLength(output)));
  if (!document) return false;
  bool open = false;
  const jsonrec::Json* name = member(*document, "Name", open);
  open = open || (name != nullptr && !name->is_string());
  const std::string plainName = name != nullptr && name->is_string() ? name->get<std::string>() : "";
  const jsonrec::Json* version = member(*document, "Version", open);
  std::int64_t parts[3] = {0, 0, 0};
  const char* partNames[3] = {"Major", "Minor", "Build"};
  for (int i = 0; i < 3 && version != nullptr; ++i) {
    const jsonrec::Json* part = member(*version, partNames[i], open);
    if (part != nullptr && part->is_number_integer()) parts[i] = part->get<std::int64_t>();
    open = open || (part != nullptr && !part->is_number_integer());
  }
  const jsonrec::Json* commands = member(*document, "Commands", open);
  std::vector<std::string> commandNames;
  open = open || (commands != nullptr && !commands->is_array());
  for (std::size_t i = 0; commands != nullptr && commands->is_array() && i < commands->size(); ++i) {
    const jsonrec::Json* commandName = member((*commands)[i], "Name", open);
    open = open || (commandName != nullptr && !commandName->is_string());
    commandNames.push_back(commandName != nullptr && commandName->is_string() ? commandName->get<std::string>() : "");
  }
  if (open) return true;
  std::vector<std::string> read;
  for (const auto& command : metadata.Commands) read.push_back(command.Name);
  return metadata.Name == plainName && metadata.Version.Major == parts[0] && metadata.Version.Minor == parts[1] &&
         metadata.Version.Build == parts[2] && read == commandNames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool known = [] {
    auto read = plugins_config::DecodePluginMetadata(
        R"( {"name":"p","VERSION":{"major":1,"Minor":2,"build":3},"Commands":[{"Name":"c"},{"NAME":"d"}]}{"Name":"q"})");
    return read && read->Name == "p" && read->Version.Major == 1 && read->Version.Minor == 2 && read->Version.Build == 3 &&
           read->Commands.size() == 2 && read->Commands[1].Name == "d";
  }();
  if (!known) std::abort();
  std::string_view output(reinterpret_cast<const char*>(data), size);
  auto metadata = plugins_config::DecodePluginMetadata(output);
  if (!metadata) {
    if (!metadata.error().Text().starts_with(kPrefix)) std::abort();
  } else {
    if (!readsAsWritten(*metadata, output)) std::abort();
    const std::string written = plugin::MarshalMetadata(*metadata);
    auto again = plugins_config::DecodePluginMetadata(written + "\n" + std::string(output));
    if (!again || !(*again == *metadata) || plugin::MarshalMetadata(*again) != written) std::abort();
  }

  // Past the depth limit: the depth error (once a run, with its first input: a document that deep takes long
  // to read).
  static bool deepChecked = false;
  if (!deepChecked) {
    deepChecked = true;
    const std::string deep = R"({"Name":"p","Commands":)" + std::string(jsonrec::kMaxParseDepth, '[') +
                             std::string(output) + std::string(jsonrec::kMaxParseDepth, ']') + "}";
    auto tooDeep = plugins_config::DecodePluginMetadata(deep);
    if (tooDeep || !tooDeep.error().Text().starts_with(kPrefix) ||
        tooDeep.error().Text().find("exceeded max depth") == std::string::npos) {
      std::abort();
    }
  }
  return 0;
}
