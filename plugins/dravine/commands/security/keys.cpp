// The SSH key commands.
#include "common/file_helpers/file_helpers.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/security/security.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::security {
namespace {

// Adds, edits, lists, prints and removes SSH keys through the SecurityManager. The commands on one
// key take its id from keyID, which stops a bad argument before any request is made. Removing also
// asks for confirmation unless forced. Listing is the one command that judges a flag after its
// request, because the sorter itself decides which columns exist.
constexpr const char* kBadKeyID = "Incorrect Usage: The SSH Key ID has to be a positive integer.";

// RequireArgs has to pass before Args()[0] is read.
errs::Result<std::int64_t> keyID(const cliapp::Context& ctx) {
  if (auto args = frame::RequireArgs(ctx, 1, frame::kOneArgument); !args) return errs::Fail(args.error());
  return frame::ParseID(ctx.Args()[0], kBadKeyID);
}


}  // namespace

errs::Result<> KeyAddCommand::Run(cliapp::Context& ctx) const {
  if (auto args = frame::RequireArgs(ctx, 1, frame::kOneArgument); !args) return args;
  const bool key = ctx.IsSet("key");
  const bool file = ctx.IsSet("in-file");
  // Exactly one source of the key is allowed. Presence counts and not content, so an empty -k
  // together with --in-file is still refused as two sources.
  if (!key && !file) {
    return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: either [-k] or [-f|--in-file] is required."), 1));
  }
  if (key && file) {
    return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: [-k] is not allowed with [-f|--in-file]."), 1));
  }
  // This is the final text only when -k was given; with --in-file it is replaced by the file's
  // contents below.
  std::string keyText = ctx.String("key");
  if (file) {
    const std::string name = ctx.String("in-file");
    auto contents = file_helpers::ReadUserText(name);
    if (!contents) {
      return errs::Fail(frame::Failure("Failed to read SSH key from file: {{.File}}.\n", FileValues(name), contents.error()));
    }
    keyText = std::move(*contents);
  }
  // The positional argument becomes the second value, after the key text, and the note is passed
  // on even when its flag was not given.
  auto created = SecurityManager->AddSSHKey(keyText, ctx.Args()[0], ctx.String("note"));
  if (!created) return errs::Fail(frame::Failure("Failed to add SSH key.\n", {}, created.error()));
  UI->Ok();
  UI->Say(i18n::T("SSH key was added: ") + utils::FormatStringPointer(created->fingerprint));
  return {};
}

errs::Result<> KeyEditCommand::Run(cliapp::Context& ctx) const {
  auto id = keyID(ctx);
  if (!id) return errs::Fail(id.error());
  if (!ctx.IsSet("label") && !ctx.IsSet("note")) {
    return errs::Fail(frame::ExitError(
        i18n::T("Incorrect Usage: either [--label] or [--note] must be specified to edit SSH key."), 1));
  }
  // Both texts are passed whichever of the two flags was given, so telling an absent label or note
  // from a new one is up to the manager.
  if (auto edited = SecurityManager->EditSSHKey(*id, ctx.String("label"), ctx.String("note")); !edited) {
    return errs::Fail(frame::Failure("Failed to edit SSH key: {{.ID}}.\n", frame::IDValues("ID", *id), edited.error()));
  }
  frame::Succeed(*UI, "SSH key {{.ID}} was updated.", frame::IDValues("ID", *id));
  return {};
}

errs::Result<> KeyListCommand::Run(cliapp::Context& ctx) const {
  auto keys = SecurityManager->ListSSHKeys("");
  if (!keys) return errs::Fail(frame::Failure("Failed to list SSH keys on your account.\n", {}, keys.error()));
  const std::string sortBy = ctx.String("sortby");
  // The sort runs first and its result doubles as the column check: false is an error only if a
  // column was named, so leaving out --sortby is fine. No list of columns is kept here, unlike in
  // the certificate listing.
  if (!utils::SortByColumn<utils::Listing::Keys>(*keys, sortBy) && !sortBy.empty()) {
    return errs::Fail(frame::ExitError(
        i18n::T("Incorrect Usage: --sortby {{.Column}} is not supported.", text::Map{{"Column", sortBy}}), 1));
  }
  auto table = UI->Table({i18n::T("ID"), i18n::T("label"), i18n::T("fingerprint"), i18n::T("note")});
  for (const auto& key : *keys) {
    table->Add({utils::FormatIntPointer(key.id), utils::FormatStringPointer(key.label),
                utils::FormatStringPointer(key.fingerprint), utils::FormatStringPointer(key.notes)});
  }
  table->Print();
  return {};
}

errs::Result<> KeyPrintCommand::Run(cliapp::Context& ctx) const {
  auto id = keyID(ctx);
  if (!id) return errs::Fail(id.error());
  auto key = SecurityManager->GetSSHKey(*id);
  if (!key) {
    return errs::Fail(frame::ExitError(
        i18n::T("Failed to get SSH Key {{.KeyID}}.\n", frame::IDValues("KeyID", *id)) + key.error().Text(), 1));
  }
  // The file is written before the table is printed, so a failed write ends the command with exit
  // code 1 and no table. The path is the user's own choice, hence WriteFile, which follows links,
  // and not WriteLocalFile, which refuses them.
  if (const std::string file = ctx.String("out-file"); !file.empty()) {
    if (auto written = WriteFile(file, utils::FormatStringPointer(key->key), 0644); !written) {
      return errs::Fail(frame::ExitError(
          i18n::T("Failed to write SSH key to file: {{.File}}.\n", FileValues(file)) + written.error().Text(), 1));
    }
  }
  // The table leaves out the key text itself; --out-file is the way to get it.
  auto table = UI->Table({i18n::T("Name"), i18n::T("Value")});
  table->Add({i18n::T("ID"), utils::FormatIntPointer(key->id)});
  table->Add({i18n::T("Label"), utils::FormatStringPointer(key->label)});
  table->Add({i18n::T("Notes"), utils::FormatStringPointer(key->notes)});
  table->Print();
  return {};
}

errs::Result<> KeyRemoveCommand::Run(cliapp::Context& ctx) const {
  auto id = keyID(ctx);
  if (!id) return errs::Fail(id.error());
  auto go = frame::ConfirmUnlessForced(ctx, *UI, "This will remove SSH key: {{.ID}} and cannot be undone. Continue?",
                                       frame::IDValues("ID", *id));
  if (!go) return errs::Fail(go.error());
  // A declined confirmation is no error: the command returns success and the key stays.
  if (!*go) return {};
  if (auto removed = SecurityManager->DeleteSSHKey(*id); !removed) {
    return errs::Fail(frame::Failure("Failed to remove SSH key: {{.ID}}.\n", frame::IDValues("ID", *id), removed.error()));
  }
  frame::Succeed(*UI, "SSH key {{.ID}} was removed.", frame::IDValues("ID", *id));
  return {};
}

}  // namespace dravine::security
