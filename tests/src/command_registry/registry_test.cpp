// Tests of the command registry: adding entries, placeholders, plug-in and command-tree mirrors, parsing.
#include "command_registry/registry.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/growth.hpp"

namespace command_registry {
namespace {

class fakeCommand : public Command {
 public:
  explicit fakeCommand(CommandMetadata metadata) : metadata_(std::move(metadata)) {}
  CommandMetadata GetMetadata() const override { return metadata_; }
  errs::Result<> Run(Context&) override { return {}; }

 private:
  CommandMetadata metadata_;
};

std::shared_ptr<Command> command(std::string ns, std::string name, std::vector<std::string> aliases = {}) {
  CommandMetadata m;
  m.Namespace = std::move(ns);
  m.Name = std::move(name);
  m.Aliases = std::move(aliases);
  return std::make_shared<fakeCommand>(std::move(m));
}

Namespace space(std::string parent, std::string name, std::vector<std::string> aliases = {}) {
  Namespace ns;
  ns.ParentName = std::move(parent);
  ns.Name = std::move(name);
  ns.Aliases = std::move(aliases);
  return ns;
}

std::string errorText(const errs::Result<>& result) { return result ? "" : result.error().Text(); }

// login at the top; iam (alias i) with api-keys (alias aks) and the sub-namespace keys; cf with its own
// "help"; ks owned by a plug-in with a catch-all "*".
std::shared_ptr<CommandRegistry> sampleRegistry() {
  auto reg = NewCommandRegistry();
  EXPECT_TRUE(reg->AddCommand(command("", "login", {"l"})));
  EXPECT_TRUE(reg->AddNamespace(space("", "iam", {"i"})));
  EXPECT_TRUE(reg->AddNamespace(space("iam", "keys")));
  EXPECT_TRUE(reg->AddCommand(command("iam", "api-keys", {"aks"})));
  EXPECT_TRUE(reg->AddNamespace(space("", "cf")));
  EXPECT_TRUE(reg->AddCommand(command("cf", "help")));
  plugin::PluginMetadata ks{.Name = "ks",
                            .Namespaces = {{.Name = "ks", .Description = "Key service"}},
                            .Commands = {{.Namespace = "ks", .Name = "*"}}};
  EXPECT_TRUE(reg->LoadFromPlugin(ks, false));
  return reg;
}

std::string fullName(const std::shared_ptr<Namespace>& ns) {
  return ns->ParentName.empty() ? ns->Name : ns->ParentName + " " + ns->Name;
}

TEST(CommandRegistryParse, FollowsNamespacesCommandsAndHelpRequests) {
  struct Case {
    std::vector<std::string> args;
    std::string ns;       // full name of the namespace found ("" for the root)
    std::string command;  // name of the command found ("" for none)
    std::vector<std::string> rest;
  };
  const Case cases[] = {
      {{}, "", "", {"help"}},
      {{"-h", "x"}, "", "", {"help"}},
      {{"--h"}, "", "", {"help"}},
      {{"-help", "iam"}, "", "", {"help"}},
      {{"help", "iam"}, "iam", "", {"help"}},
      {{"help", "login"}, "", "", {"help", "login"}},
      {{"login", "--help", "x"}, "", "", {"help", "login"}},
      {{"iam", "-h", "x"}, "iam", "", {"help"}},
      {{"iam"}, "iam", "", {"help"}},
      {{"iam", "api-keys", "-h"}, "iam", "", {"help", "api-keys"}},
      {{"login", "x", "--help"}, "", "login", {"x", "--help"}},
      {{"iam", "api-keys", "a", "b"}, "iam", "api-keys", {"a", "b"}},
      {{"i", "aks", "a"}, "iam", "api-keys", {"a"}},
      {{"l"}, "", "login", {}},
      {{"IAM"}, "", "", {"IAM"}},
      {{"nope", "x"}, "", "", {"nope", "x"}},
      {{"cf", "help", "push"}, "cf", "help", {"push"}},
      {{"ks", "anything", "x"}, "ks", "*", {"anything", "x"}},
      {{"ks", "help"}, "ks", "", {"help"}},
      {{"ks", "help", "x"}, "ks", "", {"help", "x"}},
      {{"ks"}, "ks", "", {"help"}},
  };
  auto reg = sampleRegistry();
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    auto [ns, cmd, rest] = reg->Parse(c.args);
    ASSERT_NE(ns, nullptr);
    EXPECT_EQ(fullName(ns), c.ns);
    EXPECT_EQ(cmd ? cmd->GetMetadata().Name : "", c.command);
    EXPECT_EQ(rest, c.rest);
  }
}

TEST(CommandRegistry, RefusesBlankUnknownAndTakenWordsAndLeavesTheTreeAsItWas) {
  auto reg = sampleRegistry();
  EXPECT_EQ(errorText(reg->AddNamespace(space("", ""))), "command registry: namespace name is blank or empty");
  EXPECT_EQ(errorText(reg->AddNamespace(space("iam nope", "x"))),
            "command registry: parent namespace 'iam nope' was not recognized");
  EXPECT_EQ(errorText(reg->AddNamespace(space("", "new", {"login"}))), "command registry: 'login' already exists");
  EXPECT_EQ(errorText(reg->AddNamespace(space("iam", "aks"))), "command registry: 'iam aks' already exists");
  EXPECT_EQ(errorText(reg->AddCommand(command("", ""))), "command registry: command name is blank or empty");
  EXPECT_EQ(errorText(reg->AddCommand(command("nope", "x"))), "command registry: namespace 'nope' was not recognized");
  EXPECT_EQ(errorText(reg->AddCommand(command("iam", "x", {"keys"}))), "command registry: 'iam keys' already exists");
  EXPECT_EQ(errorText(reg->AddCommand(command("", "i"))), "command registry: 'i' already exists");
  EXPECT_TRUE(reg->AddCommand(nullptr));

  EXPECT_EQ(reg->Command("iam x"), nullptr);
  EXPECT_EQ(reg->Namespace("new"), nullptr);
  EXPECT_EQ(reg->Root()->SubNamespaces().size(), 3u);
  EXPECT_EQ(reg->Namespace("iam")->SubCommands().size(), 1u);
  ASSERT_NE(reg->Command("iam api-keys"), nullptr);
  EXPECT_NE(reg->Namespace("  iam \t keys "), nullptr);
  EXPECT_EQ(reg->Namespace(""), reg->Root());
}

TEST(CommandRegistry, PlaceholderIsInvisibleUntilAPluginNamespaceTakesItsPlace) {
  auto reg = NewCommandRegistry();
  Namespace reserved = space("", "sl", {"softlayer"});
  reserved.PlaceHolder = true;
  ASSERT_TRUE(reg->AddNamespace(reserved));
  ASSERT_TRUE(reg->AddNamespace(space("", "other")));
  EXPECT_EQ(reg->Namespace("sl"), nullptr);
  EXPECT_EQ(reg->Root()->SubNamespaces().size(), 1u);
  EXPECT_EQ(std::get<2>(reg->Parse({"sl", "x"})), (std::vector<std::string>{"sl", "x"}));

  plugin::PluginMetadata owner{.Name = "infra", .Namespaces = {{.Name = "softlayer", .Description = "Classic"}}};
  ASSERT_TRUE(reg->LoadFromPlugin(owner, true));
  auto children = reg->Root()->SubNamespaces();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->Name, "softlayer");  // in the placeholder's position
  EXPECT_TRUE(children[0]->PlaceHolder);
  ASSERT_NE(children[0]->Plugin, nullptr);
  EXPECT_FALSE(children[0]->Plugin->External);
  EXPECT_FALSE(children[0]->IsCore());
  EXPECT_EQ(children[0]->Description, "Classic");
  EXPECT_EQ(children[1]->Name, "other");
}

