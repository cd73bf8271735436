// `dv user`: the portal and API users of the infrastructure account, their details and permissions.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/managers/user.hpp"
#include "terminal/ui.hpp"

namespace dravine::user {

#define TC_DV_USER_COMMAND(Name)                      \
  struct Name {                                       \
    std::shared_ptr<terminal::UI> UI;                 \
    std::shared_ptr<managers::UserManager> UserManager; \
    errs::Result<> Run(cliapp::Context& ctx) const;   \
  };

TC_DV_USER_COMMAND(CreateCommand)
TC_DV_USER_COMMAND(ListCommand)
TC_DV_USER_COMMAND(DeleteCommand)
TC_DV_USER_COMMAND(DetailsCommand)
TC_DV_USER_COMMAND(EditCommand)
TC_DV_USER_COMMAND(EditPermissionCommand)
TC_DV_USER_COMMAND(PermissionsCommand)

#undef TC_DV_USER_COMMAND

/// `length` characters, each of class `charClass` (0 digits, 1 lower case, 2 upper case, 3 the ten
/// characters from "&" to "/") or, from 4 up, of a class drawn anew for each character. Every draw is
/// uniform, from the operating system's secure source.
std::string GeneratePassword(std::size_t length, int charClass);

/// Every member present in the template replaces the base's (a record member whole); the others keep
/// the base's.
void StructAssignment(datatypes::User_Customer& base, const datatypes::User_Customer& tmpl);

/// The default columns, then each given column not yet shown; the first given column that is neither
/// a default nor an optional one is the usage error.
errs::Result<std::vector<std::string>> ValidateColumns(const std::vector<std::string>& given,
                                                       const std::vector<std::string>& defaults,
                                                       const std::vector<std::string>& optional);

/// The user record of a JSON object whose keys are the record's member names in any case; unknown keys
/// are left out. A text that is no such object is the reader's error.
errs::Result<datatypes::User_Customer> ParseUserTemplate(std::string_view json);

/// The member names of the user record.
const std::vector<std::string_view>& UserMemberNames();

/// The result table of `create`: user name, e-mail, the password and the key.
void printUser(const datatypes::User_Customer& user, const std::string& password, const std::string& key,
               terminal::UI& ui);

/// The main table of `detail`.
void baseUserPrint(const datatypes::User_Customer& user, bool showKeys, terminal::UI& ui);

}  // namespace dravine::user
