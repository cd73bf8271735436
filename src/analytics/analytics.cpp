// The usage record, its signature and the detached start of the collector.
#include "analytics/analytics.hpp"

#include <time.h>

#include <tuple>

#include "common/encoding/encoding.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/extra_codecs.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/jsonrec/raw.hpp"
#include "common/jsonrec/time.hpp"
#include "common/platform/local_time.hpp"
#include "veltric/env.hpp"

#ifndef TC_ANALYTICS_KEY
#error "TC_ANALYTICS_KEY must be defined by the build"
#endif

namespace analytics {
namespace {

using veltric::kClientVersion;
constexpr std::string_view kRecordType = "command";
constexpr std::string_view kAnalyticsKey = TC_ANALYTICS_KEY;
static_assert(kAnalyticsKey.size() == 45, "the analytics key shared with the collector has 45 characters");

struct RegionInfo {
  std::string ID;
  std::string Name;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &RegionInfo::ID}, jsonrec::Field{"name", &RegionInfo::Name}};
  }
};

struct EnvironmentInfo {
  std::string Name;
  std::string Domain;
  std::string Type;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &EnvironmentInfo::Name},
                           jsonrec::Field{"domain", &EnvironmentInfo::Domain},
                           jsonrec::Field{"type", &EnvironmentInfo::Type}};
  }
};

struct UserInfo {
  std::string UserEmail;
  std::string IAMID;
  std::string UAAID;
  std::string BSSAccountID;
  std::string OrvidAccountID;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"user_email", &UserInfo::UserEmail}, jsonrec::Field{"iam_id", &UserInfo::IAMID},
                           jsonrec::Field{"uaa_id", &UserInfo::UAAID},
                           jsonrec::Field{"bss_account_id", &UserInfo::BSSAccountID},
                           jsonrec::Field{"orvid_account_id", &UserInfo::OrvidAccountID}};
  }
};

struct ExecutionContext {
  std::string APIEndpoint;
  RegionInfo Region;
  EnvironmentInfo Environment;
  UserInfo User;
  std::string SessionID;
  std::string Locale;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"api_endpoint", &ExecutionContext::APIEndpoint},
                           jsonrec::Field{"region", &ExecutionContext::Region},
                           jsonrec::Field{"environment", &ExecutionContext::Environment},
                           jsonrec::Field{"user_info", &ExecutionContext::User},
                           jsonrec::Field{"session_id", &ExecutionContext::SessionID},
                           jsonrec::Field{"locale", &ExecutionContext::Locale}};
  }
};

struct CommandUsage {
  std::string Command;
  std::vector<std::string> WithOptions;
  std::string CLIVersion;
  std::string Provider;
  std::string ProviderVersion;
  jsonrec::Time Started;
  int64_t ExecutionTime = 0;
  bool Succeed = false;
  std::uint32_t ExitCode = 0;
  ExecutionContext Context;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"command", &CommandUsage::Command},
                           jsonrec::Field{"with_options", &CommandUsage::WithOptions, jsonrec::kOmitEmpty},
                           jsonrec::Field{"cli_version", &CommandUsage::CLIVersion},
                           jsonrec::Field{"provider", &CommandUsage::Provider},
                           jsonrec::Field{"provider_version", &CommandUsage::ProviderVersion},
                           jsonrec::Field{"started", &CommandUsage::Started},
                           jsonrec::Field{"execution_time", &CommandUsage::ExecutionTime},
                           jsonrec::Field{"succeed", &CommandUsage::Succeed},
                           jsonrec::Field{"exit_code", &CommandUsage::ExitCode},
                           jsonrec::Field{"context", &CommandUsage::Context}};
  }
};

struct Record {
  std::string Type;
  jsonrec::Time Timestamp;
  jsonrec::RawMessage Data;
  std::string V;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"type", &Record::Type}, jsonrec::Field{"timestamp", &Record::Timestamp},
                           jsonrec::Field{"data", &Record::Data}, jsonrec::Field{"v", &Record::V, jsonrec::kOmitEmpty}};
  }
};

