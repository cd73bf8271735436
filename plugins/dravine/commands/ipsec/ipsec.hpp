// `dv ipsec`: IPsec tunnel contexts (list, detail, order, cancel, configuration push, settings) and
// their subnets and address translations.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/dravine/managers/ipsec.hpp"
#include "terminal/ui.hpp"

namespace dravine::ipsec {

/// The fields every `dv ipsec` command holds.
struct Command {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::IPSECManager> IPSECManager;
};

struct ListCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct DetailCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct OrderCommand : Command {
  std::shared_ptr<plugin::PluginContext> Context;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct CancelCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct ConfigCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct UpdateCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct AddSubnetCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct RemoveSubnetCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct AddTranslationCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct RemoveTranslationCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct UpdateTranslationCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// The sections `detail` adds for its include codes: the recognised codes in the fixed order
/// at, is, rs, sr, ss, each once; other codes are dropped. A code is taken whole ("at,is" is none).
std::vector<std::string> IncludedSections(const std::vector<std::string>& codes);
/// The object mask of `detail` for those sections.
std::string DetailMask(const std::vector<std::string>& sections);

/// A remote subnet's "ADDRESS/PREFIX": the text before the first "/" and the whole number after it
/// (up to a second "/"); nullopt without an address before "/" or when the prefix is not a whole number.
struct Network {
  std::string Address;
  std::int64_t Prefix = 0;
};
std::optional<Network> ParseNetwork(std::string_view text);

}  // namespace dravine::ipsec
