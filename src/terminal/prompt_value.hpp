// Destination handling of prompts: checks, current values, conversion of answers, answer trimming.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "terminal/prompt.hpp"

namespace terminal::detail {

/// The type name of the destination in error texts: "*bool", "*int32", "*float64", "*string", "*interface {}".
std::string_view DestinationTypeName(const Destination& dest);
/// Why a single-value prompt cannot take the destination ("invalid destination: ..."), or "".
std::string CheckDestination(const Destination& dest);
/// The current value as "%v" prints it (for a holder, its content).
std::string CurrentText(const Destination& dest);
/// The current value of a yes/no destination (or holder of one); nullopt for other kinds.
std::optional<bool> CurrentBool(const Destination& dest);
/// Converts a non-empty answer into the destination; the input errors on failure.
errs::Result<> ResolveValue(std::string_view input, const Destination& dest);

/// The whole text as a 64-bit integer (an optional "+" or "-", then decimal digits), an unsigned one
/// (decimal digits only) and a double (see ParseFloat64); nullopt when anything is left over or the
/// value is out of range.
std::optional<int64_t> ParseInt64(std::string_view s);
std::optional<uint64_t> ParseUint64(std::string_view s);
std::optional<double> ParseFloat64(std::string_view s);

/// Removes leading and trailing Unicode white space.
std::string TrimSpace(std::string_view s);

}  // namespace terminal::detail
