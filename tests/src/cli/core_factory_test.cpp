// The core factory: the registered command tree (unique words, help of every entry), the namespace
// records, and loading into more than one registry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "cli/app.hpp"
#include "cli/core_factory.hpp"
#include "cli/core_runner.hpp"
#include "cliapp/exit.hpp"
#include "command_registry/registry.hpp"
#include "support/scoped_config_home.hpp"
#include "veltric/env.hpp"

namespace cli {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Builds the factory's real dependencies on a temporary configuration folder and can run whole
// command lines against a registry the factory has filled.
class CoreFactoryTest : public ::testing::Test {
 protected:
  CoreFactoryTest() {
    veltric::SetClientName("vt");
    ui_ = terminal::NewUI(in_, out_, err_);
    // A configuration error becomes an exception, so it fails the test at once and is not passed
    // over.
    auto fail = [](const errs::Error& e) { throw std::runtime_error(e.Text()); };
    config_ = core_config::NewCoreConfig(fail);
    // The plug-in list is empty, so what the tests count and compare is not mixed with built-in
    // plug-ins.
    dep_ = std::make_shared<dependency>(*ui_, config_, plugins_config::NewPluginsConfig(fail),
                                        builtin_plugins::PluginList{});
  }

  // The application's output for the line, with exits reported through the hook instead of ending the test.
  std::string appOutput(const command_registry::CommandRegistry& registry, const std::vector<std::string>& args,
                        int& exitCode) {
    out_.str("");
    err_.str("");
    // Stays 0 unless the application asks for an exit, so 0 afterwards means the line ended
    // without one.
    exitCode = 0;
    cliapp::OsExiter() = [&exitCode](int code) { exitCode = code; };
    coreCommandRunner runner(*ui_, config_);
    (void)newApp(*ui_, registry, runner).Run(args);
    return out_.str();
  }

