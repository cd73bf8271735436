// What a run takes from the operating system before anything else (startup_posix.cpp, startup_windows.cpp).
#pragma once

#include <string>
#include <vector>

namespace platform {

/// The command-line arguments as UTF-8: argv as given on POSIX systems; on Windows the process's UTF-16
/// command line split by the system's rules, argv only when that is not available.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

/// Makes the standard streams carry bytes as they are: on Windows those that are not a console are put
/// into binary mode (no carriage return added before a newline); nothing to do on POSIX systems.
void PrepareStandardStreams();

}  // namespace platform
