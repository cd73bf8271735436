// platform's environment: no read or change of the environment outside platform::GetEnv and SetEnv, called,
// taken as a function pointer or declared by a using.
#include "rules.hpp"

namespace home_check {

namespace environment_rules {

const Names kEnvironment{
    "getenv", "secure_getenv", "_wgetenv", "getenv_s", "_wgetenv_s", "_dupenv_s", "_wdupenv_s", "environ",
    "_environ", "_wenviron", "__environ", "GetEnvironmentVariable", "GetEnvironmentVariableA",
    "GetEnvironmentVariableW", "GetEnvironmentStrings", "GetEnvironmentStringsA", "GetEnvironmentStringsW",
    "setenv", "unsetenv", "putenv", "_putenv", "_wputenv", "_putenv_s", "_wputenv_s", "SetEnvironmentVariable",
    "SetEnvironmentVariableA", "SetEnvironmentVariableW"};

std::string_view judge(const Site& site) {
  if (site.member || !kEnvironment.contains(site.word) || !site.StdOrNone()) return "";
  // The environment's own variables are seen wherever they are named.
  if (site.word.find("environ") != std::string_view::npos || site.call || site.NamesCFunction()) return "environment";
  return "";
}

}  // namespace environment_rules
using namespace environment_rules;

const Home& Environment() {
  static const Home home{{{"environment", "read the environment with platform::GetEnv, set it with platform::SetEnv"}},
                         environment_rules::judge};
  return home;
}

}  // namespace home_check
