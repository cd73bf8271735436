// Whole-file writes of the update cache and the check times, and the clock they use.
#include "pluginupdate/files.hpp"

#include <ctime>
#include <limits>

#include "common/platform/local_time.hpp"
#include "common/platform/platform.hpp"
#include "configuration/persistor.hpp"

namespace pluginupdate {
namespace {

class rawDocument : public configuration::DataInterface {
 public:
  explicit rawDocument(std::string_view bytes) : bytes_(bytes) {}
  errs::Result<std::string> Marshal() override { return std::string(bytes_); }
  errs::Result<> Unmarshal(std::string_view) override { return {}; }

 private:
  std::string_view bytes_;
};

}  // namespace

errs::Result<> writeWholeFile(const std::string& path, std::string_view bytes) {
  if (auto made = platform::MkdirAll(platform::Dir(path), 0700); !made) return made;
  rawDocument document(bytes);
  return configuration::DiskPersistor(path).Save(document);
}

jsonrec::Time localNow() {
  using namespace std::chrono;
  const auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
  const auto secs = floor<seconds>(sinceEpoch);
  jsonrec::Time now{.Unix = secs.count(), .Nanos = static_cast<std::int32_t>((sinceEpoch - secs).count()), .Offset = 0};
  const std::time_t asTime = static_cast<std::time_t>(now.Unix);
  if (const auto local = platform::LocalTime(asTime)) now.Offset = static_cast<std::int32_t>(local->offset);
  return now;
}

std::chrono::nanoseconds timeSince(const jsonrec::Time& then, const jsonrec::Time& now) {
  using Rep = std::chrono::nanoseconds::rep;
  constexpr Rep kBillion = 1'000'000'000;
  constexpr Rep kMaxSeconds = std::numeric_limits<Rep>::max() / kBillion - 1;
  // Both Unix values come from RFC 3339 texts (years 0 to 9999), so their difference cannot overflow.
  const Rep seconds = now.Unix - then.Unix;
  if (seconds > kMaxSeconds) return std::chrono::nanoseconds::max();
  if (seconds < -kMaxSeconds) return std::chrono::nanoseconds::min();
  return std::chrono::nanoseconds(seconds * kBillion + (now.Nanos - then.Nanos));
}

}  // namespace pluginupdate
