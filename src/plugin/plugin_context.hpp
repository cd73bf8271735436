// A plug-in's window on the client: the configuration (read, plus refreshed tokens), its folder and settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"
#include "plugin/plugin_config.hpp"
#include "sdk/models/models.hpp"

namespace plugin {

/// The Cloud Foundry half of the context: the CFConfig getters and a UAA token refresh.
class CFContext {
 public:
  virtual ~CFContext();
  virtual std::string APIEndpoint() const = 0;
  virtual std::string APIVersion() const = 0;
  virtual sdk::models::OrganizationFields CurrentOrganization() const = 0;
  virtual sdk::models::SpaceFields CurrentSpace() const = 0;
  virtual std::string DopplerEndpoint() const = 0;
  virtual bool HasAPIEndpoint() const = 0;
  virtual bool HasTargetedOrganization() const = 0;
  virtual bool HasTargetedSpace() const = 0;
  virtual bool IsLoggedIn() const = 0;
  /// Refreshes the UAA token with the stored refresh token, stores both, returns the new token.
  virtual errs::Result<std::string> RefreshUAAToken() = 0;
  virtual std::string UAAEndpoint() const = 0;
  virtual std::string UAARefreshToken() const = 0;
  virtual std::string UAAToken() const = 0;
  virtual std::string UserEmail() const = 0;
  virtual std::string UserGUID() const = 0;
  virtual std::string Username() const = 0;
};

class PluginContext {
 public:
  virtual ~PluginContext();
  /// The core document's endpoint when the document was written by SDK 0.1.1 or later, else the
  /// Cloud Foundry one.
  virtual std::string APIEndpoint() const = 0;
  virtual std::shared_ptr<CFContext> CF() const = 0;
  /// The client's command name as the client handed it over; "" when not run by the client.
  virtual std::string CLIName() const = 0;
  virtual std::string CloudName() const = 0;
  virtual std::string CloudType() const = 0;
  /// The colour environment setting when set, else the configured one.
  virtual std::string ColorEnabled() const = 0;
  /// The namespace of the command being run, as the client handed it over.
  virtual std::string CommandNamespace() const = 0;
  virtual std::string ConsoleEndpoint() const = 0;
  virtual sdk::models::Account CurrentAccount() const = 0;
  virtual sdk::models::Region CurrentRegion() const = 0;
  virtual sdk::models::ResourceGroup CurrentResourceGroup() const = 0;
  /// Seconds.
  virtual int64_t HTTPTimeout() const = 0;
  virtual bool HasAPIEndpoint() const = 0;
  virtual bool HasTargetedAccount() const = 0;
  virtual bool HasTargetedCF() const = 0;
  virtual bool HasTargetedKerrow() const = 0;
  virtual bool HasTargetedPublicCF() const = 0;
  virtual bool HasTargetedRegion() const = 0;
  virtual bool HasTargetedResourceGroup() const = 0;
  virtual std::string IAMEndpoint() const = 0;
  virtual std::string IAMRefreshToken() const = 0;
  virtual std::string IAMToken() const = 0;
  virtual std::string OrvidAccountID() const = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual bool IsSSLDisabled() const = 0;
  virtual std::string Locale() const = 0;
  /// The same settings object on every call.
  virtual std::shared_ptr<plugin::PluginConfig> PluginConfig() const = 0;
  virtual std::string PluginDirectory() const = 0;
  /// Refreshes the identity-service token (IAM_ENDPOINT overrides the configured endpoint), stores the
  /// new pair and returns the new token ("<type> <token>").
  virtual errs::Result<std::string> RefreshIAMToken() = 0;
  /// The trace environment setting when set, else the configured one.
  virtual std::string Trace() const = 0;
  virtual std::string UserEmail() const = 0;
  virtual bool VersionCheckEnabled() const = 0;
};

/// The context of the plug-in whose folder is `pluginPath`, over `config`. Touches no file.
std::shared_ptr<PluginContext> createPluginContext(const std::string& pluginPath,
                                                   std::shared_ptr<core_config::ReadWriter> config);

/// -1, 0 or 1: dot-separated parts compared as integers (a missing or non-integer part counts 0).
int compareVersion(std::string_view left, std::string_view right);

}  // namespace plugin
