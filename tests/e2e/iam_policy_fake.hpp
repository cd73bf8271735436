// Fakes of the IAM policy end-to-end tests: the policy service (policies and roles), the account
// service, the resource manager and the resource controller on one server, and the access groups with
// their members on the identity fake's server.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "iam_identity_fake.hpp"
#include "support/fake_server.hpp"

namespace iam_e2e {

using nlohmann::json;

// Takes the headers by value so it can append the content type after the caller's own, such as an
// ETag, and then move the whole list into the reply.
inline test_support::Reply JSONReply(const json& body, int status = 200,
                                     std::vector<std::pair<std::string, std::string>> headers = {}) {
  headers.emplace_back("Content-Type", "application/json");
  return {status, std::move(headers), body.dump()};
}

/// A role record as the policy service lists it.
inline json RoleJSON(const std::string& name, const std::string& service = "") {
  // An empty service leaves its CRN field blank and gives a platform role: "Viewer" becomes
  // "crn:v1:veltric:public:::::role:Viewer", while "Writer" with "svc" becomes
  // "crn:v1:veltric:public:svc::::serviceRole:Writer". The tests compare these IDs as text.
  return {{"id", "crn:v1:veltric:public:" + service + "::::" + (service.empty() ? "role" : "serviceRole") + ":" + name},
          {"displayName", name},
          {"description", name + " role"}};
}

/// An attribute list from name/value pairs.
inline json Attributes(const std::vector<std::pair<std::string, std::string>>& pairs) {
  // Starting from an array keeps an empty pair list as [] in the JSON; a default json value would
  // be written as null.
  json out = json::array();
  for (const auto& [name, value] : pairs) out.push_back({{"name", name}, {"value", value}});
  return {{"attributes", out}};
}

/// The policy service, the account service, the resource manager and the resource controller.
class FakePlatform {
 public:
  // The handlers that capture this read the fields when a request comes in, so a test can change
  // the listed policies, users or roles between two runs. For the same reason the object must stay
  // where it was built.
  FakePlatform() {
    // Echoes the request with a fixed ID and version. Nothing is stored, so a created policy does
    // not turn up in a later listing.
    server.Route("POST", "/v1/policies", [](const test_support::RecordedRequest& r) {
      json body = json::parse(r.Body);
      body["id"] = "new-policy";
      return JSONReply(body, 201, {{"ETag", "e-new"}});
    });
    // The query is not applied here. A test that cares about the filter has to compare the
    // recorded query itself.
    server.Route("GET", "/v1/policies", [this](const test_support::RecordedRequest&) {
      return JSONReply({{"policies", listed}});
    });
    server.Route("GET", "/v1/accounts/acc-1/users", [this](const test_support::RecordedRequest& r) {
      // Without a user_id, or with an empty one, all users are returned. A name that matches
      // nobody gives an empty list with status 200, not an error.
      const std::string wanted = unescape(queryValue(r.Query, "user_id"));
      json resources = json::array();
      for (const auto& [name, iamID] : users) {
        if (wanted.empty() || wanted == name) resources.push_back(userJSON(name, iamID));
      }
      return JSONReply({{"resources", resources}});
    });
    server.Route("GET", "/acms/v1/roles", [this](const test_support::RecordedRequest& r) {
      // The test is on the whole query, so "serviceName=" with an empty value still gets the
      // service form of the answer.
      if (r.Query.empty()) return JSONReply({{"systemDefinedRoles", systemRoles}});
      return JSONReply({{"supportedRoles", serviceRoles}, {"platformExtensions", {{"supportedRoles", platformRoles}}}});
    });
  }

  /// A stored policy: GET with its ETag, PUT echoing the body with the next ETag, DELETE.
  void AddPolicy(const json& policy, const std::string& etag = "e-1") {
    // The policy must have an "id", since at() throws without one. The replies do not affect each
    // other: after a PUT or DELETE, GET still returns the policy as it was added.
    const std::string path = "/v1/policies/" + policy.at("id").get<std::string>();
    server.Route("GET", path, JSONReply(policy, 200, {{"ETag", etag}}));
    server.Route("PUT", path, [policy](const test_support::RecordedRequest& r) {
      json body = json::parse(r.Body);
      body["id"] = policy.at("id");
      return JSONReply(body, 200, {{"ETag", "e-2"}});
    });
    server.Route("DELETE", path, test_support::Reply{204, {}, ""});
  }

