// What every system's launcher shares: the launcher interface and the shorthands.
#include "common/process/process.hpp"

namespace process {

Launcher::~Launcher() = default;

errs::Result<int> Run(const Program& program) { return SystemLauncher().Run(program); }
errs::Result<> Start(const Program& program) { return SystemLauncher().Start(program); }

}  // namespace process
