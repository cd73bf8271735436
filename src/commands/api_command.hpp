// The "api" command: shows, sets or removes the API endpoint; its endpoint setter serves "login" too.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "api/cli_info.hpp"
#include "command_registry/command.hpp"
#include "common/errs/errs.hpp"
#include "common/rest/rest.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/refresh/refreshers.hpp"
#include "terminal/ui.hpp"

namespace commands {

class Api final : public command_registry::Command {
 public:
  /// The UI must outlive the command; the REST client is the one the refresher's repositories hold.
  Api(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
      std::shared_ptr<refresh::APIConfigRefresher> apiConfigRefresher,
      std::shared_ptr<api::CLIInfoRepository> cliInfoRepo, std::shared_ptr<rest::Client> restClient);

  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

  /// Stores the normalised endpoint (a changed endpoint first drops the API settings and the session),
  /// the certificate setting and what the refresher derives. A failed refresh leaves no endpoint and
  /// certificate checks on.
  errs::Result<> setAPIEndpoint(const std::string& endpoint, bool skipSSLValidation);
  /// Stores the setting when it changes and gives the shared REST client a client that follows it.
  void setSSLDisabled(bool disabled);
  void showAPIEndpoint();
  void unsetAPIEndpoint();

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<refresh::APIConfigRefresher> apiConfigRefresher_;
  std::shared_ptr<api::CLIInfoRepository> cliInfoRepo_;
  std::shared_ptr<rest::Client> restClient_;
};

std::shared_ptr<Api> NewApi(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                            std::shared_ptr<refresh::APIConfigRefresher> apiConfigRefresher,
                            std::shared_ptr<api::CLIInfoRepository> cliInfoRepo,
                            std::shared_ptr<rest::Client> restClient);

/// The public cloud's global production API endpoint: "https://" and its host.
std::string DefaultAPIEndpoint();

/// The text parsed as a URL, with "https" when it has no scheme, printed, and one trailing "/" dropped.
errs::Result<std::string> normalizeAPIEndpoint(std::string_view endpoint);

/// An untrusted-certificate error becomes "Invalid SSL Cert for <URL>" and a tip to skip the check;
/// any other error comes back unchanged.
errs::Error handleInvalidSSLError(const errs::Error& err);

}  // namespace commands
