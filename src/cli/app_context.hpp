// The registry's view of the application framework's context, handed to a core command's Run.
#pragma once

#include "cliapp/app.hpp"
#include "command_registry/context.hpp"

namespace cli {

class AppContext final : public command_registry::Context {
 public:
  /// `context` must outlive this view.
  explicit AppContext(cliapp::Context& context) : context_(&context) {}

  bool IsSet(std::string_view name) const override { return context_->IsSet(name); }
  std::string String(std::string_view name) const override { return context_->String(name); }
  int64_t Int(std::string_view name) const override { return context_->Int(name); }
  bool Bool(std::string_view name) const override { return context_->Bool(name); }
  std::vector<std::string> StringSlice(std::string_view name) const override { return context_->StringSlice(name); }
  std::vector<std::string> Args() const override { return context_->Args(); }
  std::string CommandName() const override { return context_->Command().Name; }
  std::string CommandFullName() const override { return context_->Command().FullName(); }
  /// Every option of the running command as declared, the framework's help option included.
  std::vector<std::string> CommandFlagNames() const override;
  std::string AppName() const override { return context_->App().Name; }
  /// The arguments of the enclosing context: the command's name and every word after it.
  std::vector<std::string> ParentArgs() const override;

  cliapp::Context& Framework() const { return *context_; }

 private:
  cliapp::Context* context_;
};

}  // namespace cli
