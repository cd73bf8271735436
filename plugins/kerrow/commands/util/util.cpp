// Shared command decisions.
#include "plugins/kerrow/commands/util/util.hpp"

#include <thread>

#include "plugins/kerrow/errors/errors.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace kerrow::commands::util {

errs::Result<models::EnvInfo> GetCurrentKerrow(api::CFAdminRepository& repository, const plugin::PluginContext& context) {
  auto cf = context.CF();
  const std::string endpoint = cf ? cf->APIEndpoint() : std::string();
  // No target names no environment, also not one whose own endpoint is empty.
  if (endpoint.empty()) return errs::Fail(errors::ErrTargetedKerrowInfo());
  auto environments = repository.ListInstances();
  if (!environments) return errs::Fail(errors::ErrTargetedKerrowInfo());
  for (auto& env : *environments) {
    if (env.CFAPIEndpoint == endpoint) return std::move(env);
  }
  return errs::Fail(errors::ErrTargetedKerrowInfo());
}

bool IsPublicRegion(api::ResourceCatalogRepository& repository, const std::string& id) {
  auto entry = repository.Get(id, false);
  return entry && entry->Kind == "region";
}

bool hasTag(std::string_view tag, const std::vector<std::string>& tags) {
  for (const auto& t : tags) {
    if (t == tag) return true;
  }
  return false;
}

std::string GetServiceType(const resources::ServiceResource& service) {
  if (service.Entity.Label.find("talvanecloud") != std::string::npos ||
      hasTag("talvanecloud-platform", service.Entity.Tags)) {
    return "alias";
  }
  return "local";
}

std::string GetSource(const resources::ServiceResource& service) {
  return GetServiceType(service) == "alias" ? i18n::T("Talvane Catalog") : i18n::T("Local Marketplace");
}

errs::Result<models::AccountUser> GetAccountUser(const std::string& accountID, const std::string& userName,
                                                 api::AccountRepository& repository) {
  auto user = repository.FindAccountUserByUserId(accountID, userName);
  if (!user) return errs::Fail(user.error());
  if (*user) return std::move(**user);
  return errs::Fail(errs::New(i18n::T("User {{.UserName}} is not found under current account {{.AccountID}}",
                                      text::Map{{"UserName", terminal::EntityNameColor(userName)},
                                                {"AccountID", terminal::EntityNameColor(accountID)}})));
}

errs::Result<int64_t> ChooseNumber(terminal::UI& ui, int64_t n) {
  const text::Map upper{{"Upper", n}};
  terminal::PromptOptions options;
  options.Required = true;
  options.NoLoop = false;
  options.ValidateFunc = [n, upper](std::string_view answer) -> errs::Result<> {
    std::string_view digits = answer;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    bool whole = !digits.empty() && digits.size() < 19;
    for (char c : digits) whole = whole && c >= '0' && c <= '9';
    if (whole) {
      const int64_t value = std::stoll(std::string(answer));
      if (value >= 1 && value <= n) return {};
    }
    return errs::Fail(errs::New(i18n::T("Incorrect input. Enter a number between 1 and {{.Upper}}. Please try again.", upper)));
  };
  auto prompt = ui.Prompt(i18n::T("Enter a number [1..{{.Upper}}]:", upper), options);
  int64_t chosen = 0;
  if (auto resolved = prompt.Resolve(&chosen); !resolved) return errs::Fail(resolved.error());
  return chosen;
}

Sleeper& sleeper() {
  static Sleeper s = [](std::chrono::seconds d) { std::this_thread::sleep_for(d); };
  return s;
}

}  // namespace kerrow::commands::util