TEST(CommandRegistry, CoreNamespaceOfAPlaceholdersNameIsAddedBesideIt) {
  auto reg = NewCommandRegistry();
  Namespace reserved = space("", "sl");
  reserved.PlaceHolder = true;
  ASSERT_TRUE(reg->AddNamespace(reserved));
  ASSERT_TRUE(reg->AddNamespace(space("", "sl")));
  ASSERT_NE(reg->Namespace("sl"), nullptr);
  EXPECT_TRUE(reg->Namespace("sl")->IsCore());
  EXPECT_EQ(reg->Root()->SubNamespaces().size(), 1u);
}

TEST(CommandRegistryLoadFromPlugin, AddsWhatFitsAndLeavesClashesOut) {
  auto reg = sampleRegistry();
  plugin::PluginMetadata m{
      .Name = "net",
      .Namespaces = {{.ParentName = "net", .Name = "vpn"}, {.Name = "net"}, {.Name = "iam"}},
      .Commands = {{.Namespace = "net vpn",
                    .Name = "create",
                    .Alias = "old",
                    .Aliases = {"c"},
                    .Flags = {{.Name = "name", .Description = "The name", .HasValue = true},
                              {.Name = "force", .Description = "Force"},
                              {.Name = "debug", .Hidden = true}}},
                   {.Namespace = "net", .Name = "single", .Alias = "s"},
                   {.Namespace = "", .Name = "login"},
                   {.Namespace = "missing", .Name = "x"},
                   {.Namespace = "net", .Name = "*"}},
  };
  ASSERT_TRUE(reg->LoadFromPlugin(m, false));

  auto create = reg->Command("net vpn create");
  ASSERT_NE(create, nullptr);
  auto md = create->GetMetadata();
  EXPECT_EQ(md.Aliases, std::vector<std::string>{"c"});
  ASSERT_EQ(md.Flags.size(), 2u);
  EXPECT_EQ(md.Flags[0], StringFlag("name", "The name"));
  EXPECT_EQ(md.Flags[1], BoolFlag("force", "Force"));
  ASSERT_NE(md.Plugin, nullptr);
  EXPECT_TRUE(md.Plugin->External);
  EXPECT_EQ(md.Plugin->Name, "net");
  EXPECT_EQ(md.Plugin, reg->Namespace("net")->Plugin);  // one owner record for all entries

  EXPECT_EQ(reg->Command("net s"), nullptr);  // the old single Alias is not read here
  EXPECT_TRUE(reg->Namespace("iam")->IsCore());
  EXPECT_TRUE(reg->Command("login")->GetMetadata().IsCoreCommand());
  auto catchAll = reg->Command("net *");
  ASSERT_NE(catchAll, nullptr);
  EXPECT_TRUE(catchAll->GetMetadata().Hidden);
}