  // Declared first, so the temporary folder is in place before the constructor body creates the
  // configurations.
  test_support::ScopedConfigHome home_;
  std::stringstream in_, out_, err_;
  std::unique_ptr<terminal::UI> ui_;
  std::shared_ptr<core_config::Repository> config_;
  std::shared_ptr<dependency> dep_;
};

TEST_F(CoreFactoryTest, EveryRegisteredEntryHasUniqueWordsAndItsHelpRenders) {
  coreFactory factory(dep_);
  auto registry = command_registry::NewCommandRegistry();
  ASSERT_TRUE(factory.LoadCoreCommands(*registry));

  size_t namespaces = 0;
  // Held in a std::function because the lambda calls itself for each sub-namespace. The path is
  // passed by value, so every level can extend its own copy.
  std::function<void(const command_registry::Namespace&, std::vector<std::string>)> walk =
      [&](const command_registry::Namespace& ns, std::vector<std::string> path) {
        // Commands and sub-namespaces of one level share this set, since a user types either word
        // in the same position. An alias that equals a sibling namespace's name is therefore found
        // as well.
        std::set<std::string> words;
        const auto take = [&](const std::vector<std::string>& names, const std::string& what) {
          for (const auto& word : names) {
            EXPECT_FALSE(word.empty()) << what;
            // insert reports false for a word that is already there, so a clash is noted with its
            // namespace and the walk goes on.
            EXPECT_TRUE(words.insert(word).second) << "'" << word << "' twice under '" << ns.Name << "'";
          }
        };
        // Help words inside "cf" are handed to the Cloud Foundry tool, which this test does not have.
        const bool toolHelp = path == std::vector<std::string>{"cf"};
        for (const auto& command : ns.SubCommands()) {
          const auto metadata = command->GetMetadata();
          take(metadata.NameAndAliases(), metadata.Name);
          // The words of "cf" were still checked above; only the rendering of their help is left
          // out.
          if (toolHelp) continue;
          // For the command "roles" in "iam" the line becomes "vt iam help roles".
          std::vector<std::string> line{"vt"};
          line.insert(line.end(), path.begin(), path.end());
          line.push_back("help");
          line.push_back(metadata.Name);
          int code = 0;
          const std::string help = appOutput(*registry, line, code);
          EXPECT_EQ(code, 0) << metadata.Name << ": " << err_.str();
          EXPECT_THAT(help, StartsWith("NAME:\n")) << metadata.Name;
          EXPECT_THAT(help, HasSubstr(metadata.Name)) << metadata.Name;
        }
        for (const auto& sub : ns.SubNamespaces()) {
          ++namespaces;
          take(sub->NameAndAliases(), sub->Name);
          auto subPath = path;
          subPath.push_back(sub->Name);
          std::vector<std::string> line{"vt"};
          line.insert(line.end(), subPath.begin(), subPath.end());
          line.push_back("help");
          int code = 0;
          std::string title = "vt";
          for (const auto& word : subPath) title += " " + word;
          // The help of "cf" itself also goes to the outside tool, so the walk goes down into it
          // without asking for that text.
          if (subPath == std::vector<std::string>{"cf"}) {
            walk(*sub, subPath);
            continue;
          }
          EXPECT_THAT(appOutput(*registry, line, code), StartsWith("NAME:\n   " + title + " - " + sub->Description))
              << title;
          EXPECT_EQ(code, 0) << title;
          walk(*sub, subPath);
        }
      };
  walk(*registry->Root(), {});
  // The lower bound is 47 records less 2 placeholders. It is not an exact count, because
  // namespaces that come from the command tree are walked too.
  EXPECT_GE(namespaces, 45u) << "47 core namespaces, of which the two unowned placeholders are invisible";
  // A placeholder that no plug-in has taken over is not found by look-up.
  EXPECT_EQ(registry->Namespace("dev"), nullptr);
}

TEST_F(CoreFactoryTest, NamespaceRecordsInOrder) {
  coreFactory factory(dep_);
  const auto namespaces = factory.coreNamespaces();
  ASSERT_EQ(namespaces.size(), 47u);
  std::vector<std::string> first;
  // The first twelve records are the top-level ones; their order is checked because the listing
  // follows the order of registration.
  for (size_t i = 0; i < 12; ++i) first.push_back(namespaces[i].Name);
  EXPECT_THAT(first, ::testing::ElementsAre("catalog", "resource", "iam", "dev", "app", "service", "billing", "plugin",
                                            "cf", "kerrow", "network", "qv"));
  EXPECT_TRUE(namespaces[3].PlaceHolder);
  EXPECT_TRUE(namespaces[9].PlaceHolder);
  EXPECT_EQ(namespaces[9].Description, "Manage Kerrow Environments");
  EXPECT_EQ(namespaces[4].Description,
            "Manage Cloud Foundry applications and application related domains and routes. (Deprecated, use 'vt cf' "
            "commands.)");
  EXPECT_EQ(namespaces[46].Name, "zone");
  // Records 12 to 46, which makes 35, all lie directly under "qv", so that parent, at position 11,
  // comes before them.
  for (size_t i = 12; i < 47; ++i) EXPECT_EQ(namespaces[i].ParentName, "qv") << namespaces[i].Name;
}

TEST_F(CoreFactoryTest, LoadsTheSameObjectsIntoEveryRegistryAndStopsAtTheFirstClash) {
  coreFactory factory(dep_);
  const auto root = factory.TreeRootCommand();
  EXPECT_EQ(root->Name(), "vt");

  auto first = command_registry::NewCommandRegistry();
  auto second = command_registry::NewCommandRegistry();
  ASSERT_TRUE(factory.LoadCoreCommands(*first));
  ASSERT_TRUE(factory.LoadCoreCommands(*second));
  // The address is unchanged after two loads: the factory makes its tree once and hands out the
  // same one.
  EXPECT_EQ(factory.TreeRootCommand(), root);
  EXPECT_NE(second->Namespace("qv vpn"), nullptr);

  auto clashing = command_registry::NewCommandRegistry();
  command_registry::Namespace catalog;
  catalog.Name = "catalog";
  // "catalog" is the first record the factory adds, so loading stops at once and even "iam", two
  // places later, is never reached.
  ASSERT_TRUE(clashing->AddNamespace(catalog));
  const auto loaded = factory.LoadCoreCommands(*clashing);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().Text(), "command registry: 'catalog' already exists");
  EXPECT_EQ(clashing->Namespace("iam"), nullptr) << "nothing after the clash is added";
}

