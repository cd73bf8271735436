// The identifier steps of the `dv loadbal` commands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"

namespace dravine::loadbal {

/// Exactly `count` positional arguments (one or two), else exit code 1.
errs::Result<> RequireArgs(const cliapp::Context& ctx, std::size_t count);
/// The positional argument at `index` as a load balancer, service group or service ID; exit code 1
/// with that kind's message when it does not convert.
errs::Result<std::int64_t> LoadBalancerID(const cliapp::Context& ctx, std::size_t index);
errs::Result<std::int64_t> GroupID(const cliapp::Context& ctx, std::size_t index);
errs::Result<std::int64_t> ServiceID(const cliapp::Context& ctx, std::size_t index);

}  // namespace dravine::loadbal
