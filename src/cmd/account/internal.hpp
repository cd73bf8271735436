// What the tests of the account tree reach beside the commands: joins, sorts and formatting.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "api/zido/zido.hpp"
#include "cmd/dependency/dependency.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/token_info.hpp"
#include "models/account.hpp"
#include "models/cf.hpp"
#include "models/certificate.hpp"
#include "terminal/table.hpp"
#include "terminal/ui.hpp"

namespace cmd::account {

/// Organisation GUID to the account that lists it; of two accounts listing one GUID the later wins.
std::map<std::string, models::V2Account> getOrgToAccountMap(const std::vector<models::V2Account>& accounts);
/// -1 is "Unlimited", any other value its digits and "M".
std::string formatInstanceMemoryLimit(std::int64_t limit);
/// "allowed" or "disallowed".
std::string formatAllowed(bool allowed);

/// The user name, e-mail and user id of the token the proxy client sends; "Could not get UAA token: "
/// and the cause when there is none.
errs::Result<core_config::UAATokenInfo> currentUAAUser(dependency::Dependency& dep, zido::Client& client);

/// A one-column table of the users' names under the title; a user without one as "unknown username
/// (GUID:...)", no users as one empty row.
void printUsers(terminal::UI& ui, const std::string& title, const std::vector<models::UserFields>& users);

/// What a certificate field holds: a text, a list of texts or a distinguished name.
using FieldValue = std::variant<std::monostate, std::string, std::vector<std::string>, models::RDNSequence>;
/// Adds ["", label, text] unless the value's text is empty.
void printField(terminal::Table& table, const std::string& label, const FieldValue& value);

/// The value of `update --service-endpoint-enable`: "1", "t", "T", "TRUE", "true", "True" switch the
/// endpoints on, "0", "f", "F", "FALSE", "false", "False" off; nothing for any other word.
std::optional<bool> serviceEndpointSwitch(std::string_view value);

/// The file's bytes in padded base64; the path as typed names it in the errors.
errs::Result<std::string> getContent(const std::string& path);

}  // namespace cmd::account
