// End-to-end fixture of the catalog commands: the resource fixture's logged-in configuration (cloud
// "veltric", IAM token, account "acc-guid") with RESOURCE_CATALOG_ENDPOINT and IAM_ENDPOINT on one fake
// server of 127.0.0.1.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "e2e/resource_fixture.hpp"
#include "net/url/url.hpp"

namespace catalog_e2e {

using resource_e2e::JSONReply;
using resource_e2e::Trimmed;
using nlohmann::json;
using test_support::RecordedRequest;
using test_support::Reply;

/// A catalog page: {"resources", "next"}.
inline json Page(const json& resources, const std::string& next = "") {
  json page{{"offset", 0}, {"limit", 100}, {"resource_count", resources.size()}, {"resources", resources}};
  if (!next.empty()) page["next"] = next;
  return page;
}

/// A catalog entry with the members the commands read.
inline json EntryJSON(const std::string& id, const std::string& name, const std::string& kind, json extra = json::object()) {
  json entry{{"id", id}, {"name", name}, {"kind", kind}, {"provider", {{"name", "Talvane"}, {"email", "p@example.com"}}},
             {"active", true}, {"tags", json::array({"a", "b"})}, {"group", false}};
  for (auto& [key, value] : extra.items()) entry[key] = value;
  return entry;
}

/// The parsed query of a request.
inline std::map<std::string, std::string> QueryOf(const RecordedRequest& r) {
  std::map<std::string, std::string> out;
  auto values = net::url::ParseQuery(r.Query);
  if (!values) return out;
  for (const auto& [key, list] : *values) out[key] = list.empty() ? "" : list.front();
  return out;
}

class CatalogE2E : public resource_e2e::ResourceE2E {
 protected:
  test_support::ProcessResult cat(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "catalog");
    return cli_.Run(args, input);
  }
  /// Sets one member of the core configuration document.
  void setConfig(const std::string& key, const json& value) {
    auto path = cli_.ConfigHome() / "config.json";
    std::ifstream in(path);
    json doc = json::parse(in);
    doc[key] = value;
    std::ofstream(path) << doc.dump();
  }
  std::string exe() const { return test_support::ClientExecutable(); }
};

}  // namespace catalog_e2e
