// process' launcher: no program start outside process::Launcher, in the C library's or the systems' spelling,
// called, taken as a function pointer or declared by a using.
#include "rules.hpp"

namespace home_check {

namespace program_start_rules {

// No code of ours is named after these: seen as soon as they are named, unqualified, global or std-qualified.
const Names kStarts{
    "fork", "vfork", "execv", "execve", "execvp", "execvpe", "execl", "execle", "execlp", "fexecve", "execveat",
    "_execv", "_execve", "_execvp", "_execvpe", "_execl", "_execle", "_execlp", "_execlpe", "_wexecv", "_wexecve",
    "_wexecvp", "_wexecvpe", "_wexecl", "_wexecle", "_wexeclp", "_wexeclpe", "posix_spawn", "posix_spawnp",
    "CreateProcess", "CreateProcessA", "CreateProcessW", "CreateProcessAsUserA", "CreateProcessAsUserW",
    "CreateProcessWithLogonW", "CreateProcessWithTokenW", "ShellExecute", "ShellExecuteA", "ShellExecuteW",
    "ShellExecuteEx", "ShellExecuteExA", "ShellExecuteExW", "WinExec", "popen", "_popen", "_wpopen", "_wsystem",
    "_spawnv", "_spawnve", "_spawnvp", "_spawnvpe", "_spawnl", "_spawnle", "_spawnlp", "_spawnlpe", "_wspawnv",
    "_wspawnve", "_wspawnvp", "_wspawnvpe", "_wspawnl", "_wspawnle", "_wspawnlp", "_wspawnlpe"};

std::string_view judge(const Site& site) {
  if (site.member) return "";
  if (kStarts.contains(site.word) && site.StdOrNone()) return "program-start";
  // system, which our own code also names a variable: seen as the C library's function.
  if (site.word == "system" && site.NamesCFunction()) return "program-start";
  return "";
}

}  // namespace program_start_rules
using namespace program_start_rules;

const Home& ProgramStart() {
  static const Home home{{{"program-start", "start programs with process::Launcher"}}, program_start_rules::judge};
  return home;
}

}  // namespace home_check
