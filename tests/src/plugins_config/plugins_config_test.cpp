// Tests of the installed-plug-ins store and of the normal form of plug-in metadata.
#include "plugins_config/plugins_config.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>

#include "common/jsonrec/codec.hpp"
#include "plugin/plugin.hpp"
#include "support/scoped_config_home.hpp"

namespace plugins_config {
namespace {

// Returns the bytes unchanged, or an empty string when the file cannot be opened, so a missing
// file and an empty one look alike to the caller.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(NormalizePluginMetadata, SplitsMultiWordNamespacesAndFillsAliasesFromTheOldAlias) {
  // Only the first namespace qualifies for splitting. The second has several words but also an
  // alias, the third already has a parent, and the fourth is one word.
  plugin::PluginMetadata in{
      .Name = "p",
      .Namespaces = {{.Name = "net  vpn\tgateway"},
                     {.Name = "a b", .Aliases = {"x"}},
                     {.ParentName = "p", .Name = "c d"},
                     {.Name = "single"}},
      .Commands = {{.Name = "l", .Alias = "ll"}, {.Name = "m", .Alias = "mm", .Aliases = {"n"}}, {.Name = "o"}},
  };
  auto out = NormalizePluginMetadata(in);
  ASSERT_EQ(out.Namespaces.size(), 4u);
  // Runs of spaces and tabs count as one break: the last word becomes the name, and the words
  // before it, joined by single spaces, the parent.
  EXPECT_EQ(out.Namespaces[0].ParentName, "net vpn");
  EXPECT_EQ(out.Namespaces[0].Name, "gateway");
  EXPECT_EQ(out.Namespaces[1], in.Namespaces[1]);
  EXPECT_EQ(out.Namespaces[2], in.Namespaces[2]);
  EXPECT_EQ(out.Namespaces[3], in.Namespaces[3]);
  // The old alias fills the list only if the list was never set, and stays in its own field too.
  // The second command keeps just "n", without "mm", and the third, which has neither, stays null
  // and does not become an empty list.
  EXPECT_EQ(out.Commands[0].Aliases, jsonrec::List<std::string>({"ll"}));
  EXPECT_EQ(out.Commands[0].Alias, "ll");
  EXPECT_EQ(out.Commands[1].Aliases, jsonrec::List<std::string>({"n"}));
  EXPECT_TRUE(out.Commands[2].Aliases.IsNull());
}

// Gives each test its own configuration folder and collects the text of every error a store
// reports, so that tests can check both the number and the wording.
class storeFixture : public ::testing::Test {
 protected:
  // Replaces the whole document, so a test may call it again for a later store.
  void writeDocument(const std::string& content) {
    std::filesystem::create_directories(home.Sub("plugins"));
    std::ofstream(home.Sub("plugins/config.json")) << content;
  }
  // Each call makes a separate store on the same document, which stands for another run of the
  // client. The callback holds a pointer to the fixture, so a store must not outlive it.
  std::shared_ptr<PluginsConfig> store() {
    return NewPluginsConfig([this](const errs::Error& err) { errors.push_back(err.Text()); });
  }