// A command of the command-tree framework, built in memory.
class fakeTree : public TreeCommand {
 public:
  fakeTree(std::string name, fakeTree* parent = nullptr) : name_(std::move(name)), parent_(parent) {
    if (parent != nullptr) parent->children_.push_back(this);
  }
  std::string Name() const override { return name_; }
  std::vector<std::string> Aliases() const override { return aliases; }
  std::string Short() const override { return name_ + " short"; }
  std::string Long() const override { return name_ + " long"; }
  bool Hidden() const override { return hidden; }
  std::vector<const TreeCommand*> Commands() const override { return {children_.begin(), children_.end()}; }
  std::string CommandPath() const override { return parent_ ? parent_->CommandPath() + " " + name_ : name_; }
  const TreeCommand* Parent() const override { return parent_; }
  const TreeCommand* Root() const override { return parent_ ? parent_->Root() : this; }
  std::vector<TreeFlag> Flags() const override { return flags; }

  std::vector<std::string> aliases;
  bool hidden = false;
  std::vector<TreeFlag> flags;

 private:
  std::string name_;
  fakeTree* parent_;
  std::vector<fakeTree*> children_;
};

TEST(CommandRegistryLoadFromTree, MirrorsLeavesAsCommandsAndParentsAsNamespaces) {
  auto reg = NewCommandRegistry();
  ASSERT_TRUE(reg->AddNamespace(space("", "account")));  // the tree's namespace merges into it
  fakeTree root("vt");
  fakeTree account("account", &root);
  fakeTree list("list", &account);
  list.aliases = {"ls"};
  list.hidden = true;
  list.flags = {{"output", "", "Output format", false, "string"},
                {"quiet", "q", "Quiet", false, "bool"},
                {"debug", "d", "Debug", true, "bool"}};
  fakeTree orgs("orgs", &account);
  fakeTree users("users", &orgs);
  fakeTree leaf("leaf", &root);

  for (const auto* child : root.Commands()) ASSERT_TRUE(reg->LoadFromTree(child));
  auto md = reg->Command("account ls");
  ASSERT_NE(md, nullptr);
  auto m = md->GetMetadata();
  EXPECT_EQ(m.Name, "list");
  EXPECT_EQ(m.Namespace, "account");
  EXPECT_EQ(m.Description, "list short");
  EXPECT_EQ(m.Usage, "list long");
  EXPECT_TRUE(m.Hidden);
  EXPECT_EQ(m.Flags, (std::vector<Flag>{StringFlag("output", "Output format"), BoolFlag("q,quiet", "Quiet")}));
  EXPECT_NE(reg->Command("account orgs users"), nullptr);
  EXPECT_EQ(reg->Namespace("account orgs")->Description, "orgs short");
  EXPECT_NE(reg->Command("leaf"), nullptr);
  EXPECT_EQ(reg->Root()->SubNamespaces().size(), 1u);

  EXPECT_EQ(errorText(reg->LoadFromTree(&root)), "command registry: 'account list' already exists");
  EXPECT_TRUE(reg->LoadFromTree(nullptr));
}

