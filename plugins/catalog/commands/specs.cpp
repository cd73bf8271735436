// The list of the catalog commands: one entry per command, its record and its class, in registration order;
// the published records and the commands made for a run both follow from it. Descriptions and flag help
// texts (marked M) are ids of the plug-in's catalogue and are translated when the metadata is made; usage
// texts stay as written.
#include "plugins/catalog/commands/specs.hpp"

#include <memory>
#include <vector>

#include "plugins/catalog/commands/commands.hpp"

namespace catalog::commands {
namespace {

using plugincommon::CommandEntry;
using plugincommon::CommandSpec;
using plugincommon::FlagSpec;
using plugincommon::MakeCommand;

// Marks a catalogue id.
constexpr std::string_view M(std::string_view id) { return id; }

// First field of each record below. The usage texts of locations and entry-copy, which start with
// ${COMMAND_NAME}, spell the word "catalog" out themselves, so a new value here has to be carried
// into them by hand.
constexpr std::string_view kNamespace = "catalog";
// Shared by the flag lists so that they all use one catalogue id. The English text is itself the
// id: if the wording changes here but not in the catalogues, the lookup misses and the text is
// shown untranslated.
constexpr std::string_view kGlobal = M("Operate in global scope");
// For commands that print a table or JSON; those that can also write CSV take the next constant.
// The two are separate ids, each with its own translation.
constexpr std::string_view kOutputJSON =
    M("Specify output format, only JSON is supported now. The default is terminal display.");
constexpr std::string_view kOutputJSONCSV =
    M("Specify output format, JSON and CSV are supported now. The default is terminal display.");
// The two literals are joined at compile time into one id, so where the break falls does not
// matter, but the space before it does: without it the id would read "in afile" and no longer
// match.
constexpr std::string_view kParameters =
    M("Valid JSON object containing catalog-specific configuration parameters, provided either in-line or in a "
      "file. For a list of supported configuration parameters, see documentation for the particular catalog entry.");
constexpr std::string_view kColumns =
    M("Specify additional columns for the table. Currently \"group\", \"provider\", and \"tags\" are supported");

// Each row gives the flag's names, its help text and whether it takes a value. "r, region"
// declares -r and --region together; true goes with flags that are read as strings, such as
// output, and false with plain switches, such as global, that are read as booleans.
constexpr FlagSpec kSearchFlags[] = {
    {"r, region", M("Specify the geographic region to search within. Currently \"us-south\" and \"eu-gb\" are supported"), true},
    {"k, kind", M("Filter by kind of resources. Currently \"service\", \"iaas\", \"runtime\", \"template\", and \"geography\" are supported"), true},
    {"p, price", M("Filter by price. Currently \"free\", \"paygo\", and \"subscription\" are supported"), true},
    {"t, tag", M("Filter by tag."), true},
    {"sort-by", M("Property to sort by"), true},
    {"col", kColumns, true},
    {"reverse", M("Whether to reverse the sorting order"), false},
    {"output", kOutputJSONCSV, true},
    {"global", kGlobal, false},
    {"fields", M("Specify list of alternative fields for the display table in a comma separated list. e.g., --fields metadata.service.iam_compatible,name,kind"), true},
};
constexpr FlagSpec kEntryFlags[] = {
    {"children", M("Get all children for the catalog entry"), false},
    {"output", kOutputJSON, true},
    {"global", kGlobal, false},
};
// "c" has no long form, so commands ask for it by that single letter, as EntryVisibilitySet::Run
// does with ctx.String("c").
constexpr FlagSpec kEntryCreateFlags[] = {
    {"p, parent", M("Parent ID of the object"), true},
    {"c", kParameters, true},
    {"global", kGlobal, false},
};
constexpr FlagSpec kEntryUpdateFlags[] = {
    {"c", kParameters, true},
    {"global", kGlobal, false},
};
constexpr FlagSpec kEntryVisibilityFlags[] = {
    {"output", kOutputJSON, true},
    {"global", kGlobal, false},
};
// EntryVisibilitySet::Run looks these flags up by the same strings, so a rename must be made in
// both places. There -c is refused together with any other row except global, since it supplies
// the whole record and the others edit the stored one.
constexpr FlagSpec kEntryVisibilitySetFlags[] = {
    {"includes-add", M("Adding an account (or list of comma separated accounts) to the includes list, granting visibility to the entry. Email or Account GUIDs are acceptable"), true},
    {"includes-remove", M("Removing an account (or list of comma separated accounts) from the includes list, revoking visibility to the entry. Email or Account GUIDs are acceptable"), true},
    {"excludes-add", M("Adding an account (or list of comma separated accounts) to the excludes list. Email or Account GUIDs are acceptable"), true},
    {"excludes-remove", M("Removing an account (or list of comma separated accounts) from the excludes list, revoking visibility to the entry. If the account was set by global admins, the account admins cannot remove the account.Email or Account GUIDs are acceptable"), true},
    {"owner", M("Changing the owner of an object. Email or Account GUIDs are acceptable."), true},
    {"restrict", M("Changing the restriction of the visibility object to 'Private'"), false},
    {"unrestrict", M("Changing the restriction of the visibility object to 'Public'"), false},
    {"c", kParameters, true},
    {"global", kGlobal, false},
};
// Kept as a list of its own although it has one row, so a flag added for entry-delete reaches no
// other command.
constexpr FlagSpec kEntryDeleteFlags[] = {
    {"global", kGlobal, false},
};
constexpr FlagSpec kMarketplaceFlags[] = {
    {"cf", M("Show Cloud Foundry services only"), false},
    {"rc", M("Show RC compatible services only"), false},
    {"global", kGlobal, false},
};
// The output flag has its own help text here instead of a shared constant, but like the others it
// takes a value, which the usage text shows as TYPE.
constexpr FlagSpec kServiceFlags[] = {
    {"output", M("Output original JSON response"), true},
    {"global", kGlobal, false},
};
constexpr FlagSpec kLocationsFlags[] = {
    {"i, id", M("specify geography by id"), true},
    {"k, kind", M("Get list of entries for specified kind"), true},
    {"col", kColumns, true},
    {"output", kOutputJSONCSV, true},
    {"global", kGlobal, false},
};
// The help texts promise the original's value for a flag that is left out, so none of these is
// required.
constexpr FlagSpec kEntryCopyFlags[] = {
    {"provider", M("Provider of the entry. Default is original's value."), true},
    {"provider-email", M("Provider's email. Default is original's value"), true},
    {"p, parent", M("Parent ID of the object. If not inputted, field will default to orinigal parent"), true},
    {"global", kGlobal, false},
};
// There is no global row: Blacklist::Run passes false to GetVisibility and SetVisibility where the
// other two visibility commands pass that flag.
constexpr FlagSpec kBlacklistFlags[] = {
    {"add", M("Specify the identifier of the entry for which you would like to add this account to the blacklist. If providing ID, this command works for all kinds (e.g., kinds: service,plan,deployment,etc.). If providing a name, this command applies only to root entries (e.g. kinds: service,iaas,geography,etc."), true},
    {"remove", M("Specify the identifier of the entry for which you would like to remove this account to the blacklist. If providing ID, this command works for all kinds (e.g., kinds: service,plan,deployment,etc.). If providing a name, this command applies only to root entries (e.g. kinds: service,iaas,geography,etc."), true},
    {"service-list", M("Get List of all services for which this account is currently blacklisted"), false},
    {"output", M("Specify output format, only JSON is supported now. The default is terminal display. This option is only compatible with --list flag."), true},
};

// An entry pairs a record (namespace, name, description id, usage text, flag list) with the
// factory of its class. The usage text is written by hand and not derived from the flag list, so a
// new flag needs a row in its array and a mention here. Adding a command takes one entry, and its
// position sets its place in the registration order. The ${...} names are left in the text at this
// point.
constexpr CommandEntry kCommands[] = {
    {{kNamespace, "search", M("Search catalog entries"),
      "${BINARY_NAME} search <QUERY> [-r, --region REGION] [-k, --kind KIND] [--fields FIELDS] [-p, --price PRICE] "
      "[-t, --tag TAG] [--sort-by PROPERTY] [--col COLUMNS] [--reverse] [--output TYPE] [--global]",
      kSearchFlags},
     MakeCommand<Search>},
    {{kNamespace, "entry", M("Get a catalog entry"), "${BINARY_NAME} entry ID [--children] [--output TYPE] [--global] ",
      kEntryFlags},
     MakeCommand<Entry>},
    {{kNamespace, "entry-create", M("Create a new catalog entry(catalog admin of an account only)"),
      "${BINARY_NAME} entry-create [-c PARAMETERS_AS_JSON] [-p, --parent PARENT] [--global]", kEntryCreateFlags},
     MakeCommand<EntryCreate>},
    {{kNamespace, "entry-update", M("Update an existing catalog entry(catalog admin or editor of an account only)"),
      "${BINARY_NAME} entry-update ID [-c PARAMETERS_AS_JSON] [--global]", kEntryUpdateFlags},
     MakeCommand<EntryUpdate>},
    {{kNamespace, "entry-visibility", M("Get the visibility for a catalog entry(catalog admin of an account only)"),
      "${BINARY_NAME} entry-visibility ID [--output type] [--global]", kEntryVisibilityFlags},
     MakeCommand<EntryVisibility>},
    {{kNamespace, "entry-visibility-set",
      M("Update the visibility of an existing catalog entry (catalog admin of an account only)"),
      "${BINARY_NAME} entry-visibility-set ID [--includes-add LIST] [--includes-remove LIST] [--excludes-add LIST] "
      "[--excludes-remove LIST] [--owner ID or Email] [--restrict] [--unrestrict] [-c PARAMETERS_AS_JSON] [--global]",
      kEntryVisibilitySetFlags},
     MakeCommand<EntryVisibilitySet>},
    {{kNamespace, "entry-delete", M("Delete a catalog entry(catalog admin of an account only)"),
      "${BINARY_NAME} entry-delete ID [--global]", kEntryDeleteFlags},
     MakeCommand<EntryDelete>},
    {{kNamespace, "service-marketplace", M("List service offerings in the marketplace"),
      "${BINARY_NAME} service-marketplace [--cf] [--rc] [--global]", kMarketplaceFlags},
     MakeCommand<Marketplace>},
    {{kNamespace, "service", M("Show details of a service catalog entry"),
      "${BINARY_NAME} service ID or Name [--output TYPE] [--global]", kServiceFlags},
     MakeCommand<Service>},
    {{kNamespace, "locations", M("Get Choice Subset of Regions in Choice of Format"),
      "${COMMAND_NAME} catalog locations [-i, --id ID] [-k, --kind KIND] [--col COLUMNS] [--output TYPE] [--global]",
      kLocationsFlags},
     MakeCommand<GetLocations>},
    {{kNamespace, "entry-copy", M("Create duplicate of existing entry, with ability to change key fields."),
      "${COMMAND_NAME} catalog entry-copy ID Name NewID [-p, --parent PARENT] [--provider PROVIDER] "
      "[--provider-email PROVIDEREMAIL]  [--global]",
      kEntryCopyFlags},
     MakeCommand<EntryCopy>},
    {{kNamespace, "blacklist", M("Add the targeted account to the blacklist of the specified service"),
      "${BINARY_NAME} blacklist [--add service NAME or entry ID] [--remove service NAME or entry ID] [--service-list] "
      "[--output TYPE]",
      kBlacklistFlags},
     MakeCommand<Blacklist>},
};

// Worked out at compile time from the table above, so the published records cannot drift from the
// classes they belong to.
constexpr auto kSpecs = plugincommon::SpecsOf(kCommands);

}  // namespace

// The span only points at kSpecs, which lives as long as the program, so callers may keep it. A
// local array in its place would leave them with a dangling view.
std::span<const plugincommon::CommandSpec> CommandSpecs() { return kSpecs; }

// The caller owns the commands through the unique_ptrs; the table itself holds only their
// factories.
std::vector<std::unique_ptr<plugincommon::Command>> getCommands() { return plugincommon::MakeCommands(kCommands); }

}  // namespace catalog::commands
