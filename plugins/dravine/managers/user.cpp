// Account users and permissions.
#include "plugins/dravine/managers/user.hpp"

#include <cctype>
#include <ctime>
#include <utility>

#include "common/platform/local_time.hpp"
#include "common/text/strings.hpp"
#include "infra/datatypes/result.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/frame.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace managers {
namespace {

// A "%s" message: translated first, then the value put in.
errs::Error formatted(const char* message, const std::string& value) {
  // The message is looked up with its "%s" still in it, so one catalogue entry serves whatever
  // value is put in afterwards.
  std::string text = dravine::i18n::T(message);
  // The first "%s" is replaced wherever the translation puts it. A text without one goes out
  // unchanged and then does not show the value.
  if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  return errs::New(text);
}

// Takes the result by value, sorts its list in place and hands it back. A failed result passes
// through with its error untouched, so the callers need no check of their own.
errs::Result<std::vector<Permission>> sorted(errs::Result<std::vector<Permission>> permissions) {
  if (permissions) utils::PermissionsBykeyName(*permissions).Sort();
  return permissions;
}

}  // namespace

// The comparison is case-sensitive, which is why FormatPermissionObject upper-cases a name before
// asking. A permission without a key name matches nothing, not even an empty `keyName`.
bool keyNameSearch(const std::vector<Permission>& permissions, const std::string& keyName) {
  for (const auto& permission : permissions) {
    if (permission.keyName && *permission.keyName == keyName) return true;
  }
  return false;
}

std::string ActivityStart(StartTime start) {
  // The epoch is the mark for "no start", so it cannot be asked for as a real time. 720 hours are
  // 30 times 24 hours of elapsed time, so the local hour can differ from the present one across a
  // daylight saving change.
  if (start == StartTime{}) start = std::chrono::system_clock::now() - std::chrono::hours(720);
  const std::time_t t = std::chrono::system_clock::to_time_t(start);
  const std::tm local = platform::LocalTime(t).value_or(platform::LocalTm{}).parts;
  char text[32];
  // A four-digit year gives 19 characters, as in "05/01/2024 12:00:00", so the text and its
  // terminator fit in the 32 bytes.
  std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
  return text;
}

UserManager::~UserManager() = default;

errs::Result<std::string> userManager::AddApiAuthenticationKey(std::int64_t userId) {
  return UserCustomerService.Id(userId).AddApiAuthenticationKey();
}

// The list goes out in one bulk call. Its records may be complete ones, as PermissionFromUser
// passes them, or carry a key name alone, as FormatPermissionObject builds them.
errs::Result<bool> userManager::AddPermission(std::int64_t userId, const std::vector<Permission>& permissions) {
  return UserCustomerService.Id(userId).AddBulkPortalPermission(permissions);
}

errs::Result<datatypes::User_Customer> userManager::CreateUser(const datatypes::User_Customer& user,
                                                               const std::string& password) {
  return UserCustomerService.CreateObject(user, password, std::nullopt);
}

errs::Result<bool> userManager::EditUser(const datatypes::User_Customer& user, std::int64_t userId) {
  return UserCustomerService.Id(userId).EditObject(user);
}

// The catalogue is read first, even for an empty list of names. The result keeps the order and the
// duplicates of `names`, and the first unknown name fails the whole call.
errs::Result<std::vector<Permission>> userManager::FormatPermissionObject(const std::vector<std::string>& names) {
  auto catalogue = GetAllPermission();
  if (!catalogue) return std::unexpected(catalogue.error());
  std::vector<Permission> permissions;
  for (const auto& name : names) {
    const std::string upper = text::ToUpperASCII(name);
    // "ALL" ends the loop at once: records gathered so far are dropped and later names go
    // unchecked. So {"all", "bogus"} gives the catalogue, while {"bogus", "all"} fails on its
    // first name.
    if (upper == "ALL") return catalogue;
    if (!keyNameSearch(*catalogue, upper)) return errs::Fail(formatted("%s is not a valid permission", upper));
    // A fresh record holding just the key name, not a copy of the catalogue's, so its other
    // members stay empty.
    Permission permission;
    permission.keyName = upper;
    permissions.push_back(std::move(permission));
  }
  return permissions;
}

errs::Result<std::vector<Permission>> userManager::GetAllPermission() { return sorted(UserPermissionService.GetAllObjects()); }

errs::Result<datatypes::User_Customer> userManager::GetCurrentUser() {
  return AccountService.Mask(kUserDefaultMask).GetCurrentUser();
}