class fakeContext : public Context {
 public:
  bool IsSet(std::string_view) const override { return false; }
  std::string String(std::string_view) const override { return ""; }
  int64_t Int(std::string_view) const override { return 0; }
  bool Bool(std::string_view) const override { return false; }
  std::vector<std::string> Args() const override { return {}; }
  std::string CommandName() const override { return "x"; }
  std::string CommandFullName() const override { return "iam x"; }
  std::vector<std::string> CommandFlagNames() const override { return {}; }
  std::string AppName() const override { return "vt"; }
  std::vector<std::string> ParentArgs() const override { return {}; }
};

TEST(NonRunnableCommand, RunFailsNamingTheCommand) {
  NonRunnableCommand cmd(CommandMetadata{.Name = "x"});
  fakeContext context;
  EXPECT_EQ(errorText(cmd.Run(context)), "Command 'iam x' is not runnable.");
  EXPECT_EQ(cmd.GetMetadata().Name, "x");
}

TEST(CommandRegistry, SplitAndFlagNames) {
  EXPECT_EQ(Split("iam api-keys create"), (std::pair<std::string, std::string>{"iam api-keys", "create"}));
  EXPECT_EQ(Split("login"), (std::pair<std::string, std::string>{"", "login"}));
  EXPECT_EQ(BoolFlag("force, f", "").Names(), (std::vector<std::string>{"force", "f"}));
  EXPECT_EQ(BoolFlag("q,quiet", "").Names(), (std::vector<std::string>{"q", "quiet"}));
}

}  // namespace
}  // namespace command_registry

namespace command_registry {
namespace {

TEST(CommandRegistryLoadFromPluginLazily, LoadsTheCommandsOnlyWhenANamespaceIsReached) {
  auto reg = NewCommandRegistry();
  int loads = 0;
  plugin::PluginMetadata dv{.Name = "dravine",
                            .Namespaces = {{.Name = "dv"}, {.ParentName = "dv", .Name = "vs"}}};
  ASSERT_TRUE(reg->LoadFromPluginLazily(
      dv,
      [&loads] {
        ++loads;
        return std::vector<plugin::Command>{{.Namespace = "dv", .Name = "help"}, {.Namespace = "dv vs", .Name = "list"}};
      },
      true));
  // Registering and looking at the top level pay nothing for the commands.
  ASSERT_TRUE(reg->AddNamespace(space("", "iam")));
  EXPECT_NE(reg->Namespace("dv vs"), nullptr);
  (void)reg->Parse({"iam"});
  EXPECT_EQ(loads, 0);

  auto [ns, found, rest] = reg->Parse({"dv", "vs", "list", "--sortby", "id"});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetMetadata().Namespace, "dv vs");
  EXPECT_EQ(rest, (std::vector<std::string>{"--sortby", "id"}));
  EXPECT_NE(reg->Command("dv help"), nullptr);
  EXPECT_EQ(loads, 1);  // once for all the plug-in's namespaces
}

// A plug-in that makes each namespace's commands apart: a reached namespace loads only its own, in the
// order they are declared; a namespace the plug-in cannot make apart loads all of them, once.
TEST(CommandRegistryLoadFromPluginLazily, ANamespaceMadeApartLoadsOnlyItsOwnCommands) {
  const std::vector<plugin::Command> all{{.Namespace = "dv", .Name = "help"},
                                         {.Namespace = "dv vs", .Name = "list"},
                                         {.Namespace = "dv vs", .Name = "detail"},
                                         {.Namespace = "dv block", .Name = "volume-list"},
                                         {.Namespace = "dv", .Name = "init"}};
  plugin::PluginMetadata dv{.Name = "dravine",
                            .Namespaces = {{.Name = "dv"},
                                           {.ParentName = "dv", .Name = "vs"},
                                           {.ParentName = "dv", .Name = "block"},
                                           {.ParentName = "dv", .Name = "old"}}};
  int wholeLoads = 0;
  std::vector<std::string> asked;
  auto reg = NewCommandRegistry();
  ASSERT_TRUE(reg->LoadFromPluginLazily(
      dv,
      [&] {
        ++wholeLoads;
        return all;
      },
      true, {}, [&](std::string_view path) -> std::optional<std::vector<plugin::Command>> {
        asked.emplace_back(path);
        if (path == "dv old") return std::nullopt;
        std::vector<plugin::Command> own;
        for (const auto& command : all) {
          if (command.Namespace == path) own.push_back(command);
        }
        return own;
      }));

  const auto names = [&reg](std::string_view path) {
    std::vector<std::string> out;
    for (const auto& metadata : reg->Namespace(path)->SubCommandMetadata()) out.push_back(metadata.Name);
    return out;
  };
  const auto [ns, help, rest] = reg->Parse({"dv", "help"});
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->GetMetadata().Namespace, "dv");
  EXPECT_NE(help->GetMetadata().Plugin, nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"dv"}));
  EXPECT_EQ(names("dv"), (std::vector<std::string>{"help", "init"}));
  EXPECT_FALSE(reg->Namespace("dv vs")->CommandsLoaded());

  EXPECT_EQ(names("dv vs"), (std::vector<std::string>{"list", "detail"}));
  EXPECT_EQ(asked, (std::vector<std::string>{"dv", "dv vs"}));
  EXPECT_EQ(wholeLoads, 0);

  // Nothing made apart: the whole list, whose commands already there stay once.
  EXPECT_TRUE(names("dv old").empty());
  EXPECT_EQ(wholeLoads, 1);
  EXPECT_EQ(names("dv block"), (std::vector<std::string>{"volume-list"}));
  EXPECT_EQ(names("dv"), (std::vector<std::string>{"help", "init"}));
  EXPECT_EQ(wholeLoads, 1);
}

