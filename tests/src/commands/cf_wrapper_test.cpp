// Tests of the Cloud Foundry wrapper and deprecated commands, the shared option and the endpoint patterns.
#include "commands/cf_wrapper.hpp"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include "errors/errors.hpp"
#include "src/commands/fake_context.hpp"

namespace {

using commands_test::FakeContext;
using Words = std::vector<std::string>;

// A fake executor records the words and the silent setting that a wrapper command hands over, so
// the tests can check what would reach Cloud Foundry without running it. A wrapper checks usage
// first, then runs its Before hook, and calls the executor only if both pass. A second fake stands
// in for a replaced command, to show how a deprecated name borrows its metadata and its run. The
// remaining tests cover the shared output option and the endpoint patterns.
class FakeExecutor : public cf_executor::Interface {
 public:
  std::vector<std::pair<Words, bool>> calls;  // arguments, Silent
  // When set, each call returns this error, but is still recorded first.
  std::optional<errs::Error> fail;
  // Goes through the other overload with default options, so calls made either way land in the
  // same list.
  errs::Result<> Invoke(const Words& args) override { return InvokeWithOptions(args, {}); }
  errs::Result<> InvokeWithOptions(const Words& args, const cf_executor::InvokeOptions& options) override {
    calls.emplace_back(args, options.Silent);
    if (fail) return errs::Fail(*fail);
    return {};
  }
};

// Usage check and hook may be left null, in which case the command runs without that step. The
// executor is shared with the test, which reads its calls afterwards.
std::shared_ptr<commands::CFWrapperCommand> wrapper(std::shared_ptr<FakeExecutor> executor, std::string cfCommand,
                                                    commands::CheckUsageFunc usage = nullptr,
                                                    commands::BeforeFunc before = nullptr) {
  auto cmd = std::make_shared<commands::CFWrapperCommand>();
  cmd->Metadata.Name = "x";
  cmd->CFCommand = std::move(cfCommand);
  cmd->Executor = std::move(executor);
  cmd->CheckUsage = std::move(usage);
  cmd->Before = std::move(before);
  return cmd;
}

// Takes the positional arguments apart from the words as typed, because the usage check looks at
// the former and the executor gets the latter.
FakeContext context(Words args, Words parentArgs) {
  FakeContext c;
  c.args = std::move(args);
  c.parentArgs = std::move(parentArgs);
  return c;
}

TEST(CFWrapperCommand, PassesTypedWordsAfterItsName) {
  auto executor = std::make_shared<FakeExecutor>();
  auto rename = wrapper(executor, "rename", commands::NArgEqual(2));
  auto ctx = context({"old", "new"}, {"rename", "old", "new"});
  ASSERT_TRUE(rename->Run(ctx));

  auto scale = wrapper(executor, "scale", commands::NArgEqual(1));
  // There is one positional argument but four typed words. The check for exactly one passes, and
  // the option with its value must still reach the executor in its typed place.
  ctx = context({"myapp"}, {"scale", "-i", "3", "myapp"});
  ASSERT_TRUE(scale->Run(ctx));

  auto help = wrapper(executor, "help");
  ctx = context({"push"}, {"help", "push", "-a"});
  ASSERT_TRUE(help->Run(ctx));

  ASSERT_EQ(executor->calls.size(), 3u);
  EXPECT_EQ(executor->calls[0].first, (Words{"rename", "old", "new"}));
  EXPECT_EQ(executor->calls[1].first, (Words{"scale", "-i", "3", "myapp"}));
  EXPECT_EQ(executor->calls[2].first, (Words{"help", "push", "-a"}));
  // Without a hook the call is not silent.
  EXPECT_FALSE(executor->calls[0].second);
}

// Three arguments where two are required: the usage error must come back before the hook and the
// executor get a turn.
TEST(CFWrapperCommand, WrongUsageStopsBeforeAnythingElse) {
  auto executor = std::make_shared<FakeExecutor>();
  bool beforeRan = false;
  auto rename =
      wrapper(executor, "rename", commands::NArgEqual(2), [&](command_registry::Context&, cf_executor::InvokeOptions&) {
        beforeRan = true;
        return errs::Result<>();
      });
  auto ctx = context({"a", "b", "c"}, {"rename", "a", "b", "c"});
  auto result = rename->Run(ctx);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error() == errors::ErrInvalidUsage());
  EXPECT_FALSE(beforeRan);
  EXPECT_TRUE(executor->calls.empty());
}

