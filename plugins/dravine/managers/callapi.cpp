// Raw API calls.
#include "plugins/dravine/managers/callapi.hpp"

#include <utility>
#include <vector>

#include "infra/datatypes/json.hpp"
#include "infra/datatypes/records/forward.hpp"
#include "infra/datatypes/result.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace managers {
namespace {

// JSON numbers travel as floating-point numbers, objects as tables.
datatypes::Value asArgument(const datatypes::Value& value) {
  using Kind = datatypes::Value::Kind;
  switch (value.kind()) {
    case Kind::Int:
      return datatypes::Value(static_cast<double>(value.AsInt()));
    case Kind::Uint:
      return datatypes::Value(static_cast<double>(value.AsUint()));
    case Kind::Array: {
      datatypes::Array items;
      for (const auto& item : value.AsArray()) items.push_back(asArgument(item));
      return datatypes::Value(std::move(items));
    }
    case Kind::Struct: {
      datatypes::Members members;
      for (const auto& [name, member] : value.AsStruct()) members.emplace(name, asArgument(member));
      return datatypes::Value::Table(std::move(members));
    }
    default:
      return value;
  }
}

}  // namespace

CallAPIManager::~CallAPIManager() = default;

errs::Result<std::string> callAPIManager::CallAPI(const std::string& service, const std::string& method,
                                                  const dv::Options& options, const std::string& parameters) {
  std::vector<datatypes::Value> args;
  if (!parameters.empty()) {
    auto decoded = datatypes::DecodeJSON(parameters);
    if (!decoded || decoded->kind() != datatypes::Value::Kind::Array) {
      return errs::Fail(dravine::i18n::T("The parameters must be a JSON array, such as '[\"first\", 2]'."));
    }
    for (const auto& item : decoded->AsArray()) args.push_back(asArgument(item));
  }
  const std::string name = service.starts_with("Dravine") ? service : "Dravine_" + service;
  std::string reply;
  datatypes::Out out(reply);
  out.SecretMembers = datatypes::kSecretMemberNames;  // a raw reply may hold any record
  if (auto done = Session->DoRequest(name, method, args, options, out); !done) return std::unexpected(done.error());
  return reply;
}

std::shared_ptr<CallAPIManager> NewCallAPIManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<callAPIManager>();
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
