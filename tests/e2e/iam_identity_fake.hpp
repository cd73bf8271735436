// A fake identity service for the IAM end-to-end tests: user and service API keys and service IDs
// under "/apikeys" and "/serviceids", paged with "pagetoken", and the token endpoint.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/fake_server.hpp"

namespace iam_e2e {

// An aggregate filled by position, so the order of the members matters: the handlers below pass
// uuid, name, description and boundTo in that order and leave the rest at their defaults.
struct Key {
  std::string uuid, name, description, boundTo = "self", version = "v-1", secret = "";
  bool locked = false;
};

struct ServiceIDRecord {
  std::string uuid, name, description, crn, boundTo, version = "sv-1";
  bool locked = false;
};

inline constexpr const char* kAccountCRN = "crn:v1:veltric:public:::a/acc-1:::";

/// Answers like the identity service; every request is recorded by the server.
class FakeIdentity {
 public:
  // The listing handlers hold `this` and read the vectors at each request, so records added later
  // show up in listings; the object must stay where it was built, since a copy's routes would
  // still point at the first one.
  explicit FakeIdentity(size_t pageSize = 2) : pageSize_(pageSize) {
    server.Route("GET", "/apikeys", [this](const test_support::RecordedRequest& r) {
      return page<Key>(
          keys, r, [](const Key& k) { return k.boundTo; }, keyJSON);
    });
    // The new key is only sent back, not stored: a later listing does not show it.
    server.Route("POST", "/apikeys", [this](const test_support::RecordedRequest& r) {
      auto body = nlohmann::json::parse(r.Body);
      // A body without "boundTo" gives an empty owner here, not the struct's default "self".
      Key k{"new-key-uuid", body.value("name", ""), body.value("description", ""), body.value("boundTo", "")};
      k.secret = "SECRET-KEY-VALUE-1234";
      // The lock is asked for by a header, not by the body, and only the exact text "true" counts.
      k.locked = r.Header("Entity-Lock") == "true";
      return reply(201, keyJSON(k));
    });
    server.Route("GET", "/serviceids", [this](const test_support::RecordedRequest& r) {
      return page<ServiceIDRecord>(
          serviceIDs, r, [](const ServiceIDRecord& s) { return s.boundTo; }, serviceIDJSON);
    });
    // Unlike the listing's path, this one ends in a slash.
    server.Route("POST", "/serviceids/", [](const test_support::RecordedRequest& r) {
      auto body = nlohmann::json::parse(r.Body);
      ServiceIDRecord s{"new-sid", body.value("name", ""), body.value("description", ""), "crn:sid:new",
                        body.value("boundTo", "")};
      s.locked = r.Header("Entity-Lock") == "true";
      return reply(201, serviceIDJSON(s));
    });
  }

  // The routes answer from the key as it is at this call. An update or a delete is answered but
  // changes nothing stored, so later fetches and listings still show the key as added.
  void AddKey(const Key& k) {
    keys.push_back(k);
    const std::string path = "/apikeys/" + k.uuid;
    server.Route("GET", path, reply(200, keyJSON(k)));
    server.Route("PUT", path, [k](const test_support::RecordedRequest& r) {
      Key updated = k;
      auto body = nlohmann::json::parse(r.Body);
      // Only the name is taken from the request; a new description does not appear in the reply.
      updated.name = body.value("name", k.name);
      return reply(200, keyJSON(updated));
    });
    server.Route("DELETE", path, test_support::Reply{204, {}, ""});
    server.Route("PUT", path + "/lock", test_support::Reply{204, {}, ""});
    server.Route("DELETE", path + "/lock", test_support::Reply{204, {}, ""});
  }

  void AddServiceID(const ServiceIDRecord& s) {
    serviceIDs.push_back(s);
    const std::string path = "/serviceids/" + s.uuid;
    server.Route("GET", path, reply(200, serviceIDJSON(s)));
    server.Route("PUT", path, [s](const test_support::RecordedRequest& r) {
      ServiceIDRecord updated = s;
      auto body = nlohmann::json::parse(r.Body);
      updated.name = body.value("name", s.name);
      updated.description = body.value("description", s.description);
      // Differs from the default "sv-1", so output built from the update's reply can be told from
      // output built from a fetch.
      updated.version = "sv-2";
      return reply(200, serviceIDJSON(updated));
    });
    server.Route("DELETE", path, test_support::Reply{204, {}, ""});
    // A service ID is locked with POST, an API key with PUT.
    server.Route("POST", path + "/lock", test_support::Reply{204, {}, ""});
    server.Route("DELETE", path + "/lock", test_support::Reply{204, {}, ""});
  }

