// What a call to the fake infrastructure API sent, decoded from the recorded request, and the REST
// path of a method: shared by the manager tests and the end-to-end tests of the dv plug-in.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "net/url/url.hpp"
#include "support/fake_server.hpp"

namespace test_support {

/// What a REST call sent: verb, path, the three options and the body's parameters.
struct DvCall {
  std::string Verb;
  std::string Path;
  std::string Mask;          // objectMask as sent
  nlohmann::json Filter;     // objectFilter parsed; null when not sent
  std::string ResultLimit;   // "offset,limit"; empty when not sent
  nlohmann::json Parameters; // the body's "parameters"; null without a body
};

inline DvCall DecodeDvCall(const RecordedRequest& r) {
  DvCall call{r.Method, r.Path, "", nullptr, "", nullptr};
  if (auto query = net::url::ParseQuery(r.Query)) {
    call.Mask = query->Get("objectMask");
    if (query->Has("objectFilter")) call.Filter = nlohmann::json::parse(query->Get("objectFilter"), nullptr, false);
    call.ResultLimit = query->Get("resultLimit");
  }
  if (!r.Body.empty()) {
    auto body = nlohmann::json::parse(r.Body, nullptr, false);
    if (body.is_object() && body.contains("parameters")) call.Parameters = body["parameters"];
  }
  return call;
}

/// The REST path of a method: "/rest/v3.1/Dravine_Account/getVirtualGuests.json", with "/<id>" before
/// the method when given; getObject, deleteObject, createObject and editObject(s) name no method.
inline std::string DvRestPath(const std::string& service, const std::string& method, std::int64_t id = 0) {
  const bool bare = method == "getObject" || method == "deleteObject" || method == "createObject" ||
                    method == "editObject" || method == "editObjects";
  return "/rest/v3.1/Dravine_" + service + (id != 0 ? "/" + std::to_string(id) : "") + (bare ? "" : "/" + method) +
         ".json";
}

}  // namespace test_support