TEST(CFWrapperCommand, BeforeCanFailOrSilence) {
  auto executor = std::make_shared<FakeExecutor>();
  errs::Error unmet = errs::New("No space targeted.");
  auto failing = wrapper(executor, "apps", nullptr, [&](command_registry::Context&, cf_executor::InvokeOptions&) {
    return errs::Result<>(errs::Fail(unmet));
  });
  auto ctx = context({}, {"apps"});
  auto result = failing->Run(ctx);
  ASSERT_FALSE(result);
  // The hook's error is returned as it is, not wrapped or replaced.
  EXPECT_TRUE(result.error() == unmet);
  EXPECT_TRUE(executor->calls.empty());

  // The hook gets the options by reference, so what it sets is what the executor is called with.
  auto silent = wrapper(executor, "apps", nullptr, [](command_registry::Context&, cf_executor::InvokeOptions& o) {
    o.Silent = true;
    return errs::Result<>();
  });
  ASSERT_TRUE(silent->Run(ctx));
  // A count of one also proves that the failing command above, which shares this executor, added
  // no call.
  ASSERT_EQ(executor->calls.size(), 1u);
  EXPECT_TRUE(executor->calls[0].second);

  // Set only now, because from here on each call on this executor fails.
  executor->fail = errors::NewExitError(3, "");
  auto plain = wrapper(executor, "apps");
  result = plain->Run(ctx);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error() == *executor->fail);
}

// An option such as --guid appears among the typed words but not among the positional arguments,
// so it doesn't count towards the number.
TEST(NArgEqual, CountsPositionalArgumentsOnly) {
  auto none = commands::NArgEqual(0);
  auto withOption = context({}, {"apps", "--guid"});
  auto withArg = context({"x"}, {"apps", "x"});
  EXPECT_TRUE(none(withOption));
  EXPECT_FALSE(none(withArg));
  EXPECT_TRUE(commands::NArgEqual(1)(withArg));
}

// Returns whatever metadata the test has set and counts its runs, so a test can tell whether a
// call was passed on.
class FakeCommand : public command_registry::Command {
 public:
  command_registry::CommandMetadata metadata;
  int runs = 0;
  command_registry::CommandMetadata GetMetadata() const override { return metadata; }
  errs::Result<> Run(command_registry::Context&) override {
    ++runs;
    return {};
  }
};

