// file_helpers' reads and writes: no file stream, C file open or raw open of a path, and no OpenFile for a new
// write, outside it; each in every spelling (std-, globally or un-qualified, under a using of std, taken as a
// function pointer or by a using-declaration).
#include "rules.hpp"

namespace home_check {

namespace file_access_rules {

constexpr std::string_view kReadOrWrite =
    "read files with file_helpers::ReadUserFile, write them with file_helpers::WriteFileAtomic";

const Names kFileStreams{"ifstream",  "ofstream",       "fstream",        "wifstream",     "wofstream", "wfstream",
                         "basic_ifstream", "basic_ofstream", "basic_fstream", "filebuf", "wfilebuf", "basic_filebuf"};
const Names kCFileOpens{"fopen",     "_wfopen",   "fopen_s", "_wfopen_s", "fopen64",  "_fsopen", "_wfsopen",
                        "freopen",   "_wfreopen", "freopen64", "fdopen", "_fdopen", "_wfdopen", "tmpfile",
                        "tmpfile64", "tmpfile_s"};
// The system's opens of a path; `open` and `_open`, which our own types also name, only globally qualified or
// called with the system's flags.
const Names kRawOpens{"open",    "_open",    "_wopen",     "open64",      "_sopen",     "_wsopen",     "_sopen_s",
                      "_wsopen_s", "openat", "openat64",   "creat",       "creat64",    "_creat",      "_wcreat",
                      "CreateFile", "CreateFileA", "CreateFileW", "CreateFile2"};

std::string_view judge(const Site& site) {
  if (site.member) return "";
  const std::string_view word = site.word;
  if (kFileStreams.contains(word) && site.StdOrNone()) return "file-stream";
  if (kCFileOpens.contains(word) && site.StdOrNone() && (site.call || site.NamesCFunction())) return "c-file";
  if (kRawOpens.contains(word)) {
    if (site.Global() || site.Std()) return "raw-open";  // called, taken as a pointer, declared by a using
    const bool ours = word == "open" || word == "_open";
    if (site.Unqualified() && !ours && (site.call || site.NamesCFunction())) return "raw-open";
    if (site.Unqualified() && ours && site.call &&
        site.ArgumentsHold([](std::string_view w) { return w.starts_with("O_") || w.starts_with("_O_"); })) {
      return "raw-open";
    }
  }
  if (word == "OpenFile" && site.call &&
      site.ArgumentsHold([](std::string_view w) { return w == "Append" || w == "CreateNew"; })) {
    return "open-for-write";
  }
  return "";
}

}  // namespace file_access_rules
using namespace file_access_rules;

const Home& FileAccess() {
  static const Home home{{{"file-stream", kReadOrWrite},
                          {"c-file", kReadOrWrite},
                          {"raw-open",
                           "open files through file_helpers (ReadUserFile, WriteFileAtomic, OpenFile for reading)"},
                          {"open-for-write", "write files with file_helpers::WriteFileAtomic"}},
                         file_access_rules::judge};
  return home;
}

}  // namespace home_check
