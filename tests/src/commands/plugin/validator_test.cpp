// The plug-in validator against a scratch registry: every message of its rules, and what passes.
#include <gtest/gtest.h>

#include "command_registry/namespace.hpp"
#include "command_registry/registry.hpp"
#include "commands/plugin/helpers/validator.hpp"
#include "commands/plugin/plugin.hpp"
#include "support/growth.hpp"

namespace commands::plugin::helpers {
namespace {

::plugin::Namespace ns(std::string name, std::string parent = "", std::vector<std::string> aliases = {}) {
  ::plugin::Namespace n;
  n.ParentName = std::move(parent);
  n.Name = std::move(name);
  for (auto& a : aliases) n.Aliases.push_back(a);
  return n;
}

::plugin::Command command(std::string name, std::string space = "", std::vector<std::string> aliases = {}) {
  ::plugin::Command c;
  c.Namespace = std::move(space);
  c.Name = std::move(name);
  for (auto& a : aliases) c.Aliases.push_back(a);
  return c;
}

// The client: the namespace iam with api-keys, the top-level login, and the unowned placeholder qv.
class fakeFactory final : public ::helpers::CommandFactory {
 public:
  errs::Result<> LoadCoreCommands(command_registry::CommandRegistry& registry) override {
    command_registry::Namespace iam;
    iam.Name = "iam";
    (void)registry.AddNamespace(iam);
    command_registry::Namespace qv;
    qv.Name = "qv";
    qv.PlaceHolder = true;
    (void)registry.AddNamespace(qv);
    for (auto [space, name] : {std::pair{"", "login"}, std::pair{"iam", "api-keys"}}) {
      command_registry::CommandMetadata m;
      m.Namespace = space;
      m.Name = name;
      (void)registry.AddCommand(std::make_shared<command_registry::NonRunnableCommand>(m));
    }
    return {};
  }
};

class builtin final : public ::plugin::Plugin {
 public:
  ::plugin::PluginMetadata GetMetadata() override {
    ::plugin::PluginMetadata m;
    m.Name = "dv";
    m.Aliases.push_back("sl");
    m.Namespaces.push_back(ns("dv"));
    m.Commands.push_back(command("list", "dv"));
    return m;
  }
  void Run(std::shared_ptr<::plugin::PluginContext>, const std::vector<std::string>&) override {}
};

::plugin::PluginMetadata other() {
  ::plugin::PluginMetadata m;
  m.Name = "other";
  m.Aliases.push_back("oth");
  m.Namespaces.push_back(ns("tools"));
  m.Commands.push_back(command("go", "tools"));
  m.Commands.push_back(command("greet"));
  return m;
}

struct Case {
  const char* what;
  ::plugin::PluginMetadata metadata;
  std::string error;  // empty: passes
};

::plugin::PluginMetadata mine(std::vector<::plugin::Namespace> namespaces = {},
                              std::vector<::plugin::Command> commands = {}) {
  ::plugin::PluginMetadata m;
  m.Name = "mine";
  for (auto& n : namespaces) m.Namespaces.push_back(n);
  for (auto& c : commands) m.Commands.push_back(c);
  return m;
}

::plugin::PluginMetadata named(std::string name, std::vector<std::string> aliases = {}) {
  auto m = mine();
  m.Name = std::move(name);
  for (auto& a : aliases) m.Aliases.push_back(a);
  return m;
}

TEST(PluginValidator, EveryRuleAndItsMessage) {
  fakeFactory factory;
  PluginValidator validator{{std::make_shared<builtin>()}, {other()}, &factory};
  auto tooNew = mine();
  tooNew.MinCliVersion = {0, 14, 0};
  auto oldAlias = mine({}, {command("x")});
  oldAlias.Commands[0].Alias = "x";  // an old single alias that repeats the name
  const Case cases[] = {
      {"empty name", named(""), "Plug-in name is empty or blank."},
      {"path name", named("a/b"),
       "Plug-in name 'a/b' is not valid: a plug-in name must be a single path component, not beginning with '.', not "
       "ending with '.' or a blank, without '/', '\\', ':', '?', '*', '\"', '<', '>', '|' or control characters, not a "
       "device name that Windows reserves (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to COM9, COM¹ to COM³, LPT0 to "
       "LPT9, LPT¹ to LPT³, in any letter case and with any extension), and not the plug-ins' own 'config.json' in "
       "any letter case."},
      {"device", named("CON"), "Plug-in name 'CON' is not valid"},
      {"device with an extension", named("nul.txt"), "Plug-in name 'nul.txt' is not valid"},
      {"character Windows refuses", named("a?b"), "Plug-in name 'a?b' is not valid"},
      {"store in capitals", named("CONFIG.JSON"), "Plug-in name 'CONFIG.JSON' is not valid"},
      {"store in mixed case", named("Config.json"), "Plug-in name 'Config.json' is not valid"},
      {"store and a dot", named("config.json."), "Plug-in name 'config.json.' is not valid"},
      {"final blank", named("name "), "Plug-in name 'name ' is not valid"},
      {"final dot", named("name."), "Plug-in name 'name.' is not valid"},
      {"dot dot", named(".."), "Plug-in name '..' is not valid"},
      {"update cache", named(".cache"), "Plug-in name '.cache' is not valid"},
      {"control", named("a\x1b"), "Plug-in name 'a\x1b' is not valid"},
      {"colon", named("c:x"), "Plug-in name 'c:x' is not valid"},
      {"built-in name", named("DV"), "Plug-in name 'DV' is preserved."},
      {"built-in alias", named("fine", {"SL"}), "Plug-in name 'SL' is preserved."},
      {"installed alias", named("Oth"), "Plug-in name 'Oth' is already taken."},
      {"client too old", tooNew,
       "Plug-in being installed requires a minimum CLI version 0.14.0. Current CLI version is 0.13.1."},
      {"empty namespace", mine({ns("")}), "Namespace name is empty or blank."},
      {"foreign parent", mine({ns("x", "tools")}),
       "Parent namespace of 'x' in the plug-in being installed is not recognized. Ensure it's defined."},
      {"built-in parent", mine({ns("x", "dv")}), "Parent namespace of 'x' in the plug-in being installed is not recognized."},
      {"help namespace", mine({ns("help")}), "Namespace name/alias should not be 'help' or '*'."},
      {"star alias", mine({ns("m", "", {"*"})}), "Namespace name/alias should not be 'help' or '*'."},
      {"namespace twice", mine({ns("dup"), ns("dup")}),
       "Namespace name/alias 'dup' already exists in the plug-in being installed."},
      {"installed namespace", mine({ns("tools")}),
       "Namespace name/alias 'tools' in the plug-in being installed already exists in the installed plug-in 'other'."},
      {"client namespace", mine({ns("iam")}), "Namespace name/alias 'iam' in the plug-in being installed already exists."},
      {"built-in namespace", mine({ns("x", "", {"dv"})}),
       "Namespace name/alias 'dv' in the plug-in being installed already exists."},
      {"installed command", mine({ns("greet")}),
       "Namespace name/alias 'greet' in the plug-in being installed is already used by a command/alias in the installed "
       "plug-in 'other'."},
      {"client command", mine({ns("api-keys", "iam")}),
       "Namespace name/alias 'iam api-keys' in the plug-in being installed is already used by a native command/alias."},
      {"empty command", mine({}, {command("")}), "Command name is empty or blank."},
      {"foreign namespace", mine({}, {command("x", "tools")}),
       "Namespace 'tools' in the plug-in being installed is not recognized. Ensure it's defined."},
      {"placeholder namespace", mine({}, {command("x", "qv")}), "Namespace 'qv' in the plug-in being installed is not recognized."},
      {"top-level help", mine({}, {command("help")}),
       "Command/alias 'help' in the plug-in being installed should have a namespace defined in the plug-in."},
      {"help in iam", mine({}, {command("x", "iam", {"help"})}),
       "Command/alias 'help' in the plug-in being installed should have a namespace defined in the plug-in."},
      {"top-level star", mine({}, {command("*")}),
       "Command '*' in the plug-in being installed must have a namespace defined in the plug-in."},
      {"own namespace", mine({ns("m")}, {command("m")}),
       "Command/alias 'm' is already taken by a namespace in the plug-in being installed."},
      {"installed namespace word", mine({}, {command("x", "", {"tools"})}),
       "Command/alias 'tools' in the plug-in being installed is already taken by a namespace in the installed plug-in "
       "'other'."},
      {"client namespace word", mine({}, {command("iam")}),
       "Command/alias 'iam' in the plug-in being installed is already taken by a namespace."},
      {"command twice", mine({}, {command("x"), command("y", "", {"x"})}),
       "Command/alias 'x' already exists in the plug-in being installed."},
      {"installed command word", mine({}, {command("greet")}),
       "Command/alias 'greet' in the plug-in being installed is a command/alias in the installed plug-in 'other'."},
      {"client command word", mine({}, {command("login")}),
       "Command/alias 'login' in the plug-in being installed is a native command/alias."},
      {"client command in its namespace", mine({}, {command("api-keys", "iam")}),
       "Command/alias 'iam api-keys' in the plug-in being installed is a native command/alias."},
      // What passes.
      {"plain", mine({ns("m", "", {"m"})}, {command("run", "m", {"run", "r"})}), ""},
      {"old alias", oldAlias, ""},
      {"child declared first", mine({ns("kid", "m"), ns("m")}, {command("go", "m kid")}), ""},
      {"words split", mine({ns("m"), ns("m kid")}, {command("go", "m kid")}), ""},
      {"help and star inside", mine({ns("m")}, {command("help", "m"), command("*", "m")}), ""},
      {"placeholder taken", mine({ns("qv")}, {command("go", "qv")}), ""},
      {"client namespace shared", mine({}, {command("mine-thing", "iam")}), ""},
      {"zero minimum", mine(), ""},
  };
  for (const auto& c : cases) {
    auto result = validator.Validate(c.metadata);
    if (c.error.empty()) {
      EXPECT_TRUE(result) << c.what << ": " << (result ? "" : result.error().Text());
      continue;
    }
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error().Text().substr(0, c.error.size()), c.error) << c.what;
  }
}

TEST(PluginValidator, ANewBuildIsCheckedWithoutItsOldEntry) {
  fakeFactory factory;
  auto rebuilt = other();
  rebuilt.Version = {2, 0, 0};
  EXPECT_FALSE(PluginValidator({}, {other()}, &factory).Validate(rebuilt));
  EXPECT_TRUE(PluginValidator({}, {}, &factory).Validate(rebuilt));
}

// The check of a plug-in with n commands and n namespaces costs about n look-ups, not n scans: eight times as
// many take about eight times the registry's comparisons of words, far from 64 times, also with an installed
// plug-in of as many beside it. Counted, not timed, so that a busy machine cannot stretch it.
TEST(PluginValidator, CheckCostGrowsLinearlyWithThePlugin) {
  auto plugin = [](const std::string& name, int n) {
    ::plugin::PluginMetadata m;
    m.Name = name;
    m.Namespaces.push_back(ns(name));
    for (int i = 0; i < n; ++i) {
      const std::string id = std::to_string(i);
      m.Namespaces.push_back(ns("space-" + id, name, {"s" + id}));
      m.Commands.push_back(command("command-" + id, name, {"c" + id}));
    }
    return m;
  };
  fakeFactory factory;
  auto check = [&](int n) {
    EXPECT_TRUE(PluginValidator({}, {plugin("installed", n)}, &factory).Validate(plugin("big", n)));
  };
  const auto compared = [] { return static_cast<double>(command_registry::WordsCompared()); };
  const double growth = test_support::EightfoldGrowth(check, 1000, compared, 1);
  EXPECT_GT(growth, 4.0) << "the check compares words";
  EXPECT_LT(growth, 12.0) << "linear is about 8, quadratic about 64";
}

}  // namespace
}  // namespace commands::plugin::helpers

namespace commands::plugin {
namespace {

TEST(OfficialRepository, HostsCompareExactlyWithTheirPorts) {
  EXPECT_TRUE(isOfficialRepo("https://plugins.cloud.talvane.com"));
  EXPECT_TRUE(isOfficialRepo("https://plugins.veltric.net/vt/list"));
  EXPECT_TRUE(isOfficialRepo("https://clis.test.cloud.talvane.com"));
  EXPECT_FALSE(isOfficialRepo("https://PLUGINS.cloud.talvane.com"));
  EXPECT_FALSE(isOfficialRepo("https://plugins.cloud.talvane.com:8443"));
  EXPECT_FALSE(isOfficialRepo("https://plugins.cloud.talvane.com.example.org"));
  EXPECT_FALSE(isOfficialRepo("http://127.0.0.1:8080"));
  EXPECT_FALSE(isOfficialRepo("::not a url"));
}

}  // namespace
}  // namespace commands::plugin
