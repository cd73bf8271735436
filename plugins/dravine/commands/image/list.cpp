// `dv image list`: the public images, then the account's private ones, with their visibility.
#include "plugins/dravine/commands/image/commands.hpp"

#include <string>
#include <vector>

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::image {

errs::Result<> ListCommand::Run(cliapp::Context& ctx) const {
  const bool onlyPublic = ctx.IsSet("public");
  const bool onlyPrivate = ctx.IsSet("private");
  if (onlyPublic && onlyPrivate) {
    return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: [--public] is not allowed with [--private]."), 1));
  }
  const std::string name = ctx.String("name");
  using Group = datatypes::Virtual_Guest_Block_Device_Template_Group;
  std::vector<Group> publicImages, privateImages;
  if (!onlyPrivate) {
    auto listed = ImageManager->ListPublicImages(name);
    if (!listed) return errs::Fail(frame::Failure("Failed to list public images.", text::Value(), listed.error()));
    publicImages = std::move(*listed);
  }
  if (!onlyPublic) {
    auto listed = ImageManager->ListPrivateImages(name);
    if (!listed) return errs::Fail(frame::Failure("Failed to list private images.", text::Value(), listed.error()));
    privateImages = std::move(*listed);
  }

  auto table = UI->Table(
      {i18n::T("id"), i18n::T("name"), i18n::T("type"), i18n::T("visibility"), i18n::T("account")});
  auto add = [&](const std::vector<Group>& images, const std::string& visibility) {
    for (const auto& image : images) {
      table->Add({utils::FormatIntPointer(image.id), utils::FormatStringPointer(image.name),
                  image.imageType ? utils::FormatStringPointer(image.imageType->name) : std::string(), visibility,
                  utils::FormatIntPointer(image.accountId)});
    }
  };
  add(publicImages, i18n::T("Public"));
  add(privateImages, i18n::T("Private"));
  table->Print();
  return {};
}

}  // namespace dravine::image
