// The command line of a benchmark's fake server: "<name> serve <url-file>" starts it, and the fake writes
// its URL into the file, then serves until the process is ended.
#pragma once

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace test_support {

/// Writes `url` and a line break into `urlFile`, then waits while the server's own threads serve, until
/// the process is ended.
[[noreturn]] inline void ServeUntilEnded(const std::string& urlFile, const std::string& url) {
  std::ofstream(urlFile) << url << "\n";
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

/// "<name> serve <url-file>" runs `serve` with the file; any other command line prints the usage and
/// gives 64.
inline int FakeMain(int argc, char** argv, const char* name, int (*serve)(const std::string& urlFile)) {
  if (argc == 3 && std::string(argv[1]) == "serve") return serve(argv[2]);
  std::cerr << "usage: " << name << " serve <url-file>\n";
  return 64;
}

}  // namespace test_support
