// Counting block and file volumes per datacenter.
#include "plugins/dravine/commands/block/volume_count.hpp"

#include <map>

#include "infra/datatypes/records/location.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::block {

errs::Result<> RunVolumeCount(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                              const cliapp::Context& ctx) {
  auto volumes = storage.ListVolumes(KindName(kind), ctx.String("datacenter"), "", "", 0);
  if (!volumes) {
    return errs::Fail(frame::Failure("Failed to list volumes on your account.\n", {}, volumes.error()));
  }
  std::map<std::string, std::int64_t> counts;
  for (const auto& volume : *volumes) {
    if (volume.serviceResource && volume.serviceResource->datacenter && volume.serviceResource->datacenter->name) {
      ++counts[*volume.serviceResource->datacenter->name];
    }
  }
  auto table = ui.Table({i18n::T("Data center"), i18n::T("count")});
  for (const auto& [name, count] : counts) table->Add({name, std::to_string(count)});
  table->Print();
  return {};
}

}  // namespace dravine::block
