// The SDK's debug log on standard error, one time-stamped line per entry, and the secrets a call sends.
#include <ctime>
#include <iostream>
#include <mutex>

#include "common/encoding/encoding.hpp"
#include "common/platform/local_time.hpp"
#include "infra/session/internal.hpp"
#include "infra/session/session.hpp"

namespace session {

namespace {
struct DebugLog {
  std::mutex mu;
  std::ostream* out = nullptr;
};
DebugLog& debugLog() {
  static DebugLog log;
  return log;
}
// The texts and numbers of a value that is secret, or of those below it that are.
void collectSecrets(const datatypes::Value& v, bool secret, std::vector<std::string>& out) {
  secret = secret || v.Secret();
  using Kind = datatypes::Value::Kind;
  switch (v.kind()) {
    case Kind::String:
      if (secret) out.push_back(v.AsString());
      break;
    case Kind::Int:
      if (secret) out.push_back(std::to_string(v.AsInt()));
      break;
    case Kind::Uint:
      if (secret) out.push_back(std::to_string(v.AsUint()));
      break;
    case Kind::Array:
      for (const auto& item : v.AsArray()) collectSecrets(item, secret, out);
      break;
    case Kind::Struct:
      for (const auto& [name, item] : v.AsStruct()) collectSecrets(item, secret, out);
      break;
    default:
      break;
  }
}

}  // namespace

std::vector<std::string> SentSecrets(const Session& sess, const std::vector<datatypes::Value>& args) {
  std::vector<std::string> out;
  for (const auto& arg : args) collectSecrets(arg, false, out);
  if (!sess.APIKey.empty()) out.push_back(sess.APIKey);
  if (!sess.AuthToken.empty()) out.push_back(sess.AuthToken);
  if (std::string basic = BasicCredentials(sess); !basic.empty()) out.push_back(std::move(basic));
  return out;
}

std::string BasicCredentials(const Session& sess) {
  if (!sess.APIKey.empty()) return encoding::Base64StdEncode(sess.UserName + ":" + sess.APIKey);
  if (!sess.AuthToken.empty()) return encoding::Base64StdEncode(std::to_string(sess.UserId) + ":" + sess.AuthToken);
  return "";
}

std::ostream* SetDebugLogOutput(std::ostream* out) {
  DebugLog& log = debugLog();
  std::lock_guard lock(log.mu);
  std::ostream* previous = log.out;
  log.out = out;
  return previous;
}

void DebugPrintln(const std::vector<std::string>& parts) {
  std::time_t now = std::time(nullptr);
  const std::tm local = platform::LocalTime(now).value_or(platform::LocalTm{}).parts;
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &local);
  std::string line = stamp;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) line += ' ';
    line += parts[i];
  }
  line += '\n';
  DebugLog& log = debugLog();
  std::lock_guard lock(log.mu);
  std::ostream& out = log.out != nullptr ? *log.out : std::cerr;
  out << line;
  out.flush();
}

}  // namespace session