  /// Requests other than the listings and fetches: what a command changed.
  std::vector<std::string> Changes() const {
    std::vector<std::string> out;
    for (const auto& r : server.Requests()) {
      if (r.Method != "GET") out.push_back(r.Method + " " + r.Path);
    }
    return out;
  }
  std::vector<test_support::RecordedRequest> Requests(const std::string& method, const std::string& path) const {
    std::vector<test_support::RecordedRequest> out;
    for (const auto& r : server.Requests()) {
      // The path is compared whole and without the query, which is kept apart in Query.
      if (r.Method == method && r.Path == path) out.push_back(r);
    }
    return out;
  }

  static nlohmann::json keyJSON(const Key& k) {
    // Nested lists whose entries are all pairs starting with a string become JSON objects, not
    // arrays.
    return {
        {"metadata",
         {{"uuid", k.uuid},
          {"version", k.version},
          {"crn", "crn:key:" + k.uuid},
          {"createdAt", "2024-01-01T10:00+0000"},
          {"modifiedAt", "2024-02-01T10:00+0000"},
          {"locked", k.locked}}},
        {"entity", {{"name", k.name}, {"description", k.description}, {"boundTo", k.boundTo}, {"apiKey", k.secret}}}};
  }
  static nlohmann::json serviceIDJSON(const ServiceIDRecord& s) {
    return {{"metadata",
             {{"uuid", s.uuid},
              {"iam_id", "iam-" + s.uuid},
              {"version", s.version},
              {"crn", s.crn},
              {"createdAt", "2024-03-01T10:00+0000"},
              {"modifiedAt", "2024-03-02T10:00+0000"},
              {"locked", s.locked}}},
            {"entity", {{"boundTo", s.boundTo}, {"name", s.name}, {"description", s.description}}}};
  }

  test_support::FakeServer server;
  // A record pushed here directly is listed but has no routes of its own; AddKey sets up both.
  std::vector<Key> keys;
  std::vector<ServiceIDRecord> serviceIDs;

 private:
  static test_support::Reply reply(int status, const nlohmann::json& body) {
    return {status, {{"Content-Type", "application/json"}}, body.dump()};
  }

  // Returns the first match still percent-encoded, and "" both for a missing and for an empty
  // parameter.
  static std::string queryValue(const std::string& query, const std::string& name) {
    size_t at = 0;
    while (at <= query.size()) {
      size_t end = query.find('&', at);
      if (end == std::string::npos) end = query.size();
      std::string part = query.substr(at, end - at);
      if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
      // After the last part this is size + 1, which ends the loop.
      at = end + 1;
    }
    return "";
  }
  static std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      // "a%2Fb" becomes "a/b"; a "%" with fewer than two characters after it is copied as it
      // stands.
      if (s[i] == '%' && i + 2 < s.size()) {
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += s[i] == '+' ? ' ' : s[i];
      }
    }
    return out;
  }

  // The owner's items, pageSize_ at a time; "pagetoken" is the index of the page's first item.
  template <class T, class Owner, class ToJSON>
  test_support::Reply page(const std::vector<T>& all, const test_support::RecordedRequest& r, Owner owner,
                           ToJSON toJSON) const {
    // Without the parameter only items with an empty owner match.
    const std::string boundTo = unescape(queryValue(r.Query, "boundTo"));
    std::vector<const T*> mine;
    for (const auto& item : all) {
      if (owner(item) == boundTo) mine.push_back(&item);
    }
    const std::string token = queryValue(r.Query, "pagetoken");
    // The index counts the owner's items, not the whole vector.
    const size_t first = token.empty() ? 0 : std::stoul(token);
    nlohmann::json body{{"items", nlohmann::json::array()}};
    for (size_t i = first; i < mine.size() && i < first + pageSize_; ++i) body["items"].push_back(toJSON(*mine[i]));
    // Five items, two a page: tokens "2" and "4", then none. Four items end after the second page,
    // with no empty third.
    if (first + pageSize_ < mine.size()) body["nextPageToken"] = std::to_string(first + pageSize_);
    return reply(200, body);
  }

  // Must be at least 1: with 0 a page would be empty and its token would lead back to itself.
  size_t pageSize_;
};

}  // namespace iam_e2e