  test_support::ScopedConfigHome home;
  std::vector<std::string> errors;
};

TEST_F(storeFixture, FindsPluginsByNameOrAliasWithoutRegardToCase) {
  // "a" is the name of one plug-in and, ignoring case, an alias of another, which makes it
  // ambiguous.
  writeDocument(R"({"Plugins":{"echo":{"Name":"echo","Aliases":["E"]},"a":{"Name":"a"},)"
                R"("b":{"Name":"b","Aliases":["A"]}}})");
  auto s = store();
  struct Case {
    std::vector<std::string> names;
    std::string want;  // found name, "" for none, or the error text
  };
  // All the names given are matched together, and plug-ins are counted, not matches: "echo" and
  // "E" both lead to the same one and succeed, while "echo" and "b" lead to two and fail. No
  // names, or no match, is a success without a plug-in.
  const Case cases[] = {
      {{"ECHO"}, "echo"},
      {{"e"}, "echo"},
      {{}, ""},
      {{"nope"}, ""},
      {{"a"}, "Multiple installed plug-ins found for 'a'."},
      {{"echo", "b"}, "Multiple installed plug-ins found for 'echo/b'."},
      {{"echo", "E"}, "echo"},
  };
  for (const auto& c : cases) {
    auto found = s->GetPlugin(c.names);
    // Folds three outcomes into one string: an error's text, the found name, or nothing for a
    // success without a match.
    std::string got = !found ? found.error().Text() : (*found ? (*found)->Name : "");
    EXPECT_EQ(got, c.want);
  }
  auto several = s->GetPlugin({"a"});
  ASSERT_FALSE(several);
  ASSERT_NE(several.error().As<MultipleInstalledPluginsFoundError>(), nullptr);
  EXPECT_EQ(several.error().As<MultipleInstalledPluginsFoundError>()->Plugins.size(), 2u);

  ASSERT_TRUE(s->RemovePlugin({"a"}));  // several matches: nothing removed
  EXPECT_EQ(s->Plugins().size(), 3u);
  ASSERT_TRUE(s->RemovePlugin({"e"}));
  EXPECT_EQ(s->Plugins().size(), 2u);
  EXPECT_EQ(readFile(home.Sub("plugins/config.json")).find("echo"), std::string::npos);
  EXPECT_TRUE(errors.empty());
}

TEST_F(storeFixture, CreatesAMissingDocumentAndWritesEntriesInNameOrder) {
  auto s = store();
  EXPECT_TRUE(s->Plugins().empty());
  // Reading alone is enough to create the document; no change has been made yet.
  EXPECT_EQ(readFile(home.Sub("plugins/config.json")), "{\n  \"Plugins\": {}\n}");
  s->SetPlugin({.Name = "abc", .Version = {1, 0, 0}});
  s->SetPlugin({.Name = "Zed", .Aliases = jsonrec::List<std::string>::Empty()});
  std::string doc = readFile(home.Sub("plugins/config.json"));
  ASSERT_NE(doc.find("\"Zed\""), std::string::npos);
  // The order is by byte value, in which capitals come before small letters, so "Zed" precedes
  // "abc" although it was added later.
  EXPECT_LT(doc.find("\"Zed\""), doc.find("\"abc\""));
  EXPECT_NE(doc.find("\"Aliases\": []"), std::string::npos);   // set but empty
  EXPECT_NE(doc.find("\"Aliases\": null"), std::string::npos);  // never set

  auto again = store()->Plugins();
  ASSERT_EQ(again.size(), 2u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(storeFixture, NullPluginsIsEmptyAndUnsafeNamesAreDropped) {
  writeDocument(R"({"Plugins":null})");
  EXPECT_TRUE(store()->Plugins().empty());
  // The name inside the entry counts, not just its key: "y" is a plain key, but the entry is
  // dropped because its name holds a slash.
  writeDocument(R"({"Plugins":{"../x":{"Name":"../x"},"y":{"Name":"a/b"},"ok":{"Name":"ok",)"
                R"("Namespaces":[{"Name":"net vpn"}]}}})");
  auto plugins = store()->Plugins();
  ASSERT_EQ(plugins.size(), 1u);
  EXPECT_EQ(plugins[0].Name, "ok");
  EXPECT_EQ(plugins[0].Namespaces[0].ParentName, "net");  // normalised on load
}

TEST_F(storeFixture, SavesOfTwoRunsKeepEachOthersPlugins) {
  writeDocument(R"({"Plugins":{"old":{"Name":"old"},"kept":{"Name":"kept"}}})");
  auto first = store();
  auto second = store();
  // Plugins() is what triggers the load. Without these two calls the stores would load later,
  // after the other's changes, and the test would no longer show that a save works from the
  // document as it is now.
  EXPECT_EQ(first->Plugins().size(), 2u);  // both runs have loaded the store
  EXPECT_EQ(second->Plugins().size(), 2u);

  first->SetPlugin({.Name = "one"});
  second->SetPlugin({.Name = "two"});
  ASSERT_TRUE(first->RemovePlugin({"old"}));
  // The second store still has "old" in memory from its load. This save must not bring it back,
  // which it would if the store wrote out its own list. In the end "old" and "two" are gone, "one"
  // comes from the first store, and "kept" and "three" from the second.
  second->SetPlugin({.Name = "kept", .Version = {2, 0, 0}});
  ASSERT_TRUE(second->RemovePlugin({"two"}));
  second->SetPlugin({.Name = "three"});

  std::vector<std::string> names;
  for (const auto& p : store()->Plugins()) names.push_back(p.Name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "one", "three"}));
  auto kept = store()->GetPlugin({"kept"});
  ASSERT_TRUE(kept && *kept);
  EXPECT_EQ((*kept)->Version.Major, 2);
  EXPECT_TRUE(errors.empty());
}

TEST_F(storeFixture, LoadFailuresGoToTheCallback) {
  // A folder at the document's path makes the read fail whatever the user's rights are.
  std::filesystem::create_directories(home.Sub("plugins/config.json"));
  EXPECT_TRUE(store()->Plugins().empty());
  EXPECT_FALSE(errors.empty());
}

// A store that cannot be read holds no plug-ins and is never written: its changes are refused with the
// load's error, and the named pipe at its path is left as it is (and never waited on).
TEST_F(storeFixture, AStoreThatCannotBeReadRefusesItsChanges) {
  std::filesystem::create_directories(home.Sub("plugins"));
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here, so
  // a store that simply opened the path would hang the test.
  ASSERT_EQ(::mkfifo(home.Sub("plugins/config.json").c_str(), 0600), 0);
  auto s = store();
  EXPECT_TRUE(s->Plugins().empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], ::testing::EndsWith("config.json is not a regular file."));
  plugin::PluginMetadata added;
  added.Name = "p";
  s->SetPlugin(added);
  auto removed = s->RemovePlugin({"p"});
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error().Text(), errors[0]);
  // The three equal entries come from the load, the refused set and the refused removal; the later
  // two repeat the load's error.
  EXPECT_EQ(errors, std::vector<std::string>(3, errors[0]));
  EXPECT_TRUE(s->Plugins().empty());
  // The type is taken without following links, so a pipe replaced by a regular file or a link
  // would show.
  EXPECT_EQ(std::filesystem::symlink_status(home.Sub("plugins/config.json")).type(), std::filesystem::file_type::fifo);
}