// Families are added lazily: a command outside its family's namespace, or one that clashes, would be
// missing from every run that reaches the namespace first, and a namespace declared hidden must be one
// whose commands all are.
TEST_F(CoreFactoryTest, EveryFamilyLiesInItsNamespaceAndEveryCommandIsReachable) {
  coreFactory factory(dep_);
  // The table is read by slot number, and each family covers the slots from its Begin up to, but
  // not including, its End.
  const auto table = factory.createCoreCommands();
  auto registry = command_registry::NewCommandRegistry();
  ASSERT_TRUE(factory.LoadCoreCommands(*registry));

  size_t expected = 0;
  for (const auto& family : CoreFamilies()) {
    // Each family must start where the one before it ended, starting at 0. A gap would leave
    // commands out of every family, and an overlap would put them in two.
    EXPECT_EQ(family.Begin, expected) << family.Namespace;
    expected = family.End;
    // The second condition keeps a family that is too long from reading past the table; the total
    // checked after the loop then reports it.
    for (size_t slot = family.Begin; slot < family.End && slot < table.size(); ++slot) {
      const auto metadata = table[slot]->GetMetadata();
      const std::string ns(family.Namespace);
      // The space after the family's name matters: "iam" accepts "iam" and "iam something", but
      // not another namespace that only begins with the same letters. The family with an empty
      // namespace accepts top-level commands only.
      EXPECT_TRUE(metadata.Namespace == ns || (!ns.empty() && metadata.Namespace.starts_with(ns + " ")))
          << "slot " << slot << " '" << metadata.Name << "' is in '" << metadata.Namespace << "', not '" << ns << "'";
      // The registry holds the object of the same slot (as loaded into it) under the command's full name.
      const std::string full = metadata.Namespace.empty() ? metadata.Name : metadata.Namespace + " " + metadata.Name;
      const auto found = registry->Command(full);
      ASSERT_NE(found, nullptr) << full;
      EXPECT_EQ(found->GetMetadata().Name, metadata.Name) << full;
    }
  }
  // Together with the check of each start, this proves that every slot belongs to exactly one
  // family.
  EXPECT_EQ(expected, table.size()) << "the families cover every slot";

  for (const auto& declared : factory.coreNamespaces()) {
    if (!declared.Hidden) continue;
    const auto ns = registry->Namespace(declared.Name);
    ASSERT_NE(ns, nullptr) << declared.Name;
    ASSERT_FALSE(ns->SubCommands().empty()) << declared.Name;
    // The hidden mark is declared on the record, before the commands exist, so it has to agree
    // with what they say once they are made.
    for (const auto& metadata : ns->SubCommandMetadata()) EXPECT_TRUE(metadata.Hidden) << metadata.Name;
  }
}

// A registry that counts how often the families and the tree handed to it are made.
class countingRegistry final : public command_registry::CommandRegistry {
 public:
  // Counted by namespace path, so two families of the same namespace add up under one key.
  std::map<std::string, int> familiesMade;
  int treesMade = 0;

  errs::Result<> AddCommand(std::shared_ptr<command_registry::Command> command) override {
    return inner_->AddCommand(std::move(command));
  }
  errs::Result<> AddNamespace(const command_registry::Namespace& ns) override { return inner_->AddNamespace(ns); }
  std::shared_ptr<command_registry::Command> Command(std::string_view fullName) const override {
    return inner_->Command(fullName);
  }
  errs::Result<> LoadFromTree(const command_registry::TreeCommand* command) override {
    return inner_->LoadFromTree(command);
  }
  errs::Result<> LoadFromPlugin(const plugin::PluginMetadata& metadata, bool builtin) override {
    return inner_->LoadFromPlugin(metadata, builtin);
  }
  errs::Result<> AddCommandFamily(std::string_view path, command_registry::CommandFamily family) override {
    // Wraps the family in a function that counts when it is called, not when it is registered. The
    // path is copied into a string because a view may not outlive this call. The wrapper points to
    // this object, which must exist for as long as the inner registry can call it.
    return inner_->AddCommandFamily(path, [this, name = std::string(path), family] {
      ++familiesMade[name];
      return family();
    });
  }
  errs::Result<> LoadFromTreeOutline(std::vector<command_registry::TreeNamespaceOutline> outline,
                                     command_registry::TreeBranchFunc root) override {
    // Counts requests for a branch of the tree in the same way and passes the answer on unchanged.
    return inner_->LoadFromTreeOutline(std::move(outline), [this, root](std::string_view name) {
      ++treesMade;
      return root(name);
    });
  }
  std::shared_ptr<command_registry::Namespace> Namespace(std::string_view path) const override {
    return inner_->Namespace(path);
  }
  command_registry::ParseResult Parse(const std::vector<std::string>& args) const override { return inner_->Parse(args); }
  std::shared_ptr<command_registry::Namespace> Root() const override { return inner_->Root(); }