bool isTrueWord(std::string_view v) {
  return v == "1" || v == "t" || v == "T" || v == "TRUE" || v == "true" || v == "True";
}
bool isFalseWord(std::string_view v) {
  return v == "0" || v == "f" || v == "F" || v == "FALSE" || v == "false" || v == "False";
}

int64_t unixNanos(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

jsonrec::Time localTime(std::chrono::system_clock::time_point t) {
  int64_t nanos = unixNanos(t);
  int64_t seconds = nanos / 1000000000;
  int64_t fraction = nanos % 1000000000;
  if (fraction < 0) {
    fraction += 1000000000;
    seconds -= 1;
  }
  ::tzset();
  time_t asTime = static_cast<time_t>(seconds);
  long offset = 0;
  if (const auto local = platform::LocalTime(asTime)) offset = local->offset;
  return jsonrec::Time{seconds, static_cast<int32_t>(fraction), static_cast<int32_t>(offset)};
}

ExecutionContext executionContext(const core_config::Repository& config) {
  ExecutionContext ctx;
  ctx.APIEndpoint = config.APIEndpoint();
  sdk::models::Region region = config.CurrentRegion();
  ctx.Region = {region.ZIDOID, region.Name};
  ctx.User.UserEmail = config.UserEmail();
  ctx.User.IAMID = config.IAMID();
  ctx.User.UAAID = config.CFConfig()->UserGUID();
  ctx.User.BSSAccountID = config.CurrentAccount().GUID;
  ctx.User.OrvidAccountID = config.OrvidAccountID();
  if (config.IsLoggedIn()) ctx.SessionID = encoding::Base64URLEncode(encoding::SHA256(config.IAMToken()));
  ctx.Locale = config.Locale();
  return ctx;
}

}  // namespace

CommandReporter::CommandReporter(std::shared_ptr<core_config::Repository> config, process::Launcher& launcher)
    : config_(std::move(config)), launcher_(&launcher) {}

CommandReporter NewCommandReporter(std::shared_ptr<core_config::Repository> config) {
  return CommandReporter(std::move(config), process::SystemLauncher());
}

bool enabled(const core_config::Repository& config) {
  std::string setting = veltric::EnvAnalytics.Get();
  if (isTrueWord(setting)) return true;
  if (isFalseWord(setting)) return false;
  return !config.UsageStatsDisabled();
}

std::string formatTime(std::chrono::system_clock::time_point t) { return localTime(t).String(); }

std::string signature(std::string_view type, int64_t nanos) {
  std::string message = std::string(type) + "\n" + std::to_string(nanos) + "\n";
  return encoding::Base64StdEncode(encoding::HMACSHA256(kAnalyticsKey, message));
}

std::string commandUsageJSON(const Command& command, const core_config::Repository& config) {
  CommandUsage usage;
  usage.Command = command.Name;
  usage.WithOptions = command.WithOptions;
  usage.CLIVersion = kClientVersion;
  usage.Provider = command.Plugin.empty() ? std::string("core") : command.Plugin;
  usage.ProviderVersion = command.Plugin.empty() ? std::string(kClientVersion) : command.PluginVersion;
  usage.Started = localTime(command.Started);
  usage.ExecutionTime =
      std::chrono::duration_cast<std::chrono::milliseconds>(command.Finished - command.Started).count();
  usage.Succeed = command.ExitCode == 0;
  usage.ExitCode = static_cast<std::uint32_t>(command.ExitCode);  // the 32-bit code, unsigned
  usage.Context = executionContext(config);
  return jsonrec::Marshal(usage);
}

std::string recordJSON(std::string_view usageJSON, std::chrono::system_clock::time_point now) {
  Record record;
  record.Type = kRecordType;
  record.Timestamp = localTime(now);
  record.Data.Bytes = usageJSON;
  record.V = signature(kRecordType, unixNanos(now));
  return jsonrec::Marshal(record);
}

void CommandReporter::Send(const Command& command) const {
  if (!config_ || !enabled(*config_)) return;
  std::string usage = commandUsageJSON(command, *config_);
  std::string record = recordJSON(usage, std::chrono::system_clock::now());
  // No collector installed, or it cannot start: the command's outcome stays as it is.
  (void)launcher_->Start({std::string(kCollector), {"collect", record}, {}, process::Stdio::Null});
}

}  // namespace analytics
