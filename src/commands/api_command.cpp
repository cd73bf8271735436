// The "api" command.
#include "commands/api_command.hpp"

#include <utility>

#include "cloud/cloud.hpp"
#include "commands/target_display.hpp"
#include "commands/version_check.hpp"
#include "errors/errors.hpp"
#include "http/http.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace commands {

using i18n::T;

// Shows, stores or removes the API endpoint, and stores the certificate setting that goes with it.
// Run takes one of three paths: unset, show, or set and then show. Setting normalises the text,
// writes it and the certificate setting to the shared configuration, and only then runs the
// refresher on that configuration. The REST client is shared too, so a changed certificate setting
// reaches its other holders through a replaced HTTP client.
Api::Api(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
         std::shared_ptr<refresh::APIConfigRefresher> apiConfigRefresher,
         std::shared_ptr<api::CLIInfoRepository> cliInfoRepo, std::shared_ptr<rest::Client> restClient)
    : ui_(&ui),
      config_(std::move(config)),
      apiConfigRefresher_(std::move(apiConfigRefresher)),
      cliInfoRepo_(std::move(cliInfoRepo)),
      restClient_(std::move(restClient)) {}

// Run reads both flags by the names declared here, so a renamed flag has to change in both places.
command_registry::CommandMetadata Api::GetMetadata() const {
  return command_registry::MetadataIn(
      "", "api", T("Set or view target API endpoint"),
      T("${COMMAND_NAME} api [API_ENDPOINT] [--unset] [--skip-ssl-validation]"),
      {
          command_registry::BoolFlag("unset", T("Remove all api endpoint targeting")),
          command_registry::BoolFlag("skip-ssl-validation",
                                     T("Bypass SSL validation of HTTP requests. This option is not recommended")),
      });
}

errs::Result<> Api::Run(command_registry::Context& context) {
  // The flag wins over an argument: with --unset, an endpoint given as well is never read.
  if (context.Bool("unset")) {
    unsetAPIEndpoint();
    return {};
  }
  const std::vector<std::string> args = context.Args();
  if (args.empty()) {
    showAPIEndpoint();
    return {};
  }

  const std::string& endpoint = args.front();
  ui_->Say(T("Setting api endpoint to {{.APIEndpoint}}...", text::Map{{"APIEndpoint", endpoint}}));
  // A failure returns before Ok, so the user sees the "Setting" line and then the error.
  if (auto set = setAPIEndpoint(endpoint, context.Bool("skip-ssl-validation")); !set) return set;
  ui_->Ok();
  ui_->Say("");
  showAPIEndpoint();
  // A changed endpoint clears the session, so a user who was logged in before may need this hint
  // now.
  if (!config_->IsLoggedIn()) {
    ui_->Say(T("Not logged in. Use '{{.Command}}' to log in.", text::Map{{"Command", commandHint("login")}}));
  }
  (void)CheckCLIVersion(config_, *ui_, *cliInfoRepo_);
  // The result of the version check is dropped, so it cannot turn a stored endpoint into a failed
  // command.
  return {};
}

errs::Result<> Api::setAPIEndpoint(const std::string& endpoint, bool skipSSLValidation) {
  auto normalized = normalizeAPIEndpoint(endpoint);
  if (!normalized) return errs::Fail(normalized.error());

  if (*normalized != config_->APIEndpoint()) {
    config_->UnsetAPI();
    config_->ClearSession();
  }
  config_->SetAPIEndpoint(*normalized);
  setSSLDisabled(skipSSLValidation);

  // The endpoint and the certificate setting must be in place first, because the refresher works
  // from this configuration and through the shared REST client.
  refresh::RefreshResult refreshed = apiConfigRefresher_->Refresh(*config_);
  // The previous endpoint is not put back, and a session cleared above stays cleared.
  if (refreshed.Error) {
    config_->UnsetAPI();
    setSSLDisabled(false);
    return errs::Fail(handleInvalidSSLError(*refreshed.Error));
  }
  // A warning is only shown; the endpoint stays set and the call succeeds.
  if (refreshed.Warning) {
    ui_->Say(terminal::WarningColor(T("Warning: ") + refreshed.Warning->Warn() + "\n"));
  }
  return {};
}

void Api::setSSLDisabled(bool disabled) {
  // An unchanged setting keeps the present HTTP client.
  if (config_->IsSSLDisabled() == disabled) return;
  config_->SetSSLDisabled(disabled);
  // The client is built from the configuration, so the setting has to be stored before this line.
  restClient_->HTTPClient = http::NewHTTPClient(*config_);
}

void Api::showAPIEndpoint() {
  const std::string endpoint = config_->APIEndpoint();
  if (!endpoint.empty()) {
    ui_->Say(T("API endpoint: ") + terminal::EntityNameColor(endpoint));
    return;
  }
  // The default is only shown as a suggestion; nothing is stored.
  ui_->Say(T("No api endpoint set. Use '{{.Command}}' to set an endpoint", text::Map{{"Command", commandHint("api")}}));
  ui_->Say(T("Default api endpoint: ") + DefaultAPIEndpoint());
}

void Api::unsetAPIEndpoint() {
  ui_->Say(T("Unsetting api endpoint..."));
  config_->UnsetAPI();
  ui_->Ok();
  ui_->Say(T("\nNo api endpoint set."));
}

std::shared_ptr<Api> NewApi(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                            std::shared_ptr<refresh::APIConfigRefresher> apiConfigRefresher,
                            std::shared_ptr<api::CLIInfoRepository> cliInfoRepo,
                            std::shared_ptr<rest::Client> restClient) {
  return std::make_shared<Api>(ui, std::move(config), std::move(apiConfigRefresher), std::move(cliInfoRepo),
                               std::move(restClient));
}

std::string DefaultAPIEndpoint() { return "https://" + std::string(cloud::GlobalProductionAPIHost()); }

errs::Result<std::string> normalizeAPIEndpoint(std::string_view endpoint) {
  auto parsed = net::url::Parse(endpoint);
  if (!parsed) return errs::Fail(parsed.error());
  if (parsed->Scheme.empty()) parsed->Scheme = "https";
  std::string text = parsed->String();
  if (text.ends_with("/")) text.pop_back();
  return text;
}

errs::Error handleInvalidSSLError(const errs::Error& err) {
  // The pointer refers into err, so it is used only while err is alive.
  const auto* invalid = err.As<errors::InvalidSSLCert>();
  if (invalid == nullptr) return err;
  const std::string tip = T("TIP: Use '{{.Command}}' to continue with an insecure API endpoint",
                            text::Map{{"Command", commandHint("api --skip-ssl-validation")}});
  return errs::New(
      T("Invalid SSL Cert for {{.URL}}\n{{.TipMessage}}", text::Map{{"URL", invalid->URL}, {"TipMessage", tip}}));
}

}  // namespace commands
