// Image templates: private and public listings, reads, edits and deletion.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/virtual.hpp"
#include "infra/services/account.hpp"
#include "infra/services/virtual.hpp"
#include "infra/session/session.hpp"

namespace managers {

inline constexpr const char* kImageDetailMask =
    "id,globalIdentifier,name,datacenter.name,status.name,transaction.transactionStatus.name,accountId,publicFlag,"
    "imageType,flexImageFlag,note,createDate,blockDevicesDiskSpaceTotal,children[blockDevicesDiskSpaceTotal,"
    "datacenter.name]";
inline constexpr const char* kImageListMask = "id, name, imageType, accountId";

class ImageManager {
 public:
  virtual ~ImageManager();
  virtual errs::Result<> DeleteImage(std::int64_t id) = 0;
  /// One flag and one message per change attempted.
  virtual std::pair<std::vector<bool>, std::vector<std::string>> EditImage(std::int64_t id, const std::string& name,
                                                                           const std::string& note,
                                                                           const std::string& tag) = 0;
  virtual errs::Result<datatypes::Virtual_Guest_Block_Device_Template_Group> GetImage(std::int64_t id) = 0;
  /// With a name one filtered call; without, the whole list page by page.
  virtual errs::Result<std::vector<datatypes::Virtual_Guest_Block_Device_Template_Group>> ListPrivateImages(
      const std::string& name) = 0;
  virtual errs::Result<std::vector<datatypes::Virtual_Guest_Block_Device_Template_Group>> ListPublicImages(
      const std::string& name) = 0;
};

struct imageManager final : ImageManager {
  std::shared_ptr<session::Session> Session;  // keeps the handles' session alive
  services::Virtual_Guest_Block_Device_Template_Group ImageService;
  services::Account AccountService;

  errs::Result<> DeleteImage(std::int64_t id) override;
  std::pair<std::vector<bool>, std::vector<std::string>> EditImage(std::int64_t id, const std::string& name,
                                                                   const std::string& note,
                                                                   const std::string& tag) override;
  errs::Result<datatypes::Virtual_Guest_Block_Device_Template_Group> GetImage(std::int64_t id) override;
  errs::Result<std::vector<datatypes::Virtual_Guest_Block_Device_Template_Group>> ListPrivateImages(
      const std::string& name) override;
  errs::Result<std::vector<datatypes::Virtual_Guest_Block_Device_Template_Group>> ListPublicImages(
      const std::string& name) override;
};

std::shared_ptr<ImageManager> NewImageManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