 private:
  std::shared_ptr<command_registry::CommandRegistry> inner_ = command_registry::NewCommandRegistry();
};

// A run builds the command objects of the namespaces it reaches and the command tree only when it reaches
// one of the tree's namespaces; what was built once is shared by every registry of the factory.
TEST_F(CoreFactoryTest, FamiliesAndTheTreeAreMadeOnlyForTheNamespacesARunReaches) {
  coreFactory factory(dep_);
  countingRegistry registry;
  ASSERT_TRUE(factory.LoadCoreCommands(registry));
  EXPECT_NE(registry.Command("login"), nullptr) << "top-level commands are there at once";
  (void)registry.Parse({"--version"});
  (void)registry.Parse({"help"});
  // Loading, a top-level look-up, a version request and plain help together must make nothing that
  // is deferred.
  EXPECT_TRUE(registry.familiesMade.empty());
  EXPECT_EQ(registry.treesMade, 0);

  const auto usage = registry.Command("billing account-usage");
  ASSERT_NE(usage, nullptr);
  EXPECT_EQ(registry.familiesMade, (std::map<std::string, int>{{"billing", 1}}));
  EXPECT_EQ(registry.treesMade, 0);

  // "iam" holds two families and a part of the tree whose words are known: reaching it makes the families,
  // once, and the tree only for one of the tree's words.
  EXPECT_NE(registry.Command("iam roles"), nullptr);
  EXPECT_NE(registry.Command("iam access-groups"), nullptr);
  // The count of 2 for "iam" is its two families made once each; the second look-up found them
  // ready, or the count would be 4.
  EXPECT_EQ(registry.familiesMade, (std::map<std::string, int>{{"billing", 1}, {"iam", 2}}));
  EXPECT_EQ(registry.treesMade, 0);
  EXPECT_NE(registry.Command("iam orgs"), nullptr);
  EXPECT_EQ(registry.treesMade, 1);
  EXPECT_NE(registry.Command("account orgs"), nullptr);
  // The counter shows how often a registry asks, not how often a tree is built: "iam" and
  // "account" each ask once.
  EXPECT_EQ(registry.treesMade, 2) << "each tree namespace asks for the tree";

  auto second = command_registry::NewCommandRegistry();
  ASSERT_TRUE(factory.LoadCoreCommands(*second));
  // The same address in another registry shows that the factory shares its command objects and
  // does not build them again.
  EXPECT_EQ(second->Command("billing account-usage"), usage);
}