// The callback runs once the one-time load is over, so one that unwinds leaves a loaded store behind.
TEST_F(storeFixture, LoadFailuresAreReportedOnceTheLoadIsOver) {
  std::filesystem::create_directories(home.Sub("plugins/config.json"));
  auto s = NewPluginsConfig([](const errs::Error& err) { throw std::runtime_error(err.Text()); });
  // The first call loads, fails and lets the callback's exception through. The second must return
  // an empty list without throwing, which shows that neither the load nor the report is repeated.
  EXPECT_THROW(s->Plugins(), std::runtime_error);
  EXPECT_TRUE(s->Plugins().empty());
}

}  // namespace
}  // namespace plugins_config

namespace plugins_config {
namespace {

TEST(DecodePluginMetadata, TakesTheFirstValueOnly) {
  // The end of the object cannot be found by counting braces alone: the name contains a closing
  // brace and an escaped quote, and the text after the object opens another brace. The small
  // "name" also shows that keys match without regard to case.
  auto decoded = DecodePluginMetadata("  {\"name\":\"a}\\\"b\",\"Version\":{\"Major\":2}} trailing {");
  ASSERT_TRUE(decoded) << decoded.error().Text();
  EXPECT_EQ(decoded->Name, "a}\"b");
  EXPECT_EQ(decoded->Version.Major, 2);
  // Besides empty and broken text this includes valid JSON that is not an object, such as a list
  // or a string.
  for (const char* bad : {"", "  \n", "not json", "[1,2]", "\"text\"", "{\"Name\":"}) {
    auto failed = DecodePluginMetadata(bad);
    ASSERT_FALSE(failed) << bad;
    EXPECT_EQ(failed.error().Text().rfind("Invalid plugin metadata: ", 0), 0u) << bad;
  }
}

// Metadata decoded straight from the answer's text reads as the parsed answer does: values, null and empty
// lists, and the errors of members of the wrong kind, also inside the command list.
TEST(DecodePluginMetadata, ReadsAsTheParsedAnswerDoes) {
  // The cases cover lists that are null, empty or absent, a wrong kind at several depths, a
  // repeated "Commands" member, and one answer with two wrong members, where the same one has to
  // be reported.
  const char* answers[] = {
      R"({"Name":"p","Commands":null,"Namespaces":[]})",
      R"({"Name":"p","Commands":[],"Aliases":null})",
      R"({"Name":"p","Commands":[{"Name":"a","Flags":[{"Name":"f","HasValue":true}]},{"name":"b","aliases":["c"]}]})",
      R"({"Name":"p","Commands":[{"Name":"a"},{"Name":1},{"Name":"c"}]})",
      R"({"Name":"p","Commands":[{"Name":"a","Flags":{"Name":"f"}}]})",
      R"({"Name":"p","Commands":{"Name":"a"}})",
      R"({"Name":"p","Commands":"a"})",
      R"({"Name":"p","Commands":[{"Name":"a"}],"Commands":[{"Name":"b"}]})",
      R"({"Name":"p","Commands":[{"Name":"a","Hidden":"yes"}],"Version":{"Major":"1"}})",
  };
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    plugin::PluginMetadata expected;
    auto parsed = jsonrec::Parse(answer);
    ASSERT_TRUE(parsed);
    // The two-step route, parsing and then converting, supplies the expected result, so no values
    // are written out here. Both routes must agree on success and on the error's wording, apart
    // from the prefix.
    auto reference = jsonrec::FromJson(*parsed, expected);
    auto decoded = DecodePluginMetadata(answer);
    ASSERT_EQ(decoded.has_value(), reference.has_value()) << (decoded ? "" : decoded.error().Text());
    if (decoded) {
      EXPECT_EQ(plugin::MarshalMetadata(*decoded), plugin::MarshalMetadata(expected));
    } else {
      EXPECT_EQ(decoded.error().Text(), "Invalid plugin metadata: " + reference.error().Text());
    }
  }
}

}  // namespace
}  // namespace plugins_config

