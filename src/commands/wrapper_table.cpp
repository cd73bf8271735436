// Cloud Foundry tool wrappers described by constant tables.
#include "commands/wrapper_table.hpp"

#include "i18n/i18n.hpp"

namespace commands {
namespace {

class tableWrapper final : public CFWrapperCommand {
 public:
  tableWrapper(std::string_view ns, const WrapperMember& member) : ns_(ns), member_(&member) {}

  command_registry::CommandMetadata GetMetadata() const override {
    command_registry::CommandMetadata m;
    m.Namespace = std::string(ns_);
    m.Name = std::string(member_->Word);
    m.Description = i18n::T(member_->Description);
    if (!member_->Usage.empty()) {
      m.Usage = member_->FixedUsage ? std::string(member_->Usage) : i18n::T(member_->Usage);
    }
    for (const auto& f : member_->Flags) {
      command_registry::Flag flag;
      flag.Kind = f.Kind;
      flag.Name = std::string(f.Name);
      flag.Usage = i18n::T(f.Usage);
      m.Flags.push_back(std::move(flag));
    }
    return m;
  }

 private:
  std::string_view ns_;
  const WrapperMember* member_;
};

}  // namespace

std::shared_ptr<CFWrapperCommand> NewTableWrapper(std::string_view ns, const WrapperMember& member,
                                                  std::shared_ptr<core_config::ReadWriter> config,
                                                  std::shared_ptr<cf_executor::Interface> executor) {
  auto command = std::make_shared<tableWrapper>(ns, member);
  command->CFCommand = std::string(member.CFCommand);
  command->Executor = std::move(executor);
  const size_t lo = member.MinArgs, hi = member.MaxArgs;
  command->CheckUsage = lo == hi ? NArgEqual(lo) : CheckUsageFunc([lo, hi](command_registry::Context& context) {
    const size_t n = context.NArg();
    return n >= lo && n <= hi;
  });
  const Requirements needs = member.Needs;
  command->Before = [needs, config = std::move(config)](command_registry::Context&, cf_executor::InvokeOptions&) {
    return needs.Check(*config);
  };
  return command;
}

const WrapperMember* FindMember(std::span<const WrapperMember> members, std::string_view word) {
  for (const auto& m : members) {
    if (m.Word == word) return &m;
  }
  return nullptr;
}

}  // namespace commands
