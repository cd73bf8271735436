// Image templates.
#include "plugins/dravine/managers/image.hpp"

#include "infra/filter/filter.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/frame.hpp"

namespace managers {

using Group = datatypes::Virtual_Guest_Block_Device_Template_Group;

ImageManager::~ImageManager() = default;

errs::Result<> imageManager::DeleteImage(std::int64_t id) { return Dropped(ImageService.Id(id).DeleteObject()); }

std::pair<std::vector<bool>, std::vector<std::string>> imageManager::EditImage(std::int64_t id, const std::string& name,
                                                                               const std::string& note,
                                                                               const std::string& tag) {
  std::pair<std::vector<bool>, std::vector<std::string>> out;
  const text::Map values{{"ID", id}};
  auto record = [&](bool ok, const char* message, const std::string& cause = "") {
    out.first.push_back(ok);
    out.second.push_back(cause.empty() ? dravine::i18n::T(message, values)
                                       : cause + "\n" + dravine::i18n::T(message, values));
  };
  const auto image = ImageService.Id(id);
  if (!name.empty() || !note.empty()) {
    Group change;
    if (!name.empty()) change.name = name;
    if (!note.empty()) change.note = note;
    auto edited = image.EditObject(change);
    if (!edited) {
      record(false, "Failed to update the image {{.ID}}.", edited.error().Text());
    } else {
      if (!name.empty()) record(true, "The name of the image {{.ID}} is updated.");
      if (!note.empty()) record(true, "The note of the image {{.ID}} is updated.");
    }
  }
  if (!tag.empty()) {
    auto tagged = image.SetTags(tag);
    if (!tagged) {
      record(false, "Failed to update the tag of the image {{.ID}}.", tagged.error().Text());
    } else {
      record(true, "The tag of the image {{.ID}} is updated.");
    }
  }
  return out;
}

errs::Result<Group> imageManager::GetImage(std::int64_t id) { return ImageService.Id(id).Mask(kImageDetailMask).GetObject(); }

errs::Result<std::vector<Group>> imageManager::ListPrivateImages(const std::string& name) {
  const auto handle = AccountService.Mask(kImageListMask);
  if (!name.empty()) {
    return handle.Filter(filter::Build({filter::Path("privateBlockDeviceTemplateGroups.name").Eq(name)}))
        .GetPrivateBlockDeviceTemplateGroups();
  }
  return ReadAllPages<Group>(handle, [](const services::Account& page) { return page.GetPrivateBlockDeviceTemplateGroups(); });
}

errs::Result<std::vector<Group>> imageManager::ListPublicImages(const std::string& name) {
  const auto handle = ImageService.Mask(kImageListMask);
  if (!name.empty()) return handle.Filter(filter::Build({filter::Path("name").Eq(name)})).GetPublicImages();
  return ReadAllPages<Group>(handle, [](const services::Virtual_Guest_Block_Device_Template_Group& page) {
    return page.GetPublicImages();
  });
}

std::shared_ptr<ImageManager> NewImageManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<imageManager>();
  manager->ImageService = services::GetVirtualGuestBlockDeviceTemplateGroupService(*sess);
  manager->AccountService = services::GetAccountService(*sess);
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