namespace plugins_config {
namespace {

// Answers "SendMetadata" from a table keyed by the executable's path; other paths fail to start.
class tableCommander final : public ExecCommander {
 public:
  std::map<std::string, std::string> answers;
  // Records every program asked for, in order, including those that then fail to start.
  std::vector<std::string> ran;
  errs::Result<std::string> RunAndGetOutput(const std::string& program, const std::vector<std::string>& args) override {
    ran.push_back(program);
    EXPECT_EQ(args, std::vector<std::string>{"SendMetadata"});
    auto found = answers.find(program);
    if (found == answers.end()) return errs::Fail("fork/exec " + program + ": no such file or directory");
    return found->second;
  }
};

// Adds a store that asks each plug-in for its metadata while loading, with the table standing in
// for real processes.
class refreshFixture : public storeFixture {
 protected:
  // The commander is shared with the fixture, so a test can look at what was run after the load.
  std::shared_ptr<PluginsConfig> refreshing() {
    return NewPluginsConfigFromPersistor(
        std::make_shared<configuration::DiskPersistor>(home.Sub("plugins/config.json")),
        [this](const errs::Error& err) { errors.push_back(err.Text()); }, commander);
  }
  // Puts a file at the folder/name path where the store expects the executable and registers its
  // answer. The file only has to exist: its script is never run, since the commander answers from
  // the table.
  void executable(const std::string& name, const std::string& answer) {
    const std::string path = home.Sub("plugins/" + name + "/" + name);
    std::filesystem::create_directories(home.Sub("plugins/" + name));
    std::ofstream(path) << "#!/bin/sh\n";
    commander->answers[path] = answer;
  }
  std::shared_ptr<tableCommander> commander = std::make_shared<tableCommander>();
};

TEST_F(refreshFixture, AnswersReplaceStoredMetadataInMemoryUnderTheirOwnNameOnly) {
  // Each entry stands for one outcome: "new" answers under its own name and is updated, "moved"
  // answers under another, "junk" answers with something undecodable, and "gone" has no
  // executable. The last three keep their stored version 1 without an error being reported.
  writeDocument(R"({"Plugins":{"new":{"Name":"new","Version":{"Major":1}},"moved":{"Name":"moved","Version":{"Major":1}},)"
                R"("junk":{"Name":"junk","Version":{"Major":1}},"gone":{"Name":"gone","Version":{"Major":1}}}})");
  executable("new", R"({"Name":"new","Version":{"Major":4},"Namespaces":[{"Name":"a b"}]})");
  executable("moved", R"({"Name":"elsewhere","Version":{"Major":5}})");
  executable("junk", "not metadata");
  const std::string before = readFile(home.Sub("plugins/config.json"));
  auto store = refreshing();
  auto plugins = store->Plugins();
  // After sorting, the indexes below are gone, junk, moved and new.
  std::sort(plugins.begin(), plugins.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
  ASSERT_EQ(plugins.size(), 4u);
  EXPECT_EQ(plugins[0].Name, "gone");
  EXPECT_EQ(plugins[0].Version.Major, 1);
  EXPECT_EQ(plugins[1].Version.Major, 1);  // junk
  EXPECT_EQ(plugins[2].Name, "moved");
  EXPECT_EQ(plugins[2].Version.Major, 1);
  EXPECT_EQ(plugins[3].Version.Major, 4);
  EXPECT_EQ(plugins[3].Namespaces[0].ParentName, "a");  // normalised
  // "gone" counts too: a program that cannot be started has still been tried.
  EXPECT_EQ(commander->ran.size(), 4u);
  EXPECT_EQ(readFile(home.Sub("plugins/config.json")), before);  // nothing saved
  EXPECT_TRUE(errors.empty());
}

// The refreshed metadata reaches the document with the next change made through the store, whichever
// change it is; an entry another run has saved anew or removed since the load stays as that run left it.
TEST_F(refreshFixture, TheRefreshReachesTheDocumentWithTheNextChange) {
  enum class Meanwhile { Nothing, Reinstalled, Removed };
  struct Case {
    const char* name;
    std::function<void(PluginsConfig&)> change;
    Meanwhile other;  // what another run saves of "fresh" between the load and the change
    int wantFreshMajor;  // 0: no entry
  };
  // 4 is the refreshed version, 7 the one another run installed, and 0 means that a removed entry
  // must not come back. Even a removal that matches nothing has to save the refresh. An ASSERT
  // inside a lambda leaves only the lambda, so the checks after the change still run.
  const Case cases[] = {
      {"set another", [](PluginsConfig& s) { ASSERT_TRUE(s.SetPlugin({.Name = "added"})); }, Meanwhile::Nothing, 4},
      {"remove another", [](PluginsConfig& s) { ASSERT_TRUE(s.RemovePlugin({"other"})); }, Meanwhile::Nothing, 4},
      {"remove none", [](PluginsConfig& s) { ASSERT_TRUE(s.RemovePlugin({"nothing"})); }, Meanwhile::Nothing, 4},
      {"reinstalled meanwhile", [](PluginsConfig& s) { ASSERT_TRUE(s.RemovePlugin({"other"})); }, Meanwhile::Reinstalled, 7},
      {"removed meanwhile", [](PluginsConfig& s) { ASSERT_TRUE(s.SetPlugin({.Name = "added"})); }, Meanwhile::Removed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, because the change made in the previous one has altered the
    // document.
    writeDocument(R"({"Plugins":{"fresh":{"Name":"fresh","Version":{"Major":1}},"other":{"Name":"other"}}})");
    executable("fresh", R"({"Name":"fresh","Version":{"Major":4},"Commands":[{"Name":"l","Alias":"ll"}]})");
    auto store = refreshing();
    // This lookup loads and refreshes the store. It must come before the other run's save, or the
    // store would load that save and there would be no conflict to test.
    auto held = store->GetPlugin({"fresh"});
    ASSERT_TRUE(held && *held);
    EXPECT_EQ((*held)->Version.Major, 4);
    if (c.other != Meanwhile::Nothing) {
      // This run's own commander knows no programs, so its refresh fails and it saves just what it
      // is told to.
      auto otherRun = NewPluginsConfigFromPersistor(
          std::make_shared<configuration::DiskPersistor>(home.Sub("plugins/config.json")), [](const errs::Error&) {},
          std::make_shared<tableCommander>());
      ASSERT_TRUE(c.other == Meanwhile::Reinstalled ? otherRun->SetPlugin({.Name = "fresh", .Version = {7, 0, 0}})
                                                    : otherRun->RemovePlugin({"fresh"}));
    }
    c.change(*store);

    auto onFile = jsonrec::Parse(readFile(home.Sub("plugins/config.json")));
    ASSERT_TRUE(onFile);
    const auto entries = onFile->value("Plugins", jsonrec::Json::object());
    ASSERT_EQ(entries.contains("fresh"), c.wantFreshMajor != 0);
    if (c.wantFreshMajor == 0) continue;
    const auto& fresh = entries.at("fresh");
    EXPECT_EQ(fresh.value("Version", jsonrec::Json::object()).value("Major", 0), c.wantFreshMajor);
    if (c.other == Meanwhile::Nothing) {  // normalised
      EXPECT_NE(jsonrec::Dump(fresh.value("Commands", jsonrec::Json())).find(R"("Aliases":["ll"])"), std::string::npos);
    }
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(refreshFixture, AnUndecodableDocumentIsRebuiltFromThePluginFolders) {
  // This is not valid JSON, so nothing in it can be used and the folders are the only source left.
  writeDocument("{\"Plugins\": [oops");
  executable("good", R"({"Name":"good","Version":{"Major":2}})");
  // This plug-in answers with a name that is not its folder's, so it must not be taken in.
  executable("other", R"({"Name":"someone-else"})");
  std::filesystem::create_directories(home.Sub("plugins/empty"));
  std::filesystem::create_directories(home.Sub("plugins/.cache"));
  // The link leads to a plug-in that is already there; following it could list "good" a second
  // time.
  std::filesystem::create_symlink(home.Sub("plugins/good"), home.Sub("plugins/linked"));
  auto plugins = refreshing()->Plugins();
  ASSERT_EQ(plugins.size(), 1u);
  EXPECT_EQ(plugins[0].Name, "good");
  EXPECT_EQ(plugins[0].Version.Major, 2);
  // One start is enough: the answer used for the rebuild is not asked for again in the same load.
  EXPECT_EQ(std::count(commander->ran.begin(), commander->ran.end(), home.Sub("plugins/good/good")), 1);
  // Unlike a mere refresh, a rebuild is saved at once, without waiting for a change.
  const std::string saved = readFile(home.Sub("plugins/config.json"));
  EXPECT_NE(saved.find("\"good\""), std::string::npos);
  EXPECT_EQ(saved.find("someone-else"), std::string::npos);
}

}  // namespace
}  // namespace plugins_config
