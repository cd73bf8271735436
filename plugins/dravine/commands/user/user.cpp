// `dv user create`, `list` and `delete`, and the helpers the user commands share.
#include "plugins/dravine/commands/user/user.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

#include "common/platform/random.hpp"
#include "common/text/format.hpp"
#include "common/text/strings.hpp"
#include "infra/datatypes/json.hpp"
#include "infra/dv/dv.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::user {
namespace {

constexpr std::int64_t kCancelPending = 1021;
constexpr const char* kDelegated = "Dravine_Exception_User_Customer_DelegateIamIdInvitationToPaas";

struct CharClass {
  char first;
  unsigned count;
};
constexpr std::array<CharClass, 4> kClasses{{{'0', 10}, {'a', 26}, {'A', 26}, {'&', 10}}};

// A uniform draw from 0 to bound - 1 from the system's secure random source, without modulo bias.
unsigned secureBelow(unsigned bound) {
  const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % bound);  // draws at or above it are rejected
  for (;;) {
    std::uint32_t draw = 0;
    if (!platform::FillSecureRandom(&draw, sizeof draw)) throw std::runtime_error("secure random source failed");
    if (draw < limit) return draw % bound;
  }
}

std::unexpected<errs::Error> templateError(const errs::Error& err) {
  return errs::Fail(frame::ExitError(
      text::SprintfValues(i18n::T("Unable to unmarshal template json: %s\n"), text::List{text::Value(err.Text())}), 1));
}

}  // namespace

std::string GeneratePassword(std::size_t length, int charClass) {
  std::string password(length, '\0');
  for (char& c : password) {
    const CharClass& cls =
        kClasses[charClass >= 0 && charClass < 4 ? static_cast<std::size_t>(charClass) : secureBelow(4)];
    c = static_cast<char>(cls.first + static_cast<char>(secureBelow(cls.count)));
  }
  return password;
}

void StructAssignment(datatypes::User_Customer& base, const datatypes::User_Customer& tmpl) {
  datatypes::User_Customer merged = tmpl;
  const datatypes::Value own = datatypes::EncodeRecord(base);
  const datatypes::Value taken = datatypes::EncodeRecord(tmpl);
  datatypes::DecodeState state("json");
  for (const auto& [name, value] : own.AsStruct()) {
    if (taken.AsStruct().contains(name)) continue;
    merged.DecodeMember(name, value, state);
  }
  base = std::move(merged);
}

errs::Result<std::vector<std::string>> ValidateColumns(const std::vector<std::string>& given,
                                                       const std::vector<std::string>& defaults,
                                                       const std::vector<std::string>& optional) {
  auto known = [&](const std::string& column) {
    return utils::StringInSlice(column, defaults) >= 0 || utils::StringInSlice(column, optional) >= 0;
  };
  for (const auto& column : given) {
    if (!known(column)) {
      return errs::Fail(frame::ExitError(
          i18n::T("Incorrect Usage: --columns {{.Column}} is not supported.", text::Map{{"Column", column}}), 1));
    }
  }
  return utils::MergeSlice(defaults, given);
}

errs::Result<datatypes::User_Customer> ParseUserTemplate(std::string_view json) {
  auto parsed = datatypes::DecodeJSON(json);
  if (!parsed) return errs::Fail(parsed.error());
  datatypes::User_Customer record;
  datatypes::DecodeState state("json");
  if (parsed->kind() != datatypes::Value::Kind::Struct) {
    state.Mismatch(*parsed, datatypes::User_Customer::kTypeName);
    return errs::Fail(*state.Error());
  }
  for (const auto& [key, value] : parsed->AsStruct()) {
    if (record.DecodeMember(key, value, state)) continue;
    const std::string folded = text::ToLowerASCII(key);
    for (const auto name : UserMemberNames()) {
      if (text::ToLowerASCII(name) == folded) {
        record.DecodeMember(name, value, state);
        break;
      }
    }
  }
  if (auto decoded = state.Result(); !decoded) return errs::Fail(decoded.error());
  return record;
}

void printUser(const datatypes::User_Customer& user, const std::string& password, const std::string& key,
               terminal::UI& ui) {
  auto table = ui.Table({i18n::T("name"), i18n::T("value")});
  table->Add({i18n::T("Username"), utils::FormatStringPointer(user.username)});
  table->Add({i18n::T("Email"), utils::FormatStringPointer(user.email)});
  table->Add({i18n::T("Password"), password});
  table->Add({i18n::T("API Key"), key});
  table->Print();
}

