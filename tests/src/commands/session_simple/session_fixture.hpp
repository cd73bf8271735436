// Shared pieces of the session command tests: a parsed command line, a throw-away configuration and a
// UI over string streams without colours.
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "command_registry/context.hpp"
#include "configuration/core_config/repository.hpp"
#include "support/scoped_config_home.hpp"
#include "terminal/color.hpp"
#include "terminal/ui.hpp"
#include "veltric/env.hpp"

namespace session_test {

/// The options that stand on the command line, by their first name, with their text values.
class FlagContext : public command_registry::Context {
 public:
  std::map<std::string, std::string, std::less<>> flags;
  std::vector<std::string> args;

  bool IsSet(std::string_view name) const override { return flags.contains(name); }
  std::string String(std::string_view name) const override {
    auto it = flags.find(name);
    return it == flags.end() ? "" : it->second;
  }
  int64_t Int(std::string_view name) const override {
    auto it = flags.find(name);
    return it == flags.end() ? 0 : std::stoll(it->second);
  }
  bool Bool(std::string_view name) const override {
    auto it = flags.find(name);
    return it != flags.end() && it->second != "false";
  }
  std::vector<std::string> Args() const override { return args; }
  std::string CommandName() const override { return ""; }
  std::string CommandFullName() const override { return ""; }
  std::vector<std::string> CommandFlagNames() const override { return {}; }
  std::string AppName() const override { return "vt"; }
  std::vector<std::string> ParentArgs() const override { return {}; }
};

class SessionTest {
 protected:
  SessionTest() {
    terminal::SetNoColor(true);
    veltric::SetClientName("vt");
    config = core_config::NewCoreConfig(nullptr);
    resetUI();
  }
  ~SessionTest() { terminal::SetNoColor(false); }

  /// A new UI reading `input`, with emptied output streams.
  void resetUI(const std::string& input = "") {
    in.str(input);
    in.clear();
    out.str("");
    err.str("");
    ui = terminal::NewUI(in, out, err);
  }

  test_support::ScopedConfigHome home;
  test_support::ScopedEnv env{"TALVANECLOUD_VERSION_CHECK", "false"};
  std::shared_ptr<core_config::Repository> config;
  std::istringstream in;
  std::ostringstream out, err;
  std::unique_ptr<terminal::UI> ui;
};

}  // namespace session_test