errs::Result<std::vector<datatypes::Event_Log>> userManager::GetEvents(std::int64_t userId, StartTime start) {
  // The user is a condition of the filter here, because the event log handle is not bound to a
  // user as the one in GetLogins is. The id is compared as text.
  const std::string f = filter::Build({filter::Path("eventCreateDate").DateAfter(ActivityStart(start)),
                                       filter::Path("userId").Eq(std::to_string(userId))});
  return EventLogService.Filter(f).GetAllObjects();
}

errs::Result<std::int64_t> userManager::GetIdFromUsername(const std::string& username) {
  auto users = AccountService.Mask("mask[id, username]")
                   .Filter(filter::Build({utils::QueryFilter(username, "users.username")}))
                   .GetUsers();
  if (!users) return std::unexpected(users.error());
  // The filter may match no user or several, and an id is given back for a single match alone, so
  // that a caller never acts on an arbitrary one of them.
  if (users->empty()) return errs::Fail(formatted("Unable to find user id for %s", username));
  if (users->size() > 1) return errs::Fail(formatted("Multiple users found with the name: %s", username));
  return users->front().id.value_or(0);
}

errs::Result<std::vector<datatypes::User_Customer_Access_Authentication>> userManager::GetLogins(std::int64_t userId,
                                                                                                 StartTime start) {
  // No condition on the user is needed, since the handle below is already bound to `userId`.
  const std::string f = filter::Build({filter::Path("loginAttempts.createDate").DateAfter(ActivityStart(start))});
  return UserCustomerService.Id(userId).Filter(f).GetLoginAttempts();
}

// An empty mask stands for kUserDefaultMask.
errs::Result<datatypes::User_Customer> userManager::GetUser(std::int64_t userId, const std::string& mask) {
  return UserCustomerService.Id(userId).Mask(mask.empty() ? kUserDefaultMask : mask).GetObject();
}

errs::Result<std::vector<Permission>> userManager::GetUserPermissions(std::int64_t userId) {
  return sorted(UserCustomerService.Id(userId).GetPermissions());
}

// Matches a member of the reply by name and lets Take decode it into the field. A new column needs
// a field, a line here and an entry in the mask of ListUsers. False reports a name that has no
// field, such as "roles", which that mask asks for.
bool ListedUser::DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) {
  using datatypes::Take;
  if (key_ == "id") return Take(in_, id, st_);
  if (key_ == "username") return Take(in_, username, st_);
  if (key_ == "email") return Take(in_, email, st_);
  if (key_ == "displayName") return Take(in_, displayName, st_);
  if (key_ == "userStatus") return Take(in_, userStatus, st_);
  if (key_ == "hardwareCount") return Take(in_, hardwareCount, st_);
  if (key_ == "virtualGuestCount") return Take(in_, virtualGuestCount, st_);
  return false;
}

errs::Result<> userManager::ListUsers(const std::function<void(ListedUser&)>& take) {
  datatypes::ItemSink<ListedUser> users{take};
  return services::CallInto(
      AccountService.Mask(
          "mask[id, username, displayName, userStatus[name], hardwareCount, virtualGuestCount, email, roles]"),
      "getUsers", {}, users);
}

errs::Result<> userManager::PermissionFromUser(std::int64_t targetId, std::int64_t sourceId) {
  auto source = GetUserPermissions(sourceId);
  if (!source) return std::unexpected(source.error());
  if (auto added = AddPermission(targetId, *source); !added) return std::unexpected(added.error());
  auto catalogue = GetAllPermission();
  if (!catalogue) return std::unexpected(catalogue.error());
  std::vector<Permission> extra;
  // Collects the catalogue minus the source's permissions. With a catalogue of A, B, C and a
  // source of A, C, the target is given A and C and loses B. The target's own permissions are
  // never read, so `extra` may name some it does not have.
  for (const auto& permission : *catalogue) {
    if (!keyNameSearch(*source, permission.keyName.value_or(""))) extra.push_back(permission);
  }
  if (auto removed = RemovePermission(targetId, extra); !removed) return std::unexpected(removed.error());
  return {};
}

errs::Result<bool> userManager::RemovePermission(std::int64_t userId, const std::vector<Permission>& permissions) {
  return UserCustomerService.Id(userId).RemoveBulkPortalPermission(permissions, std::nullopt);
}

std::shared_ptr<UserManager> NewUserManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<userManager>();
  manager->AccountService = services::GetAccountService(*sess);
  manager->UserCustomerService = services::GetUserCustomerService(*sess);
  manager->UserPermissionService = services::GetUserCustomerCustomerPermissionPermissionService(*sess);
  manager->EventLogService = services::GetEventLogService(*sess);
  // Moved last, because the handles above are made from `*sess` and the move leaves the pointer
  // empty. `sess` must not be null.
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
