// The Cloud Foundry configuration document ".cf/config.json" (format version 3): its record and JSON forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/jsonrec/fields.hpp"
#include "configuration/core_config/raw_copy.hpp"
#include "configuration/merge.hpp"
#include "configuration/persistor.hpp"
#include "sdk/models/models.hpp"

namespace core_config {

/// The format version this client reads and writes.
inline constexpr int64_t kCFConfigVersion = 3;
/// The Cloud Foundry community's plug-in repository, the one entry of a new document.
inline constexpr std::string_view kCFCommunityRepoName = "CF-Community";
inline constexpr std::string_view kCFCommunityRepoURL = "https://plugins.cloudfoundry.org";

struct CFConfigData : configuration::DataInterface {
  int64_t ConfigVersion = 0;
  std::string Target;
  std::string APIVersion;
  std::string AuthorizationEndpoint;
  std::string LoggregatorEndpoint;
  std::string DopplerEndpoint;
  std::string UaaEndpoint;
  std::string RoutingAPIEndpoint;
  std::string AccessToken;
  std::string RefreshToken;
  std::string UAAOAuthClient;
  std::string UAAOAuthClientSecret;
  std::string SSHOAuthClient;
  sdk::models::OrganizationFields OrganizationFields;
  sdk::models::SpaceFields SpaceFields;
  bool SSLDisabled = false;
  uint64_t AsyncTimeout = 0;
  std::string Trace;
  std::string ColorEnabled;
  std::string Locale;
  std::optional<std::vector<sdk::models::PluginRepo>> PluginRepos;
  std::string MinCLIVersion;
  std::string MinRecommendedCLIVersion;

  /// Lists that concurrent runs change entry by entry: repositories are added and removed by name.
  static constexpr configuration::ListByEntry kListsByEntry[] = {{"PluginRepos", "Name"}};

  static constexpr auto JSONFields() {
    using jsonrec::Field;
    using T = CFConfigData;
    return jsonrec::Fields{Field{"ConfigVersion", &T::ConfigVersion},
                           Field{"Target", &T::Target},
                           Field{"APIVersion", &T::APIVersion},
                           Field{"AuthorizationEndpoint", &T::AuthorizationEndpoint},
                           Field{"LoggregatorEndpoint", &T::LoggregatorEndpoint},
                           Field{"DopplerEndpoint", &T::DopplerEndpoint},
                           Field{"UaaEndpoint", &T::UaaEndpoint},
                           Field{"RoutingAPIEndpoint", &T::RoutingAPIEndpoint},
                           Field{"AccessToken", &T::AccessToken},
                           Field{"RefreshToken", &T::RefreshToken},
                           Field{"UAAOAuthClient", &T::UAAOAuthClient},
                           Field{"UAAOAuthClientSecret", &T::UAAOAuthClientSecret},
                           Field{"SSHOAuthClient", &T::SSHOAuthClient},
                           Field{"OrganizationFields", &T::OrganizationFields},
                           Field{"SpaceFields", &T::SpaceFields},
                           Field{"SSLDisabled", &T::SSLDisabled},
                           Field{"AsyncTimeout", &T::AsyncTimeout},
                           Field{"Trace", &T::Trace},
                           Field{"ColorEnabled", &T::ColorEnabled},
                           Field{"Locale", &T::Locale},
                           Field{"PluginRepos", &T::PluginRepos},
                           Field{"MinCLIVersion", &T::MinCLIVersion},
                           Field{"MinRecommendedCLIVersion", &T::MinRecommendedCLIVersion}};
  }

  /// Sets ConfigVersion to 3, then gives the full form; the raw copy becomes what was written.
  errs::Result<std::string> Marshal() override;
  /// Decodes into the fields (decoding errors are returned). A document of another version resets
  /// the record to zero values, and the raw copy to that record's form with version 3.
  errs::Result<> Unmarshal(std::string_view bytes) override;

  RawCopy& Raw() { return raw_; }
  const RawCopy& Raw() const { return raw_; }

 private:
  RawCopy raw_;
};

/// Zero values except UAAOAuthClient "cf", and an empty raw copy.
CFConfigData NewCFConfigData();

}  // namespace core_config
