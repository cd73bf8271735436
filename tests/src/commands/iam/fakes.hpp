// In-memory identity-service repositories for the IAM command tests: keys and service IDs with the
// services' lookup rules, and a record of the changing calls.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "api/api_keys.hpp"
#include "api/service_ids.hpp"
#include "errors/errors.hpp"

namespace iam_test {

// Commands under test work on two repositories kept in plain vectors, which the tests fill before
// and inspect after. Lookups search those vectors in order, while changing calls leave them
// untouched, so a created or deleted entry doesn't show up in a later lookup. The key repository
// logs each call as one line of text, and the service ID repository logs its lookups by name and
// by ID. Setting getFailure makes Get fail with that error.
class FakeAPIKeyRepository : public api::APIKeyRepository {
 public:
  std::vector<models::APIKey> keys;
  /// Replaces every Get answer when set.
  std::optional<errs::Error> getFailure;
  std::vector<std::string> calls;

  errs::Result<models::APIKey> Create(models::APIKey key, bool locked) override {
    // The locked suffix is the only trace of that argument; the key itself comes back as given.
    calls.push_back("Create " + key.Name + (locked ? " locked" : ""));
    return key;
  }
  errs::Result<> Delete(const std::string& uuid) override { return record("Delete " + uuid); }
  // Finding nothing is a success with an empty list, unlike Get, which fails for an unknown UUID.
  errs::Result<std::vector<models::APIKey>> FindByName(const std::string& name, const std::string& boundTo) override {
    calls.push_back("FindByName " + name + " " + boundTo);
    std::vector<models::APIKey> out;
    for (const auto& k : keys) {
      if (k.Name == name && k.BoundTo == boundTo) out.push_back(k);
    }
    return out;
  }
  errs::Result<models::APIKey> Get(const std::string& uuid) override {
    calls.push_back("Get " + uuid);
    // Comes after the call is logged, so a forced failure still shows in calls, and before the
    // search, so it applies to existing keys too.
    if (getFailure) return errs::Fail(*getFailure);
    for (const auto& k : keys) {
      if (k.UUID == uuid) return k;
    }
    return errs::Fail(errors::NewModelNotFoundError("API Key", uuid));
  }
  clients::Listing<models::APIKey> List(const std::string& boundTo) override {
    calls.push_back("List " + boundTo);
    clients::Listing<models::APIKey> out;
    for (const auto& k : keys) {
      if (k.BoundTo == boundTo) out.Items.push_back(k);
    }
    return out;
  }
  errs::Result<> Lock(const std::string& uuid) override { return record("Lock " + uuid); }
  errs::Result<> Unlock(const std::string& uuid) override { return record("Unlock " + uuid); }
  errs::Result<models::APIKey> Update(const std::string& uuid, const std::string& entityTag,
                                     models::APIKey key) override {
    // The entity tag is logged but not compared with anything, so a test has to check it through
    // calls.
    calls.push_back("Update " + uuid + " " + entityTag);
    return key;
  }

 private:
  // Shared by the calls that have no value to return: they log and succeed, even for an unknown
  // UUID.
  errs::Result<> record(std::string call) {
    calls.push_back(std::move(call));
    return {};
  }
};

class FakeServiceIDRepository : public api::ServiceIDRepository {
 public:
  std::vector<models::ServiceID> serviceIDs;
  std::optional<errs::Error> getFailure;
  std::vector<std::string> calls;

  errs::Result<models::ServiceID> Create(models::ServiceID serviceID, bool) override { return serviceID; }
  errs::Result<> Delete(const std::string&) override { return {}; }
  // Takes the bound-to value before the name, the reverse of the key repository, and the logged
  // text follows that order.
  errs::Result<models::ServiceID> FindByName(const std::string& boundTo, const std::string& name) override {
    calls.push_back("FindByName " + boundTo + " " + name);
    std::vector<models::ServiceID> out;
    for (const auto& s : serviceIDs) {
      if (s.Name == name && s.BoundTo == boundTo) out.push_back(s);
    }
    if (out.empty()) return errs::Fail(errors::NewModelNotFoundError("Service ID", name));
    // Several matches are an error that carries all of them, so a caller can present the choice; a
    // single match is returned directly.
    if (out.size() > 1) return errs::Fail(errs::Make<api::MultipleServiceIDsError>(name, out));
    return out.front();
  }
  errs::Result<models::ServiceID> Get(const std::string& uuid) override {
    calls.push_back("Get " + uuid);
    if (getFailure) return errs::Fail(*getFailure);
    for (const auto& s : serviceIDs) {
      if (s.UUID == uuid) return s;
    }
    return errs::Fail(errors::NewModelNotFoundError("Service ID", uuid));
  }
  // Returns the whole list whatever it is asked for, without the filter that the key repository
  // applies, and logs nothing.
  errs::Result<std::vector<models::ServiceID>> List(const std::string&) override { return serviceIDs; }
  errs::Result<> Lock(const std::string&) override { return {}; }
  errs::Result<> Unlock(const std::string&) override { return {}; }
  errs::Result<models::ServiceID> Update(const std::string&, models::ServiceID serviceID,
                                         const std::string&) override {
    return serviceID;
  }
};

}  // namespace iam_test
