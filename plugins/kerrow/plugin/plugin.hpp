// The built-in kerrow plug-in: its metadata answer and the run of one kerrow command.
#pragma once

#include <memory>

#include "plugin/plugin.hpp"

namespace kerrow {

/// Name "kerrow", the version numbers, lowest client 0.1.0 and the twelve commands in the core namespace
/// "kerrow"; a run goes through the plug-in's application ("kerrow", 0.1.0).
std::shared_ptr<plugin::Plugin> NewCFAdminPlugin();

}  // namespace kerrow
