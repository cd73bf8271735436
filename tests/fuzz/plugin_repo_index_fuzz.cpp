// Fuzz harness: arbitrary bytes as the body of a plug-in repository's index, decoded as the REST client decodes
// a reply (its first JSON value, into the index record). An index decoded writes a text that decodes to the
// same index; sorting a plug-in's versions leaves none ranked above the one before it; looking a plug-in up by
// its own name or an alias, in any letter case, finds it, or reports several (and a few lookups give known
// answers); a body nested past the depth limit fails with the depth error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "api/plugin_repo.hpp"
#include "api/plugin_repo_json.hpp"
#include "common/jsonrec/codec_impl.hpp"
#include "common/jsonrec/first_value.hpp"
#include "common/rest/json.hpp"
#include "helpers/helpers.hpp"

namespace {

// The index as Plugins reads it from a 200 reply's body: nothing but blanks is the empty-body error.
errs::Result<api::PluginList> readIndex(std::string_view body) {
  std::string_view value = body.substr(0, jsonrec::FirstValueLength(body));
  if (value.find_first_not_of(" \t\r\n") == std::string_view::npos) return errs::Fail(rest::ErrEmptyResponseBody());
  api::VeltricPluginsJson index;
  rest::JSONTarget<api::VeltricPluginsJson> target(index);
  if (auto decoded = target.DecodeText(value); !decoded) return errs::Fail(decoded.error());
  api::PluginList plugins;
  for (auto& entry : index.VeltricPlugins) plugins.emplace_back(std::move(entry));
  return plugins;
}

// The name with the letter case of each ASCII letter swapped.
std::string swappedCase(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// Known answers: a name or an alias is looked up without regard to letter case; a name that matches two
// plug-ins reports both.
bool knownAnswersHold() {
  auto plugins = readIndex(R"({"plugins":[{"name":"Echo","aliases":["e"]},{"name":"other","aliases":["O2"]},)"
                           R"({"name":"dup"},{"name":"x","aliases":["DUP"]}]})");
  if (!plugins) return false;
  const auto named = [&](const std::string& name) -> std::string {
    auto found = plugins->GetPlugin({name});
    if (!found) return found.error().Is<api::MultipleRepoPluginsFoundError>() ? "several" : "error";
    return *found ? (*found)->Name : "none";
  };
  return named("ECHO") == "Echo" && named("echo") == "Echo" && named("E") == "Echo" && named("o2") == "other" &&
         named("ech") == "none" && named("Dup") == "several" && named("echo/e") == "none";
}

std::string written(const api::PluginList& plugins) {
  api::VeltricPluginsJson index;
  for (const auto& plugin : plugins) index.VeltricPlugins.push_back(plugin);
  return jsonrec::Marshal(index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool known = knownAnswersHold();
  if (!known) std::abort();
  std::string_view body(reinterpret_cast<const char*>(data), size);
  auto plugins = readIndex(body);
  if (plugins) {
    const std::string first = written(*plugins);
    auto again = readIndex(first);
    if (!again || written(*again) != first) std::abort();

    for (auto& plugin : *plugins) {
      plugin.ReverseVersions();
      for (std::size_t i = 0; i + 1 < plugin.Versions.size(); ++i) {
        const std::string& a = plugin.Versions[i].Version;
        const std::string& b = plugin.Versions[i + 1].Version;
        if (helpers::CompareVersion(b, a) == 1) std::abort();
      }
      for (const auto& version : plugin.Versions) {
        auto binary = plugin.CompatibleBinary(version.Version);
        if (binary && binary->PluginName != plugin.PluginName()) std::abort();
      }
      (void)plugin.LatestCompatibleBinary();
      for (const std::string& name : {plugin.Name, swappedCase(plugin.Name)}) {
        auto found = plugins->GetPlugin({name});
        if (found ? !found->has_value() : !found.error().Is<api::MultipleRepoPluginsFoundError>()) std::abort();
      }
      for (const std::string& alias : plugin.Aliases) {
        auto found = plugins->GetPlugin({"-", swappedCase(alias)});
        if (found ? !found->has_value() : !found.error().Is<api::MultipleRepoPluginsFoundError>()) std::abort();
      }
    }
    (void)plugins->LatestPlugins();
  }

  // Past the depth limit: the depth error (once a run, with its first input: a document that deep takes long
  // to read).
  static bool deepChecked = false;
  if (!deepChecked) {
    deepChecked = true;
    const std::string deep = R"({"plugins":[{"versions":)" + std::string(jsonrec::kMaxParseDepth, '[') +
                             std::string(body) + std::string(jsonrec::kMaxParseDepth, ']') + "}]}";
    auto tooDeep = readIndex(deep);
    if (tooDeep || tooDeep.error().Text().find("exceeded max depth") == std::string::npos) std::abort();
  }
  return 0;
}