errs::Result<> CreateCommand::Run(cliapp::Context& ctx) const {
  if (auto args = frame::RequireArgs(ctx, 1, frame::kOneArgument); !args) return args;
  const std::string userName = ctx.Args()[0];
  const bool apiKey = ctx.IsSet("api-key");

  auto base = ctx.IsSet("from-user")
                  ? UserManager->GetUser(ctx.Int("from-user"),
                                         "mask[id,firstName,lastName,email,companyName,address1,city,country,"
                                         "postalCode,state,userStatusId,timezoneId]")
                  : UserManager->GetCurrentUser();
  if (!base) return errs::Fail(frame::Failure("Failed to get user.\n", {}, base.error()));
  datatypes::User_Customer record = std::move(*base);
  if (ctx.IsSet("template")) {
    auto tmpl = ParseUserTemplate(ctx.String("template"));
    if (!tmpl) return templateError(tmpl.error());
    StructAssignment(record, *tmpl);
  }
  record.username = userName;
  std::string password = ctx.String("password");
  if (password == "generate") password = GeneratePassword(23, 4);
  record.email = ctx.String("email");

  auto go = frame::ConfirmUnlessForced(ctx, *UI,
                                       "You are about to create the following user: {{.UserName}}. Do you wish to "
                                       "continue?",
                                       text::Map{{"UserName", userName}});
  if (!go) return errs::Fail(go.error());
  if (!*go) return {};

  auto created = UserManager->CreateUser(record, password);
  if (!created) {
    if (const auto* api = created.error().As<dv::Error>(); api != nullptr && api->Exception == kDelegated) {
      if (apiKey) UI->Say(i18n::T("Failed to create API key.\n"));
      UI->Say(api->Message);
      return {};
    }
    return errs::Fail(frame::Failure("Failed to add user.\n", {}, created.error()));
  }
  std::string key = "-";
  std::optional<errs::Error> keyError;
  if (apiKey) {
    auto added = UserManager->AddApiAuthenticationKey(created->id.value_or(0));
    if (added) {
      key = *added;
    } else {
      key.clear();
      keyError = added.error();
    }
  }
  printUser(*created, password, key, *UI);
  if (keyError) return errs::Fail(frame::Failure("Failed to create API key.\n", {}, *keyError));
  return {};
}

errs::Result<> ListCommand::Run(cliapp::Context& ctx) const {
  // Each user becomes its row as it is read; a column refused is reported once the read is done.
  auto columns = ValidateColumns(ctx.StringSlice("columns"), {"id", "username", "email", "displayName"},
                                 {"status", "hardwareCount", "virtualGuestCount"});
  std::unique_ptr<terminal::Table> table;
  if (columns) table = UI->Table(*columns);
  std::vector<std::string> row(columns ? columns->size() : 0);
  auto read = UserManager->ListUsers([&](const managers::ListedUser& user) {
    if (!columns) return;
    for (std::size_t i = 0; i < columns->size(); ++i) {
      const std::string& column = (*columns)[i];
      if (column == "id") {
        row[i] = utils::FormatIntPointer(user.id);
      } else if (column == "username") {
        row[i] = utils::FormatStringPointer(user.username);
      } else if (column == "email") {
        row[i] = utils::FormatStringPointer(user.email);
      } else if (column == "displayName") {
        row[i] = utils::FormatStringPointer(user.displayName);
      } else if (column == "status") {
        row[i] = utils::FormatStringPointer(user.userStatus ? user.userStatus->member : std::nullopt);
      } else if (column == "hardwareCount") {
        row[i] = utils::FormatUIntPointer(user.hardwareCount);
      } else {
        row[i] = utils::FormatUIntPointer(user.virtualGuestCount);
      }
    }
    table->Add(row);
  });
  if (!read) return errs::Fail(frame::Failure("Failed to list users.\n", {}, read.error()));
  if (!columns) return errs::Fail(columns.error());
  table->Print();
  return {};
}

errs::Result<> DeleteCommand::Run(cliapp::Context& ctx) const {
  if (auto args = frame::RequireArgs(ctx, 1, frame::kOneArgument); !args) return args;
  auto id = frame::ParseID(ctx.Args()[0], "Incorrect Usage: User ID should be a number.");
  if (!id) return errs::Fail(id.error());
  auto go = frame::ConfirmUnlessForced(ctx, *UI, "This will delete the user: {{.ID}} and cannot be undone. Continue?",
                                       frame::IDValues("ID", *id));
  if (!go) return errs::Fail(go.error());
  if (!*go) return {};
  datatypes::User_Customer record;
  record.userStatusId = kCancelPending;
  if (auto edited = UserManager->EditUser(record, *id); !edited) {
    return errs::Fail(frame::Failure("Failed to delete user.\n", {}, edited.error()));
  }
  UI->Ok();
  return {};
}

}  // namespace dravine::user
