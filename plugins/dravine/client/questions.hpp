// The security questions that `init` offers, by their text in the user's language.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace client {

/// Each question's translated text to its id at the infrastructure API (101 to 107, 121 to 123).
/// Made on first use, once per process.
const std::map<std::string, std::int64_t>& SecurityQuestionIds();

}  // namespace client
