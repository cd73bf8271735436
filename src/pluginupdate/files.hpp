// Whole-file writes of the update cache and the check times, and the clock they use.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "common/jsonrec/time.hpp"

namespace pluginupdate {

/// Makes the file's folder (0700) when missing, then replaces the file whole (0600 when new).
errs::Result<> writeWholeFile(const std::string& path, std::string_view bytes);

/// Now, with the local offset.
jsonrec::Time localNow();
/// now - then, saturated to the range of a duration.
std::chrono::nanoseconds timeSince(const jsonrec::Time& then, const jsonrec::Time& now);

}  // namespace pluginupdate