  void AddResourceGroup(const std::string& id, const std::string& name) {
    server.Route("GET", "/v1/resource_groups/" + id,
                 JSONReply({{"id", id}, {"name", name}, {"account_id", "acc-1"}, {"state", "ACTIVE"}}));
    // "default" is worked out before the push, so the first group added gets true and later ones
    // false: with rg1 then rg2, rg1 is the default.
    resourceGroups.push_back({{"id", id},
                              {"name", name},
                              {"account_id", "acc-1"},
                              {"state", "ACTIVE"},
                              {"default", resourceGroups.empty()}});
    // This reply is a fixed value holding the groups so far, so it has to be registered again
    // after each addition.
    server.Route("GET", "/v1/resource_groups", JSONReply({{"resources", resourceGroups}}));
  }

  void AddInstance(const std::string& guid, const std::string& name) {
    const json instance{{"guid", guid}, {"id", "crn:instance:" + guid}, {"name", name}, {"type", "service_instance"}};
    instances.push_back(instance);
    // The list handler reads the instances at request time and returns each one with the wanted
    // name, so two instances of one name come back as two rows. The route exists once an instance
    // has been added.
    server.Route("GET", "/v2/resource_instances", [this](const test_support::RecordedRequest& r) {
      const std::string wanted = unescape(queryValue(r.Query, "name"));
      json rows = json::array();
      for (const auto& i : instances) {
        if (wanted.empty() || i["name"] == wanted) rows.push_back(i);
      }
      return JSONReply({{"rows_count", rows.size()}, {"resources", rows}, {"next_url", nullptr}});
    });
    server.Route("GET", "/v2/resource_instances/" + guid, JSONReply(instance));
  }

  static json userJSON(const std::string& name, const std::string& iamID) {
    return {{"metadata", {{"guid", "g-" + name}, {"identity", {{"id", iamID}}}}}, {"entity", {{"email", name}}}};
  }

  /// Requests of one method and path.
  std::vector<test_support::RecordedRequest> Requests(const std::string& method, const std::string& path) const {
    // Matches the path without its query; callers look at Query on the returned copies.
    std::vector<test_support::RecordedRequest> out;
    for (const auto& r : server.Requests()) {
      if (r.Method == method && r.Path == path) out.push_back(r);
    }
    return out;
  }
  /// Requests other than GET.
  std::vector<std::string> Changes() const {
    std::vector<std::string> out;
    for (const auto& r : server.Requests()) {
      if (r.Method != "GET") out.push_back(r.Method + " " + r.Path);
    }
    return out;
  }

  // Compares from the start of each part, so "name" does not match inside "username=x". In
  // "a=1&user_id=x" the first part ends at 3, the search resumes at 4 and "x" is returned. The
  // value is still escaped, and a missing name looks the same as an empty value.
  static std::string queryValue(const std::string& query, const std::string& name) {
    size_t at = 0;
    while (at <= query.size()) {
      size_t end = query.find('&', at);
      if (end == std::string::npos) end = query.size();
      std::string part = query.substr(at, end - at);
      if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
      at = end + 1;
    }
    return "";
  }
  static std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      // An escape needs two characters after the sign; a shorter rest is copied as it stands.
      // Decoded characters are stepped over, so "%2B" yields a plus that is not turned into a
      // blank afterwards.
      if (s[i] == '%' && i + 2 < s.size()) {
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += s[i] == '+' ? ' ' : s[i];
      }
    }
    return out;
  }

  test_support::FakeServer server;
  json listed = json::array();
  std::vector<std::pair<std::string, std::string>> users;  // user name, IAM ID
  json systemRoles = json::array();
  json serviceRoles = json::array();
  json platformRoles = json::array();
  json resourceGroups = json::array();
  json instances = json::array();
};

/// Access groups and members on the identity fake's server.
class FakeGroups {
 public:
  // Keeps a pointer to a server it does not own, so that server must be built earlier and live
  // longer. Handlers here also capture this.
  explicit FakeGroups(test_support::FakeServer& server) : server_(&server) {
    server_->Route("GET", "/v1/groups", [this](const test_support::RecordedRequest&) {
      json groups = json::array();
      for (const auto& g : list) groups.push_back(g);
      return JSONReply({{"groups", groups}, {"total_count", groups.size()}});
    });
    server_->Route("POST", "/v1/groups", [](const test_support::RecordedRequest& r) {
      json body = json::parse(r.Body);
      body["id"] = "new-group";
      // Only the reply gets the empty description; the recorded request keeps what the command
      // sent.
      if (!body.contains("description")) body["description"] = "";
      return JSONReply(body, 201);
    });
    // A fixed purge answer with one removal and one refusal. g1 can be named from the group list,
    // g-gone cannot, which lets a test see both ways of printing a group.
    server_->Route("DELETE", "/v1/groups/_allgroups/members/iam-purged",
                   JSONReply({{"groups",
                               {{{"id", "g1"}, {"deleted", true}, {"msg", ""}},
                                {{"id", "g-gone"}, {"deleted", false}, {"msg", "not a member"}}}}}));
  }