// A declared namespace that is not the plug-in's own (another holds the path) would miss commands made
// apart: such a plug-in loads all its commands at once when reached, as without a maker.
TEST(CommandRegistryLoadFromPluginLazily, APluginNotOwningAllItsNamespacesLoadsItsCommandsTogether) {
  auto reg = NewCommandRegistry();
  ASSERT_TRUE(reg->AddNamespace(space("", "iam")));
  plugin::PluginMetadata dv{.Name = "dravine", .Namespaces = {{.Name = "dv"}, {.Name = "iam"}}};
  int wholeLoads = 0, madeApart = 0;
  ASSERT_TRUE(reg->LoadFromPluginLazily(
      dv,
      [&wholeLoads] {
        ++wholeLoads;
        return std::vector<plugin::Command>{{.Namespace = "dv", .Name = "help"}, {.Namespace = "iam", .Name = "extra"}};
      },
      true, {}, [&madeApart](std::string_view) -> std::optional<std::vector<plugin::Command>> {
        ++madeApart;
        return std::vector<plugin::Command>{};
      }));
  EXPECT_NE(reg->Command("dv help"), nullptr);
  EXPECT_NE(reg->Command("iam extra"), nullptr);
  EXPECT_EQ(wholeLoads, 1);
  EXPECT_EQ(madeApart, 0);
}

}  // namespace
}  // namespace command_registry

namespace command_registry {
namespace {

// A command that counts how often its metadata is made.
class countingCommand : public Command {
 public:
  countingCommand(CommandMetadata metadata, int& count) : metadata_(std::move(metadata)), count_(&count) {}
  CommandMetadata GetMetadata() const override {
    ++*count_;
    return metadata_;
  }
  errs::Result<> Run(Context&) override { return {}; }

