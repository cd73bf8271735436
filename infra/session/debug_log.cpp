// The SDK's debug log on standard error, one time-stamped line per entry.
#include <ctime>
#include <iostream>
#include <mutex>

#include "common/platform/local_time.hpp"
#include "infra/session/internal.hpp"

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
}  // namespace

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
