// Cloud Foundry tool wrappers described by constant tables.
#include "commands/wrapper_table.hpp"

#include "i18n/i18n.hpp"

namespace commands {
namespace {

class tableWrapper final : public CFWrapperCommand {
 public:
  tableWrapper(std::string_view ns, const WrapperMember& member) : ns_(ns), member_(&member) {}

  command_registry::CommandMetadata GetMetadata() const override {
    std::vector<command_registry::Flag> flags;
    for (const auto& f : member_->Flags) {
      flags.push_back(command_registry::FlagOf(f.Kind, std::string(f.Name), i18n::T(f.Usage)));
    }
    const std::string_view usage = member_->Usage;
    return command_registry::MetadataIn(
        std::string(ns_), std::string(member_->Word), i18n::T(member_->Description),
        usage.empty() ? std::string() : (member_->FixedUsage ? std::string(usage) : i18n::T(usage)), std::move(flags));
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
