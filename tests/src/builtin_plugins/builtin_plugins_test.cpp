// Tests of the built-in plug-in list: registration, clashes, look-up and the wrapper.
#include "builtin_plugins/builtin_plugins.hpp"

#include <gtest/gtest.h>

namespace builtin_plugins {
namespace {

// Counts the calls to GetMetadata and keeps the arguments of the last Run, so a test can see when
// a wrapper asks the plug-in and whether a run reached it.
class fakePlugin : public plugin::Plugin {
 public:
  explicit fakePlugin(plugin::PluginMetadata metadata) : metadata_(std::move(metadata)) {}
  plugin::PluginMetadata GetMetadata() override {
    ++metadataCalls;
    return metadata_;
  }
  void Run(std::shared_ptr<plugin::PluginContext>, const std::vector<std::string>& args) override { ran = args; }

  int metadataCalls = 0;
  std::vector<std::string> ran;

 private:
  plugin::PluginMetadata metadata_;
};

std::shared_ptr<fakePlugin> named(std::string name, jsonrec::List<std::string> aliases = {}) {
  return std::make_shared<fakePlugin>(plugin::PluginMetadata{.Name = std::move(name), .Aliases = std::move(aliases)});
}

TEST(BuiltinPlugins, RegistersWrappedPluginsInOrderAndFindsThemWithoutRegardToCase) {
  // The registered list belongs to the whole process, so this test expects that nothing was
  // registered before it.
  EXPECT_TRUE(BuiltinPlugins().empty());

  auto alpha = std::make_shared<fakePlugin>(plugin::PluginMetadata{
      .Name = "alpha", .Aliases = {"a", "ALPHA"}, .Namespaces = {{.Name = "net vpn"}}});
  RegisterPlugin(alpha);
  RegisterPlugin(named("Beta", {"b"}));
  EXPECT_EQ(alpha->metadataCalls, 1);

  auto list = BuiltinPlugins();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->GetMetadata().Name, "alpha");
  EXPECT_EQ(list[1]->GetMetadata().Name, "Beta");
  EXPECT_EQ(list[0]->GetMetadata().Name, "alpha");
  // Taken without commands at registration, and whole once when first asked for.
  EXPECT_EQ(alpha->metadataCalls, 2);
  // "net vpn" was registered as one name; the wrapper splits it at the space into parent and own
  // name.
  auto ns = list[0]->GetMetadata().Namespaces.at(0);
  EXPECT_EQ(ns.ParentName, "net");
  EXPECT_EQ(ns.Name, "vpn");

  // Case is ignored for names and aliases alike, and a look-up gives the list's own object, or
  // null when nothing matches.
  EXPECT_EQ(list.GetPlugin("BETA"), list[1]);
  EXPECT_EQ(list.GetPlugin("A"), list[0]);
  EXPECT_EQ(list.GetPlugin("gamma"), nullptr);

  list.GetPlugin("b")->Run(nullptr, {"x", "y"});
  EXPECT_EQ(alpha->ran, std::vector<std::string>{});
  list[0]->Run(nullptr, {"x"});
  EXPECT_EQ(alpha->ran, std::vector<std::string>{"x"});

  // The local list is a copy, so appending to it must leave the two registered plug-ins as they
  // were.
  list.push_back(named("extra"));
  EXPECT_EQ(BuiltinPlugins().size(), 2u);
}

// A plug-in that names itself: its header (whose texts it may translate) is made when first asked for, once.
class selfNamedPlugin : public fakePlugin {
 public:
  using fakePlugin::fakePlugin;
  plugin::PluginMetadata GetMetadataWithoutCommands() override {
    ++headerCalls;
    return fakePlugin::GetMetadataWithoutCommands();
  }
  std::vector<std::string> NameAndAliases() override { return {"self", "s"}; }

  int headerCalls = 0;
};

TEST(BuiltinPlugins, ThePluginsHeaderIsMadeWhenFirstAskedFor) {
  auto self = std::make_shared<selfNamedPlugin>(plugin::PluginMetadata{.Name = "self", .Namespaces = {{.Name = "a b"}}});
  auto wrapper = newBuiltinPlugin(self);
  PluginList list{wrapper};
  // "S" is matched through NameAndAliases alone, so a look-up makes neither the header nor the
  // full metadata; the two zero counts below prove it.
  EXPECT_EQ(list.GetPlugin("S"), wrapper);
  EXPECT_EQ(wrapper->NameAndAliases(), (std::vector<std::string>{"self", "s"}));
  EXPECT_EQ(self->headerCalls, 0);
  EXPECT_EQ(self->metadataCalls, 0);

  // Two requests but one header call: the wrapper keeps the header, with "a b" already split.
  EXPECT_EQ(wrapper->GetMetadataWithoutCommands().Namespaces.at(0).ParentName, "a");
  EXPECT_EQ(wrapper->GetMetadataWithoutCommands().Namespaces.at(0).Name, "b");
  EXPECT_EQ(self->headerCalls, 1);
}

TEST(BuiltinPlugins, TheEarlierOfTwoMatchesWins) {
  // "x" and "X" are equal without regard to case, so both entries match and list order decides.
  // "TWO" still reaches the second entry by its name.
  PluginList list{named("one", {"x"}), named("two", {"X"})};
  EXPECT_EQ(list.GetPlugin("x")->GetMetadata().Name, "one");
  EXPECT_EQ(list.GetPlugin("TWO")->GetMetadata().Name, "two");
}

TEST(BuiltinPluginsDeathTest, AClashingOrNullRegistrationIsPrintedAndGivesCode1) {
  // The statement runs in a child process, so "omega" never enters this process's list. If the
  // first registration fails, the child exits with 0, which cannot be mistaken for the expected 1
  // of the clash.
  EXPECT_EXIT(
      {
        if (RegisterPlugin(named("omega")) != 0) std::exit(0);
        std::exit(RegisterPlugin(named("other", {"OMEGA"})));
      },
      testing::ExitedWithCode(1), "register plugin: plugin name or alias'OMEGA' already taken");
  EXPECT_EXIT(std::exit(RegisterPlugin(nullptr)), testing::ExitedWithCode(1), "register plugin: plugin is nil");
}

}  // namespace
}  // namespace builtin_plugins
