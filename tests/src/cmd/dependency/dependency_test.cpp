// The command tree's dependency wrapper and its silenceable UI.
#include <gtest/gtest.h>

#include <sstream>

#include "cmd/dependency/dependency.hpp"
#include "support/scoped_env.hpp"
#include "support/wrapped_dependency.hpp"

namespace cmd::dependency {
namespace {

// Silence drops messages, OK and warnings, but keeps failures, tables and whatever is written
// directly to Writer(), so a command can still emit its JSON.
TEST(DependencyUITest, SilenceKeepsFailuresAndTablesAndHoldsForTheRun) {
  std::stringstream in, out, err;
  auto terminalUI = terminal::NewUI(in, out, err);
  auto dep = WrapDependency(std::make_shared<test_support::WrappedDependency>(*terminalUI, nullptr));
  // The same UI object has to come back on every call, or silence set through one call would be
  // lost on the next.
  ASSERT_EQ(&dep->UI(), &dep->UI());

  dep->UI().SetSlient(true);
  EXPECT_TRUE(dep->UI().Slient());
  dep->UI().Say("said");
  dep->UI().Ok();
  dep->UI().Warn("warned");
  dep->UI().Failed("failed");
  dep->UI().DisplayKeyValueTable({{"Name", "value"}});
  dep->UI().Writer() << "{}\n";
  EXPECT_EQ(out.str().find("said"), std::string::npos);
  EXPECT_EQ(out.str().find("OK"), std::string::npos);
  EXPECT_EQ(out.str().find("warned"), std::string::npos);
  EXPECT_NE(out.str().find("Name"), std::string::npos);
  EXPECT_NE(out.str().find("{}"), std::string::npos);
  EXPECT_NE(err.str().find("failed"), std::string::npos);

  dep->UI().SetSlient(false);
  // The earlier "said" was shown to be absent, so finding it now proves that output resumed.
  dep->UI().Say("said");
  EXPECT_NE(out.str().find("said"), std::string::npos);
}

// Not even a blank line may appear, which is why the whole output is compared.
TEST(DependencyUITest, AnEmptyKeyValueTablePrintsNothing) {
  std::stringstream in, out, err;
  auto terminalUI = terminal::NewUI(in, out, err);
  auto ui = NewUIWrapper(*terminalUI);
  ui->DisplayKeyValueTable({});
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace cmd::dependency
