// The command tree's dependency wrapper and its silenceable UI.
#include <gtest/gtest.h>

#include <sstream>

#include "cmd/dependency/dependency.hpp"
#include "support/scoped_env.hpp"

namespace cmd::dependency {
namespace {

class fakeWrapped : public WrappedDependency {
 public:
  explicit fakeWrapped(terminal::UI& ui) : ui_(&ui) {}
  builtin_plugins::PluginList BuiltinPlugins() const override { return {}; }
  std::shared_ptr<core_config::Repository> CoreConfig() const override { return nullptr; }
  std::shared_ptr<plugins_config::PluginsConfig> PluginsConfig() const override { return nullptr; }
  std::shared_ptr<rest::Client> RESTClient() const override { return nullptr; }
  std::shared_ptr<api::RepositoryLocator> RepositoryLocator() const override { return nullptr; }
  terminal::UI& UI() const override { return *ui_; }

 private:
  terminal::UI* ui_;
};

TEST(DependencyUITest, SilenceKeepsFailuresAndTablesAndHoldsForTheRun) {
  std::stringstream in, out, err;
  auto terminalUI = terminal::NewUI(in, out, err);
  auto dep = WrapDependency(std::make_shared<fakeWrapped>(*terminalUI));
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
  dep->UI().Say("said");
  EXPECT_NE(out.str().find("said"), std::string::npos);
}

TEST(DependencyUITest, AnEmptyKeyValueTablePrintsNothing) {
  std::stringstream in, out, err;
  auto terminalUI = terminal::NewUI(in, out, err);
  auto ui = NewUIWrapper(*terminalUI);
  ui->DisplayKeyValueTable({});
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace cmd::dependency
