// terminal's streams: no text to the terminal outside them through the standard C++ streams.
#include "rules.hpp"

namespace home_check {

namespace {

const Names kStandardStreams{"cout", "cerr", "clog", "wcout", "wcerr", "wclog"};

std::string_view judge(const Site& site) {
  if (!site.member && kStandardStreams.contains(site.word) && site.Std()) return "standard-stream";
  return "";
}

}  // namespace

const Home& TerminalOutput() {
  static const Home home{{{"standard-stream", "write to the terminal with terminal::Stdout()/Stderr() or the UI"}}, judge};
  return home;
}

}  // namespace home_check
