// The volume options catalogue.
#include "plugins/dravine/commands/block/volume_options.hpp"

#include <array>

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

#ifndef TC_DV_STORAGE_DOCS_URL
#define TC_DV_STORAGE_DOCS_URL ""
#endif

namespace dravine::block {
namespace {

struct SizeOption {
  const char* size;
  const char* minIops;
  const char* maxIops;
  const char* snapshotSizes;
};

constexpr std::array<SizeOption, 11> kSizes = {{
    {"20", "100", "1000", "0,5,10,20"},
    {"40", "100", "2000", "0,5,10,20,40"},
    {"80", "100", "4000", "0,5,10,20,40,60,80"},
    {"100", "100", "6000", "0,5,10,20,40,60,80,100"},
    {"250", "100", "6000", "0,5,10,20,40,60,80,100,150,200,250"},
    {"500", "100", "6000 or 10000", "0,5,10,20,40,60,80,100,150,200,250,300,350,400,450,500"},
    {"1000", "100", "6000 or 20000", "0,5,10,20,40,60,80,100,150,200,250,300,350,400,450,500,600,700,1000"},
    {"2000-3000", "200", "6000 or 40000",
     "0,5,10,20,40,60,80,100,150,200,250,300,350,400,450,500,600,700,1000,2000"},
    {"4000-7000", "300", "6000 or 48000",
     "0,5,10,20,40,60,80,100,150,200,250,300,350,400,450,500,600,700,1000,2000,4000"},
    {"8000-9000", "500", "6000 or 48000",
     "0,5,10,20,40,60,80,100,150,200,250,300,350,400,450,500,600,700,1000,2000,4000"},
    {"10000-12000", "1000", "6000 or 48000",
     "0,5,10,20,40,60,80,100,150,200,250,300,350,400,450,500,600,700,1000,2000,4000"},
}};

std::string iopsTable() {
  std::vector<std::string> headers{i18n::T("Size (GB)")};
  std::vector<std::string> mins{i18n::T("Min IOPS")};
  std::vector<std::string> maxs{i18n::T("Max IOPS")};
  for (const auto& option : kSizes) {
    headers.emplace_back(option.size);
    mins.emplace_back(option.minIops);
    maxs.emplace_back(option.maxIops);
  }
  return NestedTable(std::move(headers), {mins, maxs});
}

std::string snapshotTable() {
  std::vector<std::vector<std::string>> rows;
  for (const auto& option : kSizes) rows.push_back({option.size, option.snapshotSizes});
  return NestedTable({i18n::T("Storage Size (GB)"), i18n::T("Available Snapshot Size (GB)")}, rows);
}

}  // namespace

std::vector<std::vector<std::string>> VolumeOptionsRows(Kind kind, const std::vector<std::string>& datacenters) {
  std::string sizes;
  for (const auto& option : kSizes) sizes += (sizes.empty() ? "" : ",") + std::string(option.size);
  std::vector<std::vector<std::string>> rows;
  rows.push_back({i18n::T("Storage Type"), "performance,endurance"});
  rows.push_back({i18n::T("Size (GB)"), sizes});
  if (kind == Kind::Block) rows.push_back({i18n::T("OS Type"), "HYPER_V,LINUX,VMWARE,WINDOWS_2008,WINDOWS_GPT,WINDOWS,XEN"});
  rows.push_back({i18n::T("IOPS"), iopsTable()});
  rows.push_back({i18n::T("Tier"), "0.25,2,4,10"});
  rows.push_back({i18n::T("Location"), utils::StringSliceToString(datacenters)});
  rows.push_back({i18n::T("Snapshot Size (GB)"), snapshotTable()});
  rows.push_back({i18n::T("Note:"),
                  i18n::T("IOPs limit above 6000 available in select data centers, refer to:") + TC_DV_STORAGE_DOCS_URL});
  return rows;
}

errs::Result<> RunVolumeOptions(Kind kind, terminal::UI& ui, managers::StorageManager& storage) {
  auto table = ui.Table({"name", "value"});
  auto datacenters = storage.GetAllDatacenters();
  if (!datacenters) {
    return errs::Fail(frame::Failure("Failed to get all datacenters.\n", {}, datacenters.error()));
  }
  for (const auto& row : VolumeOptionsRows(kind, *datacenters)) table->Add(row);
  table->Print();
  return {};
}

}  // namespace dravine::block
