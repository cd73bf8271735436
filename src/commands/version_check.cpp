// The client version check.
#include "commands/version_check.hpp"

#include "common/rest/json.hpp"
#include "common/rest/request.hpp"
#include "helpers/helpers.hpp"
#include "http/http.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace commands {
namespace {

using veltric::kClientVersion;

bool versionCheckWanted(const core_config::ReadWriter& config) {
  std::string v = veltric::EnvVersionCheck.Get();
  if (v == "1" || v == "t" || v == "T" || v == "TRUE" || v == "true" || v == "True") return true;
  if (v == "0" || v == "f" || v == "F" || v == "FALSE" || v == "false" || v == "False") return false;
  return !config.CheckCLIVersionDisabled();
}

}  // namespace

errs::Result<cli_installer::CLI> getLatestCLI(const std::string& page, const rest::Client& client) {
  rest::Request request = rest::GetRequest(page + "/versions/latest");
  cli_installer::CLI latest;
  rest::DoResult done = rest::DoJSON(client, request, latest);
  if (done.Error) return errs::Fail(*done.Error);
  return latest;
}

errs::Result<std::pair<models::CLIInfo, cli_installer::CLI>> getCLIInfoAndLatestCLI(
    const core_config::ReadWriter& config, api::CLIInfoRepository& repo) {
  auto info = repo.GetCLIInfo();
  if (!info) return errs::Fail(info.error());
  if (auto secure = helpers::RequireSecureAddress(info->DownloadPage); !secure) return errs::Fail(secure.error());
  auto client = http::NewRESTClient(config, {.AlwaysVerify = true, .WithDefaultHeader = false});
  auto latest = getLatestCLI(info->DownloadPage, *client);
  if (!latest) return errs::Fail(latest.error());
  return std::pair{*info, *latest};
}

errs::Result<> CheckCLIVersion(std::shared_ptr<core_config::ReadWriter> config, terminal::UI& ui,
                               api::CLIInfoRepository& repo) {
  if (!versionCheckWanted(*config)) return {};
  const std::string tip = i18n::T("\nTIP: use '{{.Command}}' to disable update check.",
                                  text::Map{{"Command", veltric::ClientName() + " config --check-version=false"}});

  auto found = getCLIInfoAndLatestCLI(*config, repo);
  if (!found) {
    ui.Say(i18n::T("\nWarning: unable to check latest CLI version.") + tip + "\n");
    return {};
  }
  const auto& [info, latest] = *found;

  if (helpers::CompareVersion(kClientVersion, info.MinVersion) < 0) {
    ui.Say(i18n::T("\nThe cloud API requires CLI version {{.MinVersion}}. You are using version {{.Version}}.",
                   text::Map{{"MinVersion", info.MinVersion}, {"Version", kClientVersion}}));
    ui.Say("\n" + tip);
  }
  if (helpers::CompareVersion(kClientVersion, latest.Version) >= 0) return {};

  std::string notice =
      terminal::WarningColor(i18n::T("New version {{.Version}} is available.", text::Map{{"Version", latest.Version}}));
  if (!latest.ReleaseNotesLink.empty()) notice += "\n" + i18n::T("Release notes: ") + latest.ReleaseNotesLink;
  ui.Say("\n" + notice + tip);
  ui.Say("");
  auto update = ui.ConfirmWithDefault(false, i18n::T("Do you want to update? [y/N]"));
  if (!update) return errs::Fail(update.error());
  if (!*update) return {};
  ui.Say("");
  return cli_installer::NewCLIInstaller(ui, config)->Update(latest, false);
}

}  // namespace commands
