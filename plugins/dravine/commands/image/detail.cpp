// `dv image detail`: one image as Name/Value rows, with the disk space and the datacenters of its
// copies.
#include "plugins/dravine/commands/image/commands.hpp"

#include <limits>
#include <string>
#include <vector>

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::image {
namespace {

/// The byte count without its fraction; a value beyond the signed 64-bit range, or not a number, is 0.
std::int64_t wholeBytes(datatypes::Float64 bytes) {
  constexpr datatypes::Float64 kLimit = 9223372036854775807.0;
  if (!(bytes > -kLimit && bytes < kLimit)) return 0;
  return static_cast<std::int64_t>(bytes);
}

}  // namespace

errs::Result<std::int64_t> ImageIDArg(const cliapp::Context& ctx) {
  if (auto counted = frame::RequireArgs(ctx, 1); !counted) return errs::Fail(counted.error());
  return frame::ParseID(ctx.Args()[0], "Incorrect Usage: The image ID has to be a positive integer.");
}

errs::Result<> DetailCommand::Run(cliapp::Context& ctx) const {
  auto id = ImageIDArg(ctx);
  if (!id) return errs::Fail(id.error());
  auto found = ImageManager->GetImage(*id);
  if (!found) {
    return errs::Fail(frame::Failure("Failed to get image: {{.ImageID}}.\n", frame::IDValues("ImageID", *id),
                                     found.error()));
  }
  const auto& image = *found;

  std::int64_t diskSpace = 0;
  std::vector<std::string> datacenters;
  if (image.children) {
    for (const auto& child : *image.children) {
      if (child.blockDevicesDiskSpaceTotal &&
          __builtin_add_overflow(diskSpace, wholeBytes(*child.blockDevicesDiskSpaceTotal), &diskSpace)) {
        diskSpace = std::numeric_limits<std::int64_t>::max();  // the sum saturates
      }
      if (child.datacenter && child.datacenter->name) {
        datacenters = utils::MergeAndSortSlice(datacenters, {*child.datacenter->name});
      }
    }
  }

  auto table = UI->Table({i18n::T("Name"), i18n::T("Value")});
  auto row = [&](const char* label, std::string value) { table->Add({i18n::T(label), std::move(value)}); };
  row("ID", utils::FormatIntPointer(image.id));
  row("global_identifier", utils::FormatStringPointer(image.globalIdentifier));
  row("name", utils::FormatStringPointer(image.name));
  row("status", image.status ? utils::FormatStringPointer(image.status->name) : "-");
  row("active_transaction", image.transaction && image.transaction->transactionStatus
                                ? utils::FormatStringPointer(image.transaction->transactionStatus->name)
                                : "-");
  row("account", utils::FormatIntPointer(image.accountId));
  row("visibility", image.publicFlag && *image.publicFlag == 1 ? i18n::T("Public") : i18n::T("Private"));
  row("type", image.imageType ? utils::FormatStringPointer(image.imageType->name) : "-");
  row("flex", utils::FormatBoolPointer(image.flexImageFlag));
  row("note", utils::FormatStringPointer(image.note));
  row("created", utils::FormatDVTimePointer(image.createDate));
  row("disk_space", utils::B2GB(diskSpace));
  row("datacenter", utils::StringSliceToString(datacenters));
  table->Print();
  return {};
}

}  // namespace dravine::image