 private:
  CommandMetadata metadata_;
  int* count_;
};

// Core families, a command tree and a plug-in without namespaces of its own all wait in "iam" until a run
// reaches it; then they load in the order they were added, whichever look-up comes first.
TEST(CommandRegistryLazy, FamiliesTreesAndHostedPluginsLoadInOrderWhenReached) {
  for (const bool byNamespace : {false, true}) {
    int made = 0, pluginLoads = 0;
    auto reg = NewCommandRegistry();
    ASSERT_TRUE(reg->AddNamespace(space("", "iam")));
    ASSERT_TRUE(reg->AddCommandFamily("iam", [&made] {
      return std::vector<std::shared_ptr<Command>>{
          std::make_shared<countingCommand>(CommandMetadata{.Name = "api-keys", .Namespace = "iam"}, made),
          std::make_shared<countingCommand>(CommandMetadata{.Name = "roles", .Namespace = "iam"}, made)};
    }));
    auto root = std::make_shared<fakeTree>("vt");
    fakeTree iam("iam", root.get()), groups("groups", &iam), list("list", &groups), account("account", root.get()),
        show("show", &account), version("version", root.get()), old("old", root.get()), oldCert("cert", &old);
    oldCert.hidden = true;
    ASSERT_TRUE(reg->LoadFromTreeOutline({{.Name = "iam"}, {.Name = "account"}, {.Name = "old", .Hidden = true}},
                                         [root](std::string_view) -> std::shared_ptr<const TreeCommand> { return root; }));
    ASSERT_TRUE(reg->LoadFromTree(&version));
    // An outlined tree namespace is hidden as outlined while it waits.
    EXPECT_TRUE(reg->Namespace("old")->Hidden);
    EXPECT_FALSE(reg->Namespace("account")->Hidden);
    plugin::PluginMetadata hosted{.Name = "hosted"};
    ASSERT_TRUE(reg->LoadFromPluginLazily(
        hosted,
        [&pluginLoads] {
          ++pluginLoads;
          return std::vector<plugin::Command>{{.Namespace = "iam", .Name = "extra"}};
        },
        true, {"iam"}));

    // Registration and the top level pay for nothing that waits.
    EXPECT_NE(reg->Command("version"), nullptr);  // a top-level leaf is there at once
    EXPECT_NE(reg->Namespace("account"), nullptr);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(pluginLoads, 0);
    EXPECT_FALSE(reg->Namespace("iam")->CommandsLoaded());

    if (byNamespace) {
      EXPECT_NE(reg->Namespace("iam groups"), nullptr);  // the tree's sub-namespace, after the families
    } else {
      EXPECT_NE(reg->Command("iam roles"), nullptr);
    }
    const auto ns = reg->Namespace("iam");
    std::vector<std::string> names;
    for (const auto& metadata : ns->SubCommandMetadata()) names.push_back(metadata.Name);
    EXPECT_TRUE(ns->CommandsLoaded());
    EXPECT_EQ(names, (std::vector<std::string>{"api-keys", "roles", "extra"})) << byNamespace;
    EXPECT_EQ(made, 2);
    EXPECT_EQ(pluginLoads, 1);
    EXPECT_NE(reg->Command("iam groups list"), nullptr);
    EXPECT_NE(reg->Command("account show"), nullptr);
  }
}

// A hidden branch whose child words are known is made only by a look-up of one of those words; a listing
// and other look-ups (the parse of "help iam") leave it unmade, and loads waiting behind it still make it
// first, so the order of children stays that of their adding.
TEST(CommandRegistryLazy, AHiddenBranchOfKnownWordsIsMadeOnlyForThem) {
  struct reach {
    std::string name;
    std::function<void(CommandRegistry&)> run;
    bool makesBranch;
  };
  const std::vector<reach> reaches{
      {"help iam", [](CommandRegistry& r) { (void)r.Parse({"help", "iam"}); }, false},
      {"iam --help", [](CommandRegistry& r) { (void)r.Parse({"iam", "--help"}); }, false},
      {"listing", [](CommandRegistry& r) { (void)r.Namespace("iam")->ListedChildren(); }, false},
      {"other word", [](CommandRegistry& r) { (void)r.Command("iam orgs-x"); }, false},
      {"help of a hidden one", [](CommandRegistry& r) { (void)r.Parse({"iam", "help", "org"}); }, true},
      {"alias", [](CommandRegistry& r) { (void)r.Parse({"iam", "o", "--help"}); }, true},
      {"every child", [](CommandRegistry& r) { (void)r.Namespace("iam")->SubCommands(); }, true},
  };
  static constexpr std::string_view kWords[] = {"org", "o", "orgs"};
  for (const bool hostedAfter : {false, true}) {
    for (const auto& r : reaches) {
      SCOPED_TRACE(r.name + (hostedAfter ? " (a plug-in waits behind)" : ""));
      auto reg = NewCommandRegistry();
      ASSERT_TRUE(reg->AddNamespace(space("", "iam")));
      ASSERT_TRUE(reg->AddCommandFamily("iam", [] {
        return std::vector<std::shared_ptr<Command>>{
            std::make_shared<NonRunnableCommand>(CommandMetadata{.Name = "api-keys", .Namespace = "iam"})};
      }));
      auto root = std::make_shared<fakeTree>("vt");
      fakeTree iam("iam", root.get()), org("org", &iam), orgs("orgs", &iam);
      org.aliases = {"o"};
      org.hidden = orgs.hidden = true;
      int made = 0;
      ASSERT_TRUE(reg->LoadFromTreeOutline({{.Name = "iam", .Hidden = true, .ChildWords = kWords}},
                                           [root, &made](std::string_view) -> std::shared_ptr<const TreeCommand> {
                                             ++made;
                                             return root;
                                           }));
      if (hostedAfter) {
        ASSERT_TRUE(reg->LoadFromPluginLazily(
            plugin::PluginMetadata{.Name = "hosted"},
            [] { return std::vector<plugin::Command>{{.Namespace = "iam", .Name = "extra"}}; }, true, {"iam"}));
      }
      r.run(*reg);
      const auto ns = reg->Namespace("iam");
      // Plug-in commands waiting behind the branch may hold any word: reaching them makes the branch first.
      const bool branchMade = r.makesBranch || hostedAfter;
      EXPECT_EQ(made, branchMade ? 1 : 0);
      std::vector<std::string> listed;
      for (const auto& metadata : ns->ListedChildren().Metadata) listed.push_back(metadata.Name);
      std::vector<std::string> expected{"api-keys"};
      if (branchMade) expected.insert(expected.end(), {"org", "orgs"});
      if (hostedAfter) expected.push_back("extra");
      EXPECT_EQ(listed, expected);
      // Whatever came first, every child is found, in the order of adding.
      EXPECT_NE(reg->Command("iam o"), nullptr);
      std::vector<std::string> all;
      for (const auto& metadata : ns->SubCommandMetadata()) all.push_back(metadata.Name);
      expected = {"api-keys", "org", "orgs"};
      if (hostedAfter) expected.push_back("extra");
      EXPECT_EQ(all, expected);
      EXPECT_EQ(made, 1);
    }
  }
}

// A namespace's waiting children are made once, when a look-up, a listing or a command added below
// them first reaches the namespace; until then it answers for itself alone.
TEST(CommandRegistryLazy, NamespaceFamiliesAreMadeWhenReached) {
  for (const std::string reach : {"look-up", "listing", "command"}) {
    SCOPED_TRACE(reach);
    auto reg = NewCommandRegistry();
    ASSERT_TRUE(reg->AddNamespace(space("", "qv")));
    int made = 0;
    ASSERT_TRUE(reg->AddNamespaceFamily("qv", [&made] {
      ++made;
      return std::vector<Namespace>{space("qv", "vpc"), space("qv", "zone")};
    }));
    EXPECT_FALSE(reg->AddNamespaceFamily("nowhere", [] { return std::vector<Namespace>{}; }));
    EXPECT_NE(reg->Namespace("qv"), nullptr);
    EXPECT_FALSE(reg->Namespace("qv")->CommandsLoaded());
    EXPECT_EQ(made, 0);
    if (reach == "look-up") {
      EXPECT_NE(reg->Namespace("qv zone"), nullptr);
    } else if (reach == "listing") {
      EXPECT_EQ(reg->Namespace("qv")->SubNamespaces().size(), 2u);
    } else {
      EXPECT_TRUE(
          reg->AddCommand(std::make_shared<NonRunnableCommand>(CommandMetadata{.Name = "x", .Namespace = "qv vpc"})));
    }
    EXPECT_EQ(made, 1);
    EXPECT_NE(reg->Namespace("qv vpc"), nullptr);
    EXPECT_EQ(reg->Namespace("qv nothing"), nullptr);
    EXPECT_EQ(made, 1);
  }
}

// A family's commands and an outlined tree are made only when a run reaches their namespace, and once.
TEST(CommandRegistryLazy, FamiliesAndOutlinedTreesAreMadeWhenReached) {
  auto reg = NewCommandRegistry();
  ASSERT_TRUE(reg->AddNamespace(space("", "iam")));
  ASSERT_TRUE(reg->AddNamespace(space("", "billing")));
  int iamMade = 0, billingMade = 0, treesMade = 0;
  const auto family = [](int& made, std::string ns, std::string name) {
    return [&made, ns, name] {
      ++made;
      return std::vector<std::shared_ptr<Command>>{
          std::make_shared<NonRunnableCommand>(CommandMetadata{.Name = name, .Namespace = ns})};
    };
  };
  ASSERT_TRUE(reg->AddCommandFamily("iam", family(iamMade, "iam", "roles")));
  ASSERT_TRUE(reg->AddCommandFamily("billing", family(billingMade, "billing", "usage")));
  EXPECT_FALSE(reg->AddCommandFamily("nowhere", family(iamMade, "nowhere", "x")));
  auto root = std::make_shared<fakeTree>("vt");
  fakeTree account("account", root.get()), show("show", &account), iam("iam", root.get()), groups("groups", &iam);
  ASSERT_TRUE(reg->LoadFromTreeOutline(
      {{.Name = "account", .Aliases = {"acc"}, .Description = "Accounts"}, {.Name = "iam", .Description = "unused"}},
      [&treesMade, root](std::string_view) -> std::shared_ptr<const TreeCommand> {
        ++treesMade;
        return root;
      }));

  // The outline's namespace is there at once, as outlined; an existing namespace keeps its record.
  ASSERT_NE(reg->Namespace("acc"), nullptr);
  EXPECT_EQ(reg->Namespace("account")->Description, "Accounts");
  EXPECT_EQ(reg->Namespace("iam")->Description, "");
  (void)reg->Parse({"--version"});
  EXPECT_EQ(iamMade + billingMade + treesMade, 0);

  EXPECT_NE(reg->Command("iam roles"), nullptr);
  EXPECT_NE(reg->Command("iam groups"), nullptr);
  EXPECT_NE(reg->Command("iam roles"), nullptr);
  EXPECT_EQ(iamMade, 1);
  EXPECT_EQ(billingMade, 0);
  EXPECT_EQ(treesMade, 1);
  EXPECT_NE(reg->Command("account show"), nullptr);
  EXPECT_EQ(treesMade, 2);
  EXPECT_EQ(billingMade, 0);
}

TEST(CommandRegistryLazy, APluginWhoseHostIsMissingIsLoadedAtOnce) {
  auto reg = NewCommandRegistry();
  int loads = 0;
  ASSERT_TRUE(reg->AddNamespace(space("", "catalog")));
  ASSERT_TRUE(reg->LoadFromPluginLazily(
      plugin::PluginMetadata{.Name = "p"},
      [&loads] {
        ++loads;
        return std::vector<plugin::Command>{{.Namespace = "catalog", .Name = "search"}};
      },
      true, {"catalog", "nowhere"}));
  EXPECT_EQ(loads, 1);
  EXPECT_NE(reg->Command("catalog search"), nullptr);
}

// A plug-in with n commands and n namespaces costs about n look-ups to register, not n scans of what is
// there: eight times as many take about eight times the comparisons of words, far from 64 times. Counted, not
// timed, so that a busy machine cannot stretch it.
TEST(CommandRegistry, RegistrationCostGrowsLinearlyWithThePlugin) {
  auto registerPlugin = [](int n) {
    plugin::PluginMetadata big{.Name = "big"};
    big.Namespaces.push_back({.Name = "big"});
    for (int i = 0; i < n; ++i) {
      const std::string id = std::to_string(i);
      big.Namespaces.push_back({.ParentName = "big", .Name = "space-" + id, .Aliases = {"s" + id}});
      big.Commands.push_back({.Namespace = "big", .Name = "command-" + id, .Aliases = {"c" + id}});
    }
    auto reg = NewCommandRegistry();
    ASSERT_TRUE(reg->LoadFromPlugin(big, false));
    const std::string last = std::to_string(n - 1);
    ASSERT_NE(reg->Command("big c" + last), nullptr);
    ASSERT_NE(reg->Namespace("big s" + last), nullptr);
    ASSERT_EQ(reg->Namespace("big")->SubCommands().size(), static_cast<std::size_t>(n));
  };
  const auto compared = [] { return static_cast<double>(WordsCompared()); };
  const double growth = test_support::EightfoldGrowth(registerPlugin, 2000, compared, 1);
  EXPECT_GT(growth, 4.0) << "the registration compares words";
  EXPECT_LT(growth, 12.0) << "linear is about 8, quadratic about 64";
}

}  // namespace
}  // namespace command_registry
