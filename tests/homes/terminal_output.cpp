// terminal's streams: no text to the terminal outside them, through the standard C++ streams (std-qualified,
// or unqualified under a using-directive of std or a using-declaration of the stream) and std::print, the C
// library's standard streams and what writes to them, the console's writes, or the standard descriptors and
// handles.
#include "rules.hpp"

namespace home_check {

namespace terminal_output_rules {

const Names kStandardStreams{"cout", "cerr", "clog", "wcout", "wcerr", "wclog"};
// The C library's writers to standard output or standard error, which take no stream.
const Names kStandardWriters{"printf",  "vprintf", "printf_s", "vprintf_s", "wprintf", "vwprintf", "wprintf_s",
                             "vwprintf_s", "puts", "_putws",   "putchar",   "putwchar", "perror",  "_wperror",
                             "_cputs",  "_cputws", "_cprintf", "_cwprintf", "_putch",  "_putwch"};
// The standard library's writers to standard output, which our own code also names: std's, or called where a
// using takes them in.
const Names kStdPrints{"print", "println", "vprint_unicode", "vprint_nonunicode"};
// The console's writes, which no code of ours is named after.
const Names kConsoleWrites{"WriteConsole", "WriteConsoleA", "WriteConsoleW"};
// The standard streams and descriptors themselves, whatever is done with them (fprintf(stderr, ...),
// fwrite(..., stdout), fputs(..., stdout), a FILE* or descriptor kept for later).
const Names kStandardOutputs{"stdout", "stderr", "STDOUT_FILENO", "STDERR_FILENO", "STD_OUTPUT_HANDLE",
                             "STD_ERROR_HANDLE"};
// The writes to a descriptor, seen when it is 1 or 2.
const Names kDescriptorWrites{"write", "_write", "WriteFully", "WriteAll"};

std::string_view judge(const Site& site) {
  if (site.member) return "";
  const std::string_view word = site.word;
  // std's own names: qualified by it, or unqualified where a using takes them in.
  const bool takenIn = (site.Unqualified() || site.Global()) && !site.Declared() &&
                       (site.code.usesStd || site.code.usingStd.contains(word));
  if (kStandardStreams.contains(word) && (site.Std() || takenIn)) return "standard-stream";
  if (kStdPrints.contains(word) && (site.Std() || (takenIn && (site.call || site.HandedOn())))) return "standard-stream";
  if (kStandardWriters.contains(word) && site.NamesCFunction()) return "standard-stream";
  if (kConsoleWrites.contains(word) && site.StdOrNone()) return "standard-stream";
  if (kStandardOutputs.contains(word)) return "standard-stream";
  if (kDescriptorWrites.contains(word) && site.call) {
    const std::string fd = site.FirstArgument();
    if (fd == "1" || fd == "2") return "standard-stream";
  }
  return "";
}

}  // namespace terminal_output_rules
using namespace terminal_output_rules;

const Home& TerminalOutput() {
  static const Home home{{{"standard-stream", "write to the terminal with terminal::Stdout()/Stderr() or the UI"}},
                         terminal_output_rules::judge};
  return home;
}

}  // namespace home_check
