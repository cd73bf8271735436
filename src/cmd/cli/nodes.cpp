// The command tree's shared node helpers.
#include "cmd/cli/nodes.hpp"

#include "terminal/color.hpp"

namespace cmd::cli {

std::string entity(std::string_view text) { return terminal::EntityNameColor(text); }

}  // namespace cmd::cli
