// Writes each argument after the program's name as the client reads its own command line, "[argument]"
// a line, to standard output in binary mode.
#include <cstdio>
#include <string>

#include "common/platform/startup.hpp"

int main(int argc, char** argv) {
  platform::PrepareStandardStreams();
  const auto args = platform::CommandLineArguments(argc, argv);
  std::string out;
  for (std::size_t i = 1; i < args.size(); ++i) out += "[" + args[i] + "]\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return static_cast<int>(args.size()) - 1;
}
