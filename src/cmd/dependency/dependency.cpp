// The silenceable UI wrapper and the dependency wrapper of the command tree.
#include "cmd/dependency/dependency.hpp"

#include "helpers/uihelpers/uihelpers.hpp"

namespace cmd::dependency {
namespace {

class uiWrapper final : public UI {
 public:
  explicit uiWrapper(terminal::UI& ui) : ui_(&ui) {}

  errs::Result<std::string> Ask(std::string_view format, const text::List& args) override {
    return ui_->Ask(format, args);
  }
  errs::Result<std::string> AskForPassword(std::string_view format, const text::List& args) override {
    return ui_->AskForPassword(format, args);
  }
  terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                 std::optional<terminal::PromptOptions> options) override {
    return ui_->ChoicesPrompt(std::move(message), std::move(choices), options);
  }
  errs::Result<bool> Confirm(std::string_view format, const text::List& args) override {
    return ui_->Confirm(format, args);
  }
  errs::Result<bool> ConfirmWithDefault(bool defaultBool, std::string_view format, const text::List& args) override {
    return ui_->ConfirmWithDefault(defaultBool, format, args);
  }
  void DisplayKeyValueTable(const std::vector<std::vector<std::string>>& rows) override {
    uihelpers::DisplayKeyValueTable(*ui_, rows);
  }
  void Failed(std::string_view message, const text::List& args) override { ui_->Failed(message, args); }
  void Ok() override {
    if (!slient_) ui_->Ok();
  }
  terminal::Prompt Prompt(std::string message, std::optional<terminal::PromptOptions> options) override {
    return ui_->Prompt(std::move(message), options);
  }
  void Say(std::string_view message, const text::List& args) override {
    if (!slient_) ui_->Say(message, args);
  }
  errs::Result<int> SelectOne(const std::vector<std::string>& choices, std::string_view format,
                              const text::List& args) override {
    return ui_->SelectOne(choices, format, args);
  }
  void SetSlient(bool slient) override { slient_ = slient; }
  bool Slient() const override { return slient_; }
  std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) override {
    return ui_->Table(std::move(headers));
  }
  void Warn(std::string_view format, const text::List& args) override {
    if (!slient_) ui_->Warn(format, args);
  }
  std::ostream& Writer() override { return ui_->Writer(); }

 private:
  terminal::UI* ui_;
  bool slient_ = false;
};

class dependencyWrapper final : public Dependency {
 public:
  explicit dependencyWrapper(std::shared_ptr<WrappedDependency> wrapped)
      : wrapped_(std::move(wrapped)), ui_(NewUIWrapper(wrapped_->UI())) {}

  builtin_plugins::PluginList BuiltinPlugins() const override { return wrapped_->BuiltinPlugins(); }
  std::shared_ptr<core_config::Repository> CoreConfig() const override { return wrapped_->CoreConfig(); }
  std::shared_ptr<plugins_config::PluginsConfig> PluginsConfig() const override { return wrapped_->PluginsConfig(); }
  std::shared_ptr<rest::Client> RESTClient() const override { return wrapped_->RESTClient(); }
  std::shared_ptr<api::RepositoryLocator> RepositoryLocator() const override { return wrapped_->RepositoryLocator(); }
  dependency::UI& UI() const override { return *ui_; }

 private:
  std::shared_ptr<WrappedDependency> wrapped_;
  std::unique_ptr<dependency::UI> ui_;
};

}  // namespace

WrappedDependency::~WrappedDependency() = default;
Dependency::~Dependency() = default;

std::unique_ptr<UI> NewUIWrapper(terminal::UI& ui) { return std::make_unique<uiWrapper>(ui); }

std::shared_ptr<Dependency> WrapDependency(std::shared_ptr<WrappedDependency> wrapped) {
  return std::make_shared<dependencyWrapper>(std::move(wrapped));
}

}  // namespace cmd::dependency