// The deprecated command takes its metadata from the replacement, then puts in its own namespace
// and name, hides itself and drops aliases and plugin. Running it runs the replacement.
TEST(DeprecatedCommand, StandsForItsReplacementUnderTheOldName) {
  auto routeMap = std::make_shared<FakeCommand>();
  routeMap->metadata.Namespace = "app";
  routeMap->metadata.Name = "route-map";
  routeMap->metadata.Aliases = {"rm"};
  routeMap->metadata.Description = "Map a route (see app route-map)";
  // Names the command twice, so that the check on Usage fails if only the first mention is
  // rewritten.
  routeMap->metadata.Usage = "${COMMAND_NAME} app route-map APP DOMAIN\n   ${COMMAND_NAME} app route-map x";
  routeMap->metadata.Flags = {command_registry::StringFlag("n", "Hostname")};
  // Gives the replacement a plugin, without which the null check on the deprecated command's
  // metadata would prove nothing.
  routeMap->metadata.Plugin = std::make_shared<command_registry::Plugin>();

  commands::DeprecatedCommand old;
  old.Namespace = "network";
  old.Name = "route-map";
  old.ReplacedBy = routeMap;
  command_registry::CommandMetadata m = old.GetMetadata();
  EXPECT_EQ(m.Name, "route-map");
  EXPECT_TRUE(m.Aliases.empty());
  EXPECT_EQ(m.Namespace, "network");
  EXPECT_TRUE(m.Hidden);
  EXPECT_EQ(m.Plugin, nullptr);
  EXPECT_EQ(m.Flags, routeMap->metadata.Flags);
  EXPECT_EQ(m.Description, "Map a route (see network route-map)");
  EXPECT_EQ(m.Usage, "${COMMAND_NAME} network route-map APP DOMAIN\n   ${COMMAND_NAME} network route-map x");

  auto ctx = context({}, {"route-map"});
  ASSERT_TRUE(old.Run(ctx));
  EXPECT_EQ(routeMap->runs, 1);

  // A replacement without a namespace is mentioned by its bare name, so regions becomes network
  // regions in both texts.
  auto regions = std::make_shared<FakeCommand>();
  regions->metadata.Name = "regions";
  regions->metadata.Description = "List all the regions";
  regions->metadata.Usage = "${COMMAND_NAME} regions";
  commands::DeprecatedCommand oldRegions;
  oldRegions.Namespace = "network";
  oldRegions.Name = "regions";
  oldRegions.ReplacedBy = regions;
  EXPECT_EQ(oldRegions.GetMetadata().Usage, "${COMMAND_NAME} network regions");
  EXPECT_EQ(oldRegions.GetMetadata().Description, "List all the network regions");
}

TEST(OutputFlag, IsTheSharedStringOption) {
  const command_registry::Flag& flag = commands::OutputFlag();
  EXPECT_EQ(flag.Kind, command_registry::FlagKind::String);
  EXPECT_EQ(flag.Name, "output");
  EXPECT_EQ(flag.Usage, "Specify output format, only JSON is supported now.");
  // Comparing addresses shows that repeated calls return one and the same object, not equal
  // copies.
  EXPECT_EQ(&flag, &commands::OutputFlag());
}

TEST(CFEndpointPatterns, MatchWholeEndpointsAndCaptureTheRegion) {
  // An empty region means that a pattern matched but the endpoint names no region, which differs
  // from no match at all. The stage1 row must capture ng, and the last row shows that the staging
  // list refuses a public endpoint.
  struct Case {
    const char* endpoint;
    bool staging;
    std::optional<std::string> region;  // nullopt: no pattern of the list matches
  } cases[] = {
      {"https://api.eu-gb.veltric.net", false, "eu-gb"},
      {"api.veltric.net", false, ""},
      {"http://zido.ng.veltric.net", false, "ng"},
      {"https://api.us-south.cf.cloud.talvane.com", false, "us-south"},
      {"zido.cf.cloud.talvane.com", false, ""},
      {"https://api.us-south.cf.cloud.talvane.com/v2", false, std::nullopt},
      {"ftp://api.ng.veltric.net", false, std::nullopt},
      {"https://api.us1.veltric.net", false, std::nullopt},
      {"https://api.eu-gb.example.net", false, std::nullopt},
      {"https://api.stage1.ng.veltric.net", true, "ng"},
      {"https://api.us-south.cf.test.cloud.talvane.com", true, "us-south"},
      {"https://api.us-south.cf.cloud.talvane.com", true, std::nullopt},
  };
  // Tries the patterns in list order and keeps the region of the first that matches.
  for (const auto& c : cases) {
    const auto& patterns = c.staging ? commands::stagingCFEndpointPatterns() : commands::publicCFEndpointPatterns();
    ASSERT_EQ(patterns.size(), 2u);
    std::optional<std::string> found;
    for (const re2::RE2* p : patterns) {
      ASSERT_TRUE(p->ok()) << p->pattern();
      std::string region;
      // FullMatch must cover the whole endpoint, which is why a trailing /v2 is refused.
      if (re2::RE2::FullMatch(c.endpoint, *p, &region)) {
        found = region;
        break;
      }
    }
    EXPECT_EQ(found, c.region) << c.endpoint;
  }
}

}  // namespace