  /// A group with its members; HEAD answers membership.
  void Add(const std::string& id, const std::string& name, const std::string& description,
           const std::vector<std::pair<std::string, std::string>>& members = {}) {
    // Membership exists only as routes: HEAD and DELETE are registered for the given members, and
    // a request for another ID finds no route from here. Deleting a group leaves it in the list.
    list.push_back({{"id", id}, {"name", name}, {"description", description}});
    const std::string path = "/v1/groups/" + id;
    server_->Route(
        "GET", path,
        JSONReply({{"id", id}, {"name", name}, {"description", description}}, 200, {{"Etag", "g-etag-" + id}}));
    server_->Route("PATCH", path, [id](const test_support::RecordedRequest& r) {
      json body = json::parse(r.Body);
      body["id"] = id;
      return JSONReply(body);
    });
    server_->Route("DELETE", path, test_support::Reply{204, {}, ""});
    json listedMembers = json::array();
    for (const auto& [memberID, type] : members) {
      listedMembers.push_back({{"id", memberID}, {"type", type}});
      server_->Route("HEAD", path + "/members/" + memberID, test_support::Reply{204, {}, ""});
      server_->Route("DELETE", path + "/members/" + memberID, test_support::Reply{204, {}, ""});
    }
    server_->Route("GET", path + "/members", JSONReply({{"members", listedMembers}}));
    server_->Route("PUT", path + "/members", [this](const test_support::RecordedRequest& r) {
      json out = json::array();
      const json body = json::parse(r.Body);
      for (const auto& m : body["members"]) {
        // Looks at the key alone, and at request time, so a test can start refusing a member
        // between two runs. A refused entry has a message and no "ok" at all.
        const bool refused = refuse.count(m["id"].get<std::string>()) > 0;
        json entry{{"id", m["id"]}, {"type", m["type"]}};
        if (!refused) entry["ok"] = true;
        if (refused) entry["msg"] = "refused";
        out.push_back(entry);
      }
      return JSONReply({{"members", out}}, 207);
    });
  }

  std::vector<json> list;
  std::map<std::string, bool> refuse;  // member IDs the service does not add

 private:
  test_support::FakeServer* server_;
};

/// The lines of a table as the UI prints them: every column but the last padded to its widest cell,
/// three blanks after every cell; a cell with line breaks spans several lines.
inline std::string Table(const std::vector<std::vector<std::string>>& logical) {
  // Works in two passes: cells are first split into printed lines, then widths are taken over all
  // those lines. It needs at least one row, and no row may have more cells than the first, which
  // sets the number of columns.
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : logical) {
    std::vector<std::vector<std::string>> cells;
    size_t height = 0;
    for (const auto& cell : row) {
      std::vector<std::string> lines;
      size_t start = 0;
      // A line break at the end of a cell leaves an empty last line: "a\nb\n" splits into "a", "b"
      // and "". Nested tables rely on this for the blank lines after them.
      for (size_t nl; (nl = cell.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.push_back(cell.substr(start, nl - start));
      }
      lines.push_back(cell.substr(start));
      height = std::max(height, lines.size());
      cells.push_back(std::move(lines));
    }
    for (size_t k = 0; k < height; ++k) {
      std::vector<std::string> line;
      // Cells with fewer lines than the tallest are filled with empty text, so the columns stay
      // aligned beside a nested table.
      for (const auto& c : cells) line.push_back(k < c.size() ? c[k] : "");
      rows.push_back(std::move(line));
    }
  }
  std::vector<size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  std::string out;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      out += row[i];
      // The last column gets no padding but still gets the three blanks. With "ID:" beside a
      // widest label "Description:" of 12 characters, 9 blanks are padded and 3 added, so the
      // value starts after 15 characters.
      if (i + 1 < row.size()) out.append(widths[i] - row[i].size(), ' ');
      out += "   ";
    }
    out += "\n";
  }
  return out;
}

}  // namespace iam_e2e
