// Account users: listings, reads, creation and edits, API keys, permissions and their copy, and
// login attempts and events since a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/event.hpp"
#include "infra/datatypes/records/user.hpp"
#include "infra/services/account.hpp"
#include "infra/services/event.hpp"
#include "infra/services/user.hpp"
#include "infra/session/session.hpp"
#include "plugins/dravine/managers/frame.hpp"

namespace managers {

using Permission = datatypes::User_Customer_CustomerPermission_Permission;
/// A start time of activity listings; the epoch means none (30 days before now).
using StartTime = std::chrono::system_clock::time_point;

inline constexpr const char* kUserDefaultMask =
    "mask[id, firstName, lastName, email, companyName, address1, city, country, postalCode, state, userStatusId, "
    "timezoneId]";

/// Whether some permission has exactly that key name.
bool keyNameSearch(const std::vector<Permission>& permissions, const std::string& keyName);

/// "MM/DD/YYYY HH:MM:SS" in local time: the start of the activity filters.
std::string ActivityStart(StartTime start);

/// What `user list` reads of a user: the members of User_Customer that its columns show, under the same names
/// and types, decoded straight from the reply (a whole User_Customer takes kilobytes).
struct ListedUser : datatypes::Entity {
  std::optional<std::int64_t> id;
  std::optional<std::string> username, email, displayName;
  datatypes::Box<OneText<"User_Customer_Status", "name">> userStatus;
  std::optional<std::uint64_t> hardwareCount, virtualGuestCount;

  static constexpr std::string_view kTypeName = "User_Customer";
  std::string_view TypeName() const override { return kTypeName; }
  bool DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) override;
};

class UserManager {
 public:
  virtual ~UserManager();
  virtual errs::Result<std::string> AddApiAuthenticationKey(std::int64_t userId) = 0;
  virtual errs::Result<bool> AddPermission(std::int64_t userId, const std::vector<Permission>& permissions) = 0;
  virtual errs::Result<datatypes::User_Customer> CreateUser(const datatypes::User_Customer& user,
                                                            const std::string& password) = 0;
  virtual errs::Result<bool> EditUser(const datatypes::User_Customer& user, std::int64_t userId) = 0;
  /// Catalogue records for the key names (upper-cased); "ALL" gives the whole catalogue.
  virtual errs::Result<std::vector<Permission>> FormatPermissionObject(const std::vector<std::string>& names) = 0;
  virtual errs::Result<std::vector<Permission>> GetAllPermission() = 0;
  virtual errs::Result<datatypes::User_Customer> GetCurrentUser() = 0;
  virtual errs::Result<std::vector<datatypes::Event_Log>> GetEvents(std::int64_t userId, StartTime start) = 0;
  virtual errs::Result<std::int64_t> GetIdFromUsername(const std::string& username) = 0;
  virtual errs::Result<std::vector<datatypes::User_Customer_Access_Authentication>> GetLogins(std::int64_t userId,
                                                                                              StartTime start) = 0;
  virtual errs::Result<datatypes::User_Customer> GetUser(std::int64_t userId, const std::string& mask) = 0;
  virtual errs::Result<std::vector<Permission>> GetUserPermissions(std::int64_t userId) = 0;
  /// The account's users in the one reply, each decoded as ListedUser and handed to `take` as it is read; a
  /// failing call has handed over the users read before the fault.
  virtual errs::Result<> ListUsers(const std::function<void(ListedUser&)>& take) = 0;
  /// Gives the target exactly the source's permissions: the source's read and added, then the catalogue
  /// read and every permission of it the source lacks removed (also when none is). The first failure stops
  /// it, and what was done before stays: a failed add removes nothing, a failed removal keeps the added.
  virtual errs::Result<> PermissionFromUser(std::int64_t targetId, std::int64_t sourceId) = 0;
  virtual errs::Result<bool> RemovePermission(std::int64_t userId, const std::vector<Permission>& permissions) = 0;
};

struct userManager final : UserManager {
  std::shared_ptr<session::Session> Session;  // keeps the handles' session alive
  services::Account AccountService;
  services::User_Customer UserCustomerService;
  services::User_Customer_CustomerPermission_Permission UserPermissionService;
  services::Event_Log EventLogService;

  errs::Result<std::string> AddApiAuthenticationKey(std::int64_t userId) override;
  errs::Result<bool> AddPermission(std::int64_t userId, const std::vector<Permission>& permissions) override;
  errs::Result<datatypes::User_Customer> CreateUser(const datatypes::User_Customer& user,
                                                    const std::string& password) override;
  errs::Result<bool> EditUser(const datatypes::User_Customer& user, std::int64_t userId) override;
  errs::Result<std::vector<Permission>> FormatPermissionObject(const std::vector<std::string>& names) override;
  errs::Result<std::vector<Permission>> GetAllPermission() override;
  errs::Result<datatypes::User_Customer> GetCurrentUser() override;
  errs::Result<std::vector<datatypes::Event_Log>> GetEvents(std::int64_t userId, StartTime start) override;
  errs::Result<std::int64_t> GetIdFromUsername(const std::string& username) override;
  errs::Result<std::vector<datatypes::User_Customer_Access_Authentication>> GetLogins(std::int64_t userId,
                                                                                      StartTime start) override;
  errs::Result<datatypes::User_Customer> GetUser(std::int64_t userId, const std::string& mask) override;
  errs::Result<std::vector<Permission>> GetUserPermissions(std::int64_t userId) override;
  errs::Result<> ListUsers(const std::function<void(ListedUser&)>& take) override;
  errs::Result<> PermissionFromUser(std::int64_t targetId, std::int64_t sourceId) override;
  errs::Result<bool> RemovePermission(std::int64_t userId, const std::vector<Permission>& permissions) override;
};

std::shared_ptr<UserManager> NewUserManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
