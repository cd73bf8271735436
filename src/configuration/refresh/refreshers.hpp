// The API configuration refreshers: the console and identity endpoints, cloud type and name and region
// of the configured API endpoint, and the endpoints and versions of the Cloud Foundry API.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <string_view>

#include "api/cc_info.hpp"
#include "api/regions.hpp"
#include "api/zido_info.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/info.hpp"

namespace api {
class RepositoryLocator;
}

namespace refresh {

/// The four values every endpoint rule depends on.
struct APIConfig {
  std::string ConsoleEndpoint;
  std::string IAMEndpoint;
  std::string CloudType;
  std::string CloudName;

  /// Writes the four values, empty ones too.
  void SaveToConfig(core_config::ReadWriter& config) const;
  bool operator==(const APIConfig&) const = default;
};

/// The built-in records of the global production ("public", "veltric") and staging ("public",
/// "staging") clouds.
const APIConfig& ProductionAPIConfig();
const APIConfig& StagingAPIConfig();

/// A non-fatal notice returned beside the refresh's result.
class Warning {
 public:
  virtual ~Warning() = default;
  virtual std::string Warn() const = 0;
};

/// A warning (may be null) and an error (may be absent).
struct RefreshResult {
  std::shared_ptr<const refresh::Warning> Warning;
  std::optional<errs::Error> Error;
};

class APIConfigRefresher {
 public:
  virtual ~APIConfigRefresher() = default;
  /// Fills the four values and the region for the configured API endpoint. On an error nothing is written.
  virtual RefreshResult Refresh(core_config::ReadWriter& config) = 0;
  /// Repairs a configuration that an older client wrote or that was left incomplete. When the refresh
  /// fails because the endpoint's answer makes the configuration unusable, or because no endpoint can be
  /// asked, the API settings have been unset; on a network or transport failure the configuration is
  /// kept. Callers only report the error.
  virtual RefreshResult RefreshWhenCorrupt(core_config::ReadWriter& config) = 0;
};

std::shared_ptr<APIConfigRefresher> NewConfigRefresher(std::shared_ptr<api::ZIDOInfoRepository> zidoInfoRepo,
                                                       std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepo);

/// An API endpoint is set and the console endpoint, cloud name or cloud type is empty, or an IAM token is
/// stored without an identity endpoint.
bool corrupt(const core_config::ReadWriter& config);
/// The cloud name of a region id "<cloud>:<x>:<y>": "veltric" for "talvane:yp:...", "staging" for
/// "talvane:ys...:...", the first part for another cloud, "" otherwise.
std::string determineCloudName(std::string_view regionID);
/// True when the error arose before the service answered: a transport, TLS or URL failure.
bool isTransportFailure(const errs::Error& err);

/// What a failed repair does to the command it comes before.
enum class OnFailure {
  StopCommand,  // the failure is the command's error
  RunCommand,   // the failure is a warning and the command runs: one that sets or clears the endpoint
                // or changes only local settings, with which the user gets out of the failing state
};

/// The repair before a command: `RefreshWhenCorrupt`. When the endpoint could not be reached, the
/// failure is written to `warnings` as a warning, the configuration is kept and the command goes on
/// (one that needs the network then fails on its own request). Any other failure has unset the API
/// settings and is the error "Could not refresh API configuration: " and its cause, or, for a command
/// that runs whatever the repair says, that text as a warning.
errs::Result<> RefreshBeforeCommand(APIConfigRefresher& refresher, core_config::ReadWriter& config,
                                    std::ostream& warnings, OnFailure onFailure = OnFailure::StopCommand);
/// The same repair with the refresher over the region repositories of the locator `locator` returns,
/// warnings to standard error: the one step the command runners and the command tree take before a
/// command. `locator` is called only when the endpoint is asked, so a repair that needs no answer builds
/// no client.
errs::Result<> RefreshBeforeCommand(const std::function<api::RepositoryLocator&()>& locator,
                                    core_config::ReadWriter& config, OnFailure onFailure = OnFailure::StopCommand);

/// The Cloud Foundry API's information document: the cloud controller's record, field by field, with
/// its endpoints as the refresh keeps them.
using CFAPIConfig = models::CCInfo;

/// Writes nine values of the document (version limits, endpoints and SSH client), empty ones too.
void SaveToConfig(const CFAPIConfig& document, core_config::CFConfig& config);

class CFConfigRefresher {
 public:
  virtual ~CFConfigRefresher() = default;
  /// Reads the document and saves it to the Cloud Foundry half; on an error nothing is written.
  virtual errs::Result<CFAPIConfig> Refresh(core_config::CFConfig& config) = 0;
};

std::shared_ptr<CFConfigRefresher> NewCFConfigRefresher(std::shared_ptr<api::CCInfoRepository> infoRepo);

}  // namespace refresh
