// The core configuration document "config.json": its record and JSON forms.
#pragma once

#include <chrono>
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

struct VTConfigData : configuration::DataInterface {
  std::string APIEndpoint;
  std::string ConsoleEndpoint;
  std::string CloudType;
  std::string CloudName;
  std::string Region;
  std::string RegionID;
  std::string IAMEndpoint;
  std::string IAMToken;
  std::string IAMRefreshToken;
  sdk::models::Account Account;
  sdk::models::ResourceGroup ResourceGroup;
  bool KerrowTargeted = false;
  std::string KerrowEnvID;
  std::optional<std::vector<sdk::models::PluginRepo>> PluginRepos;  // null until one is added
  bool SSLDisabled = false;
  std::string Locale;
  std::string Trace;
  std::string ColorEnabled;
  int64_t HTTPTimeout = 0;
  std::string CLIInfoEndpoint;
  bool CheckCLIVersionDisabled = false;
  bool UsageStatsDisabled = false;
  std::string SDKVersion;
  std::chrono::nanoseconds UpdateCheckInterval{0};
  std::chrono::nanoseconds UpdateRetryCheckInterval{0};
  std::chrono::nanoseconds UpdateNotificationInterval{0};

  /// Lists that concurrent runs change entry by entry: repositories are added and removed by name.
  static constexpr configuration::ListByEntry kListsByEntry[] = {{"PluginRepos", "Name"}};

  static constexpr auto JSONFields() {
    using jsonrec::Field;
    using T = VTConfigData;
    return jsonrec::Fields{Field{"APIEndpoint", &T::APIEndpoint},
                           Field{"ConsoleEndpoint", &T::ConsoleEndpoint},
                           Field{"CloudType", &T::CloudType},
                           Field{"CloudName", &T::CloudName},
                           Field{"Region", &T::Region},
                           Field{"RegionID", &T::RegionID},
                           Field{"IAMEndpoint", &T::IAMEndpoint},
                           Field{"IAMToken", &T::IAMToken},
                           Field{"IAMRefreshToken", &T::IAMRefreshToken},
                           Field{"Account", &T::Account},
                           Field{"ResourceGroup", &T::ResourceGroup},
                           Field{"KerrowTargeted", &T::KerrowTargeted},
                           Field{"KerrowEnvID", &T::KerrowEnvID},
                           Field{"PluginRepos", &T::PluginRepos},
                           Field{"SSLDisabled", &T::SSLDisabled},
                           Field{"Locale", &T::Locale},
                           Field{"Trace", &T::Trace},
                           Field{"ColorEnabled", &T::ColorEnabled},
                           Field{"HTTPTimeout", &T::HTTPTimeout},
                           Field{"CLIInfoEndpoint", &T::CLIInfoEndpoint},
                           Field{"CheckCLIVersionDisabled", &T::CheckCLIVersionDisabled},
                           Field{"UsageStatsDisabled", &T::UsageStatsDisabled},
                           Field{"SDKVersion", &T::SDKVersion},
                           Field{"UpdateCheckInterval", &T::UpdateCheckInterval},
                           Field{"UpdateRetryCheckInterval", &T::UpdateRetryCheckInterval},
                           Field{"UpdateNotificationInterval", &T::UpdateNotificationInterval}};
  }

  /// The full form: fields in declared order, two-space indent. The raw copy becomes what was written.
  errs::Result<std::string> Marshal() override;
  /// Decodes into the fields (a wrong-typed field keeps its value, the others are still read, and the
  /// first error is returned); on success the raw copy becomes the whole document.
  errs::Result<> Unmarshal(std::string_view bytes) override;

  RawCopy& Raw() { return raw_; }
  const RawCopy& Raw() const { return raw_; }

 private:
  RawCopy raw_;
};

/// Every field at its default and an empty raw copy.
VTConfigData NewVTConfigData();

}  // namespace core_config
