// The first steps of every `dv ipsec` command that takes arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "common/text/value.hpp"

namespace dravine::ipsec {

/// Exactly `count` positional arguments (one, two or three), then the first one as the context ID.
errs::Result<std::int64_t> ContextID(const cliapp::Context& ctx, std::size_t count);

/// Exit code 1 with the translated message.
errs::Error Usage(std::string_view message, const text::Value& values = text::Value());

}  // namespace dravine::ipsec
