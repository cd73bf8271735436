// `dv vs options`: data centres, flavours by class, cores, memory, operating systems, disks and port
// speeds that `dv vs create` accepts, as one Name/Value table.
#include <algorithm>
#include <map>

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::vs {
namespace {

using i18n::T;
using Option = datatypes::Container_Virtual_Guest_Configuration_Option;
using Options = datatypes::List<Option>;

constexpr const char* kFlavorClasses[] = {"B1", "BL1", "BL2", "C1", "M1"};

const std::vector<Option>& each(const Options& list) {
  static const std::vector<Option> none;
  return list ? *list : none;
}

const datatypes::Virtual_Guest* templateOf(const Option& option) { return option.template_.get(); }

std::optional<bool> dedicatedHostPrice(const Option& option) {
  if (!option.itemPrice) return std::nullopt;
  return option.itemPrice->dedicatedHostInstanceFlag;
}

std::vector<std::int64_t> sorted(std::vector<std::int64_t> numbers) {
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> CreateOptionRows(
    const datatypes::Container_Virtual_Guest_Configuration& options) {
  std::vector<std::pair<std::string, std::string>> rows;

  std::vector<std::string> datacenters;
  for (const auto& option : each(options.datacenters)) {
    const auto* t = templateOf(option);
    if (t && t->datacenter) datacenters.push_back(utils::FormatStringPointer(t->datacenter->name));
  }
  rows.emplace_back(T("datacenter"), utils::StringSliceToString(datacenters));

  const auto& classNames = managers::FlavorClassNames();
  for (const char* prefix : kFlavorClasses) {
    std::vector<std::string> keys;
    for (const auto& option : each(options.flavors)) {
      if (option.flavor && option.flavor->keyName && option.flavor->keyName->find(prefix) != std::string::npos) {
        keys.push_back(*option.flavor->keyName);
      }
    }
    const auto name = classNames.find(prefix);
    rows.emplace_back(
        T("flavors ({{.Flavor}})", text::Map{{"Flavor", name != classNames.end() ? name->second : prefix}}),
        utils::StringSliceToString(keys));
  }

  std::vector<std::int64_t> standard, dedicated, onHost;
  for (const auto& option : each(options.processors)) {
    const auto* t = templateOf(option);
    if (!t || !t->startCpus) continue;
    if (t->dedicatedAccountHostOnlyFlag.value_or(false)) {
      dedicated.push_back(*t->startCpus);
    } else if (t->dedicatedHost) {
      onHost.push_back(*t->startCpus);
    } else if (!t->dedicatedAccountHostOnlyFlag) {
      standard.push_back(*t->startCpus);
    }
  }
  rows.emplace_back(T("cpu (standard)"), utils::IntSliceToString(sorted(standard)));
  rows.emplace_back(T("cpu (dedicated)"), utils::IntSliceToString(sorted(dedicated)));
  rows.emplace_back(T("cpu (dedicated host)"), utils::IntSliceToString(sorted(onHost)));

  // A memory option without a price is a plain one.
  std::vector<std::int64_t> memory, memoryOnHost;
  for (const auto& option : each(options.memory)) {
    const auto* t = templateOf(option);
    if (!t || !t->maxMemory) continue;
    (dedicatedHostPrice(option).value_or(false) ? memoryOnHost : memory).push_back(*t->maxMemory);
  }
  rows.emplace_back(T("memory"), utils::IntSliceToString(sorted(memory)));
  rows.emplace_back(T("memory (dedicated host)"), utils::IntSliceToString(sorted(memoryOnHost)));

  std::map<std::string, std::vector<std::string>> systems;  // group key in byte order
  for (const auto& option : each(options.operatingSystems)) {
    const auto* t = templateOf(option);
    if (!t || !t->operatingSystemReferenceCode) continue;
    const std::string& code = *t->operatingSystemReferenceCode;
    systems[code.substr(0, code.find('_'))].push_back(code);
  }
  for (auto& [group, codes] : systems) {
    std::sort(codes.begin(), codes.end());
    rows.emplace_back(T("os ({{.OS}})", text::Map{{"OS", group}}), utils::StringSliceToString(codes));
  }

  // Disk rows: SAN labels, then local, then local on a dedicated host, each group by label.
  std::map<std::string, std::vector<std::int64_t>> disks[3];
  for (const auto& option : each(options.blockDevices)) {
    const auto* t = templateOf(option);
    const auto onDedicatedHost = dedicatedHostPrice(option);
    if (!t || !t->localDiskFlag || !onDedicatedHost || !t->blockDevices || t->blockDevices->empty()) continue;
    const auto& device = t->blockDevices->front();
    if (!device.device || !device.diskImage || !device.diskImage->capacity) continue;
    int group = 0;
    std::string label;
    if (!*t->localDiskFlag) {
      label = "san disk (" + *device.device + ")";
    } else if (!*onDedicatedHost) {
      group = 1;
      label = "local disk (" + *device.device + ")";
    } else {
      group = 2;
      label = "local (dedicated host) disk (" + *device.device + ")";
    }
    disks[group][label].push_back(*device.diskImage->capacity);
  }
  for (const auto& group : disks) {
    for (const auto& [label, sizes] : group) rows.emplace_back(label, utils::IntSliceToString(sizes));
  }

  std::vector<std::int64_t> speeds, speedsOnHost;
  for (const auto& option : each(options.networkComponents)) {
    const auto* t = templateOf(option);
    if (!t || !option.itemPrice || !t->networkComponents || t->networkComponents->empty()) continue;
    const auto& speed = t->networkComponents->front().maxSpeed;
    if (!speed) continue;
    auto& list = option.itemPrice->dedicatedHostInstanceFlag.value_or(false) ? speedsOnHost : speeds;
    if (std::find(list.begin(), list.end(), *speed) == list.end()) list.push_back(*speed);
  }
  rows.emplace_back(T("nic"), utils::IntSliceToString(sorted(speeds)));
  rows.emplace_back(T("nic (dedicated host)"), utils::IntSliceToString(sorted(speedsOnHost)));
  return rows;
}

errs::Result<> CreateOptionsCommand::Run(cliapp::Context&) const {
  auto options = VirtualServerManager->GetCreateOptions();
  if (!options) {
    return errs::Fail(frame::Failure("Failed to get virtual server creation options.\n", {}, options.error()));
  }
  auto table = UI->Table({T("Name"), T("Value")});
  for (const auto& [name, value] : CreateOptionRows(*options)) table->Add({name, value});
  table->Print();
  return {};
}

}  // namespace dravine::vs
