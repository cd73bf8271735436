// entry, entry-create, entry-update, entry-delete and entry-copy.
#include "common/text/strings.hpp"
#include "plugins/catalog/commands/commands.hpp"
#include "plugins/catalog/commands/shared/shared.hpp"
#include "plugins/catalog/errors/errors.hpp"
#include "plugins/catalog/i18n/i18n.hpp"

namespace catalog::commands {

using i18n::T;

namespace {

std::string textMember(const jsonrec::Json& object, const char* name) {
  if (!object.is_object()) return "";
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

errs::Result<> Entry::Run(cliapp::Context& ctx) {
  const std::string id = firstArg(ctx);
  if (id.empty()) return errs::Fail(errors::ErrEntryIDRequired());
  if (auto ok = shared::CheckResourceCatalogService(*pluginContext); !ok) return ok;
  const std::string output = ctx.String("output");
  const bool global = ctx.Bool("global");
  const bool children = ctx.Bool("children");
  const bool json = text::ToLowerASCII(output) == "json";
  if (output.empty()) ui->Say(T("Getting catalog entry..."));
  auto entries = catalogRepo->GetRaw(id, children, global);
  if (!entries) return errs::Fail(entries.error());
  if (output.empty()) ui->Ok();
  if (entries->empty()) {
    ui->Say(json ? "{}" : T("entry not found"));
    return {};
  }
  if (json) {
    // The trees are written as they were read, never copied.
    if (!children) {
      ui->Say(jsonrec::DumpSorted(entries->front(), 4));
      return {};
    }
    jsonrec::Json value = jsonrec::Json::array();
    for (auto& entry : *entries) value.push_back(std::move(entry));
    ui->Say(jsonrec::DumpSorted(value, 4));
    return {};
  }
  auto table = ui->Table({T("ID"), T("Name"), T("Kind"), T("Group"), T("Provider"), T("Tags")});
  for (const auto& entry : *entries) {
    std::string group = "false";
    std::string provider = T("Unknown");
    std::string tags;
    if (entry.is_object()) {
      if (auto it = entry.find("group"); it != entry.end() && it->is_boolean() && it->get<bool>()) group = "true";
      if (auto it = entry.find("provider"); it != entry.end() && it->is_object()) {
        if (auto name = it->find("name"); name != it->end() && name->is_string()) provider = name->get<std::string>();
      }
      if (auto it = entry.find("tags"); it != entry.end() && it->is_array()) {
        bool first = true;
        for (const auto& tag : *it) {
          tags += first ? "" : ",";
          tags += tag.is_string() ? tag.get<std::string>() : jsonrec::Dump(tag);
          first = false;
        }
      }
    }
    table->Add({textMember(entry, "id"), textMember(entry, "name"), textMember(entry, "kind"), group, provider, tags});
  }
  table->Print();
  return {};
}

errs::Result<> EntryCreate::Run(cliapp::Context& ctx) {
  if (!ctx.Args().empty()) return errs::Fail(errors::ErrInvalidUsage());
  if (auto ok = shared::CheckLogin(*pluginContext); !ok) return ok;
  const std::string parent = ctx.String("parent");
  const bool global = ctx.Bool("global");
  auto document = readParameters(ctx.String("c"));
  if (!document) return errs::Fail(document.error());
  if (!parent.empty()) jsonrec::SetMember(*document, "parent_id", parent);
  ui->Say(T("Creating catalog entry..."));
  if (auto created = catalogRepo->Create(*document, parent, global); !created) return created;
  ui->Ok();
  ui->Say(T("Successfully created the catalog entry."));
  return {};
}

errs::Result<> EntryUpdate::Run(cliapp::Context& ctx) {
  const std::string id = firstArg(ctx);
  if (id.empty()) return errs::Fail(errors::ErrEntryIDRequired());
  if (auto ok = shared::CheckLogin(*pluginContext); !ok) return ok;
  const bool global = ctx.Bool("global");
  auto document = readParameters(ctx.String("c"));
  if (!document) return errs::Fail(document.error());
  ui->Say(T("Updating an exisiting catalog entry..."));
  if (auto updated = catalogRepo->Update(id, *document, global); !updated) return updated;
  ui->Ok();
  ui->Say(T("Successfully updated the catalog entry."));
  return {};
}

errs::Result<> EntryDelete::Run(cliapp::Context& ctx) {
  const std::string id = firstArg(ctx);
  if (id.empty()) return errs::Fail(errors::ErrEntryIDRequired());
  if (auto ok = shared::CheckLogin(*pluginContext); !ok) return ok;
  const bool global = ctx.Bool("global");
  ui->Say(T("Deleting the catalog entry..."));
  if (auto deleted = catalogRepo->Delete(id, global); !deleted) return deleted;
  ui->Ok();
  ui->Say(T("Successfully deleted the catalog entry."));
  return {};
}

errs::Result<> EntryCopy::Run(cliapp::Context& ctx) {
  if (ctx.NArg() != 3) return errs::Fail(errors::ErrInvalidUsage());
  if (auto ok = shared::CheckLogin(*pluginContext); !ok) return ok;
  const std::string id = ctx.Args()[0];
  if (id.empty()) return errs::Fail(errors::ErrEntryIDRequired());
  struct {
    std::string name, id, parentID, providerName, providerEmail;
  } fields{ctx.Args()[1], ctx.Args()[2], ctx.String("parent"), ctx.String("provider"), ctx.String("provider-email")};
  const bool global = ctx.Bool("global");
  auto source = catalogRepo->Get(id, global);
  if (!source) return errs::Fail(source.error());
  if (fields.name.empty()) return errs::Fail(T("Must provide a new name"));
  if (fields.id.empty()) return errs::Fail(T("Must provide a new id"));
  models::Entry copy = std::move(*source);
  copy.Name = fields.name;
  copy.ID = fields.id;
  if (!fields.providerName.empty()) copy.Provider.Name = fields.providerName;
  if (!fields.providerEmail.empty()) {
    if (!validEmail(fields.providerEmail)) return errs::Fail(T("The email provided was not valid"));
    copy.Provider.Email = fields.providerEmail;
  }
  ui->Say("Creating catalog entry...");
  if (!fields.parentID.empty()) copy.ParentID = fields.parentID;
  if (auto created = catalogRepo->Create(jsonrec::ToJson(copy), "", global); !created) return created;
  ui->Say(T("successfully created new object"));
  return {};
}

}  // namespace catalog::commands
