// The catalog commands' classes and the helpers they share; the list of commands is in specs.cpp.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/jsonrec/codec.hpp"
#include "plugins/catalog/api/api.hpp"
#include "plugins/common/command.hpp"
#include "plugins/catalog/commands/specs.hpp"
#include "plugins/catalog/models/models.hpp"

namespace catalog::commands {

/// What every command holds: the UI, the plug-in context and the repository, filled by Setup; the
/// metadata comes from its record, the one the list makes it with.
class catalogCommand : public plugincommon::Command {
 public:
  explicit catalogCommand(const plugincommon::CommandSpec& spec) : spec_(&spec) {}
  plugincommon::CommandMetadata GetMetadata() const override;
  void Setup(std::shared_ptr<terminal::UI> ui, std::shared_ptr<plugin::PluginContext> context) override;

 protected:
  std::shared_ptr<terminal::UI> ui;
  std::shared_ptr<plugin::PluginContext> pluginContext;
  std::shared_ptr<api::ResourceCatalogRepository> catalogRepo;

 private:
  const plugincommon::CommandSpec* spec_;  // static, in the list
};

#define TC_CATALOG_COMMAND(Type)                        \
  class Type : public catalogCommand {                  \
   public:                                              \
    using catalogCommand::catalogCommand;               \
    errs::Result<> Run(cliapp::Context& ctx) override;  \
  };

TC_CATALOG_COMMAND(Search)
TC_CATALOG_COMMAND(Entry)
TC_CATALOG_COMMAND(EntryCreate)
TC_CATALOG_COMMAND(EntryUpdate)
TC_CATALOG_COMMAND(EntryVisibility)
TC_CATALOG_COMMAND(EntryVisibilitySet)
TC_CATALOG_COMMAND(EntryDelete)
TC_CATALOG_COMMAND(Marketplace)
TC_CATALOG_COMMAND(Service)
TC_CATALOG_COMMAND(GetLocations)
TC_CATALOG_COMMAND(EntryCopy)
TC_CATALOG_COMMAND(Blacklist)

#undef TC_CATALOG_COMMAND

/// Fresh instances of the list's commands, in its order (the order of registration).
std::vector<std::unique_ptr<plugincommon::Command>> getCommands();

// Helpers shared by the commands.

/// The dotted path's value as text: missing "" ; text as is; integers in decimal; booleans; other
/// numbers as JSON writes them; lists and objects fail with "Invalid property: ...".
errs::Result<std::string> Field(const jsonrec::Json& entry, std::string_view path);
bool contains(const std::vector<std::string>& list, std::string_view text);
/// The locale's language before "_" when it is one of de en es fr it ja ko pt zh, else "en".
std::string getLanguage(std::string_view locale);
/// T("Id"), T("Name"), T("Kind"), made once.
const std::vector<std::string>& BaseCSVHeader();
/// Writes "results.csv" in the current folder: the base header, the chosen columns (group, provider,
/// tags), the fields' titles, then one record per entry. The file is replaced as a whole, so a failed
/// write leaves the one that was there; a field that cannot be read keeps the records before it.
errs::Result<> SaveToCSV(terminal::UI& ui, const std::vector<models::Entry>& entries,
                         const std::set<std::string>& columns, const std::vector<std::string>& fields);
/// One CSV record: fields joined by ",", quoted where needed, "\n" at the end; a field that a spreadsheet
/// would read as a formula (it begins with "=", "+", "-", "@", a tab or a carriage return) after a "'".
std::string csvRecord(const std::vector<std::string>& fields);
/// The text with the first letter of each word upper-cased (words split at anything but letters,
/// digits and "_").
std::string title(std::string_view text);
/// The last dotted segment of a field path, titled and translated.
std::string fieldTitle(std::string_view path);
/// The JSON object of a -c value: in-line "{...}", or a ".json" / ".txt" file.
errs::Result<jsonrec::Json> readParameters(const std::string& value);
/// The text split at every "," (pieces kept as written, empty ones too).
/// The account map with the GUIDs added under "" (a non-empty value stays).
models::VisibilityScopeDetail addAccounts(models::VisibilityScopeDetail accounts, const std::vector<std::string>& guids);
/// The account map without the GUIDs; no map at all is "The list is already empty".
errs::Result<models::VisibilityScopeDetail> removeAccounts(models::VisibilityScopeDetail accounts,
                                                           const std::vector<std::string>& guids);
/// The first positional argument, "" without one.
std::string firstArg(const cliapp::Context& ctx);
/// The set of --col pieces, each one of "group", "provider", "tags"; empty without --col.
errs::Result<std::set<std::string>> getColumns(const cliapp::Context& ctx);
/// True when the whole text matches the e-mail pattern of a provider's address.
bool validEmail(std::string_view email);
/// The flat list of the entries of `kind` in the trees, a match below before its ancestor, children
/// cleared.
std::vector<models::Entry> getKind(std::vector<models::Entry> acc, const std::vector<models::Entry>& entries,
                                   const std::string& kind);

}  // namespace catalog::commands
