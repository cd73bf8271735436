// JSON forms of the configuration's leaf types: durations as integer nanoseconds, jsonTime as integer
// seconds. Include only in .cpp files, after nothing else has instantiated a codec for these types.
#pragma once

#include <chrono>
#include <cstdint>

#include "common/jsonrec/codec.hpp"
#include "configuration/core_config/token_info.hpp"

namespace core_config::detail {

/// A JSON integer that fits a signed 64-bit number, or the type mismatch reported under `goType`.
errs::Result<int64_t> DecodeInt64(const jsonrec::Json& in, std::string_view goType);

}  // namespace core_config::detail

template <>
struct jsonrec::Codec<std::chrono::nanoseconds> {
  static void Encode(const std::chrono::nanoseconds& value, Json& out) { out = static_cast<int64_t>(value.count()); }
  static errs::Result<> Decode(const Json& in, std::chrono::nanoseconds& value) {
    auto count = core_config::detail::DecodeInt64(in, "time.Duration");
    if (!count) return std::unexpected(count.error());
    value = std::chrono::nanoseconds(*count);
    return {};
  }
  static bool IsEmpty(const std::chrono::nanoseconds& value) { return value.count() == 0; }
};

template <>
struct jsonrec::Codec<core_config::jsonTime> {
  static void Encode(const core_config::jsonTime& value, Json& out) { out = value.Unix(); }
  static errs::Result<> Decode(const Json& in, core_config::jsonTime& value) {
    auto seconds = core_config::detail::DecodeInt64(in, "int64");
    if (!seconds) return std::unexpected(seconds.error());
    value = core_config::jsonTime(std::chrono::sys_seconds(std::chrono::seconds(*seconds)));
    return {};
  }
};
