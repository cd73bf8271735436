// POSIX systems hand the arguments over as bytes and never change what is written.
#include "common/platform/startup.hpp"

namespace platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void PrepareStandardStreams() {}

}  // namespace platform