// The registry shows the tree's top-level namespaces from an outline before the tree is made: the outline
// must say what mirroring the made tree says.
TEST_F(CoreFactoryTest, TheTreeOutlineMatchesTheTree) {
  coreFactory factory(dep_);
  const auto root = factory.TreeRootCommand();
  const auto view = NewTreeCommandView(*root);
  // The made tree mirrored as it is: a top-level leaf as a command, a parent with its own texts, hidden
  // when every leaf below it is.
  std::function<bool(const command_registry::TreeCommand&)> allHidden = [&allHidden](const auto& parent) {
    const auto children = parent.Commands();
    return std::all_of(children.begin(), children.end(), [&allHidden](const command_registry::TreeCommand* child) {
      return child->Commands().empty() ? child->Hidden() : allHidden(*child);
    });
  };
  auto mirrored = command_registry::NewCommandRegistry();
  std::vector<command_registry::TreeNamespaceOutline> own;
  for (const command_registry::TreeCommand* child : view->Commands()) {
    // A top-level command without children is a command and not a namespace, so it is loaded
    // directly and gets no outline.
    if (child->Commands().empty()) {
      ASSERT_TRUE(mirrored->LoadFromTree(child));
      continue;
    }
    // This is the outline as the tree itself would give it: name, aliases, short text and the
    // hidden mark worked out from the leaves.
    own.push_back({child->Name(), child->Aliases(), child->Short(), allHidden(*child)});
  }
  // The shared pointer handed out has a deleter that does nothing, because "view" remains the
  // owner and has to outlive the registry that uses it.
  ASSERT_TRUE(mirrored->LoadFromTreeOutline(
      std::move(own),
      [&view](std::string_view) { return std::shared_ptr<const command_registry::TreeCommand>(view.get(), [](auto*) {}); }));
  auto outlined = command_registry::NewCommandRegistry();
  // Listing the top-level namespaces must get by with the outline alone, so any call of this
  // function is reported as a failure.
  ASSERT_TRUE(outlined->LoadFromTreeOutline(factory.treeOutline(), [](std::string_view) {
    ADD_FAILURE() << "the tree is made before any namespace is reached";
    return std::shared_ptr<const command_registry::TreeCommand>();
  }));

  // Turns each top-level namespace into one line of name, description, hidden mark and aliases, so
  // a difference in order or in any of these fields shows up as plain text.
  const auto records = [](const command_registry::CommandRegistry& registry) {
    std::vector<std::string> out;
    for (const auto& ns : registry.Root()->SubNamespaces()) {
      std::string record = ns->Name + " | " + ns->Description + " | " + (ns->Hidden ? "hidden" : "shown");
      for (const auto& alias : ns->Aliases) record += " | " + alias;
      out.push_back(std::move(record));
    }
    return out;
  };
  EXPECT_EQ(records(*outlined), records(*mirrored));
  EXPECT_TRUE(mirrored->Root()->SubCommands().empty()) << "the tree has no top-level leaf, which an outline cannot show";
  // Comparing the two lists would not notice an entry missing from both, so the number is also
  // held against the tree.
  EXPECT_EQ(records(*mirrored).size(), root->Commands().size());
}

// A run reaching a tree namespace before the whole tree is made makes only that branch: the registry then
// holds there what mirroring the whole tree gives, down to every level, option and hidden mark.
TEST_F(CoreFactoryTest, ABranchMadeAloneMirrorsAsTheWholeTree) {
  // Writes a namespace and everything below it as flat lines: first its commands with all their
  // texts and flags, then each sub-namespace followed by its own content.
  std::function<void(const command_registry::Namespace&, std::vector<std::string>&)> records =
      [&records](const command_registry::Namespace& ns, std::vector<std::string>& out) {
        for (const auto& m : ns.SubCommandMetadata()) {
          std::string record = m.Namespace + " " + m.Name + " | " + m.Description + " | " + m.Usage + " | " +
                               (m.Hidden ? "hidden" : "shown");
          for (const auto& alias : m.Aliases) record += " | " + alias;
          for (const auto& flag : m.Flags) record += " | " + flag.Name + "=" + flag.Usage;
          out.push_back(std::move(record));
        }
        for (const auto& sub : ns.SubNamespaces()) {
          out.push_back("namespace " + sub->ParentName + " " + sub->Name + " | " + sub->Description);
          records(*sub, out);
        }
      };
  for (const auto& outlined : coreFactory(dep_).treeOutline()) {
    // A new factory for every namespace, because a factory keeps what it has made: with a used
    // one, the branch might come from a tree that already exists.
    coreFactory branchFirst(dep_);
    auto viaBranch = command_registry::NewCommandRegistry();
    ASSERT_TRUE(branchFirst.LoadCoreCommands(*viaBranch));
    std::vector<std::string> branch;
    // This is the first time the namespace is reached, so its branch is made here without the rest
    // of the tree.
    records(*viaBranch->Namespace(outlined.Name), branch);

    // The other way round: the whole tree is made before any registry is loaded, so the same
    // namespace is then mirrored from it.
    coreFactory wholeFirst(dep_);
    (void)wholeFirst.TreeRootCommand();
    auto viaWhole = command_registry::NewCommandRegistry();
    ASSERT_TRUE(wholeFirst.LoadCoreCommands(*viaWhole));
    std::vector<std::string> whole;
    records(*viaWhole->Namespace(outlined.Name), whole);

    // Two empty lists would be equal, so the comparison means something only if the branch holds
    // at least one entry.
    EXPECT_FALSE(branch.empty()) << outlined.Name;
    EXPECT_EQ(branch, whole) << outlined.Name;
  }
}

}  // namespace
}  // namespace cli
