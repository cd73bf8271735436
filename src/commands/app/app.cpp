// The deprecated app commands.
#include "commands/app/app.hpp"

#include <filesystem>
#include <system_error>

#include "common/platform/utf8_path.hpp"
#include "i18n/i18n.hpp"

namespace app {
namespace {

using commands::msgid;
using commands::Requirements;
using commands::WrapperFlag;
using commands::WrapperMember;
using command_registry::FlagKind;
using i18n::T;

// Builds the commands of the "app" namespace from constant tables of flags, requirements and
// members. A row of kMembers describes one command completely, and NewTableWrapper turns it into a
// command object that gets the shared configuration and executor. Push has a row of its own
// outside that table, because NewPush adds a usage check that needs the UI. NewCommands joins the
// two, walking the table in order and putting push in its place. The tables are constants with
// static storage, so pointers and spans into them stay valid while the program runs.
constexpr WrapperFlag kForce{FlagKind::Bool, "f", msgid("Force deletion without confirmation")};
// A row takes its flags as an array, so the single flag needs this one-element form. The delete
// tables reuse kForce itself, which keeps the name and text of -f the same in each of them.
constexpr WrapperFlag kForceFlags[] = {kForce};
constexpr WrapperFlag kDeleteFlags[] = {kForce, {FlagKind::Bool, "r", msgid("Also delete any mapped routes")}};
// This -i picks one instance and is an Int; the -i of scale and push is a count and is declared as
// a String.
constexpr WrapperFlag kFilesFlags[] = {{FlagKind::Int, "i", msgid("Instance")}};
constexpr WrapperFlag kManifestFlags[] = {
    {FlagKind::String, "p",
     msgid("Specify a path for file creation. If path not specified, manifest file is created in current working "
           "directory.")}};
constexpr WrapperFlag kLogsFlags[] = {{FlagKind::Bool, "recent", msgid("Dump recent logs instead of tailing")}};
constexpr WrapperFlag kRouteCreateFlags[] = {
    {FlagKind::String, "n", msgid("The host name of the route to be created")}};
constexpr WrapperFlag kRouteDeleteFlags[] = {
    {FlagKind::String, "n", msgid("The host name of the route to be deleted")}, kForce};
// Shared by route-map and route-unmap, so a change to the text or the flag shows up in both
// commands.
constexpr WrapperFlag kRouteMapFlags[] = {
    {FlagKind::String, "n", msgid("Hostname, if NOT provided, APP_NAME will be used as the hostname")}};
constexpr WrapperFlag kRoutesFlags[] = {
    {FlagKind::Bool, "orglevel", msgid("List all the routes for all spaces of current org")}};
// The limits are Strings because they carry a unit, as in 256M or 1G. The -f here has its own
// entry instead of kForce, since it confirms a restart and not a deletion.
constexpr WrapperFlag kScaleFlags[] = {
    {FlagKind::String, "i", msgid("Number of instances")},
    {FlagKind::String, "k", msgid("Disk limit (e.g. 256M, 1024M, 1G)")},
    {FlagKind::String, "m", msgid("Memory limit (e.g. 256M, 1024M, 1G)")},
    {FlagKind::Bool, "f", msgid("Force restart of app without prompt")}};
constexpr WrapperFlag kShowFlags[] = {
    {FlagKind::Bool, "guid",
     msgid("Retrieve and display the given app's guid.  All other health and status output for the app is "
           "suppressed.")}};
constexpr WrapperFlag kStackShowFlags[] = {
    {FlagKind::Bool, "guid",
     msgid("Retrieve and display the given stack's guid. All other output for the stack is suppressed.")}};

// The rows share these four sets of requirements. Members that an initialiser does not name keep
// their default value, so each set lists only what it asks for.
constexpr Requirements kSpace{.SpaceTargeted = true};
constexpr Requirements kOrg{.OrgTargeted = true};
constexpr Requirements kCF{.CFLoggedIn = true};
// Designated initialisers must follow the declaration order of Requirements, so PublicCFTargeted
// has to stand before SpaceTargeted.
constexpr Requirements kPublicSpace{.PublicCFTargeted = true, .SpaceTargeted = true};

// A row holds, in order, the word after "app", the Cloud Foundry command it wraps, the least and
// greatest number of arguments, the requirements, the description, the usage, a bool and the
// flags. The words can differ: "app list" wraps "apps" and "app show" wraps "app". The counts
// follow the usage text: files takes APP_NAME [PATH], hence 1 and 2. The bool is true in exactly
// the rows whose usage is not wrapped in msgid: domains, list and routes. Row order matters,
// because Members and NewCommands both pass it on.
constexpr WrapperMember kMembers[] = {
    {"delete", "delete", 1, 1, kSpace, msgid("Delete an app"), msgid("${COMMAND_NAME} app delete APP_NAME [-f] [-r]"),
     false, kDeleteFlags},
    {"domain-create", "create-domain", 2, 2, kCF, msgid("Create a domain in an org for later use"),
     msgid("${COMMAND_NAME} app domain-create ORG DOMAIN"), false, {}},
    {"domain-delete", "delete-domain", 1, 1, kOrg, msgid("Delete a domain"),
     msgid("${COMMAND_NAME} app domain-delete DOMAIN [-f]"), false, kForceFlags},
    {"domains", "domains", 0, 0, kOrg, msgid("List domains in the current org"), "${COMMAND_NAME} app domains", true,
     {}},
    {"env", "env", 1, 1, kSpace, msgid("Show all env variables for an app"), msgid("${COMMAND_NAME} app env APP_NAME"),
     false, {}},
    {"env-set", "set-env", 3, 3, kSpace, msgid("Set an env variable for an app"),
     msgid("${COMMAND_NAME} app env-set APP_NAME ENV_VAR_NAME ENV_VAR_VALUE"), false, {}},
    {"env-unset", "unset-env", 2, 2, kSpace, msgid("Remove an env variable"),
     msgid("${COMMAND_NAME} app env-unset APP_NAME ENV_VAR_NAME"), false, {}},
    {"events", "events", 1, 1, kSpace, msgid("Show recent app events"), msgid("${COMMAND_NAME} app events APP_NAME"),
     false, {}},
    {"files", "files", 1, 2, kSpace,
     msgid("Print out a list of files in a directory or the contents of a specific file"),
     msgid("${COMMAND_NAME} app files APP_NAME [PATH] [-i INSTANCE]"), false, kFilesFlags},
    {"instance-restart", "restart-app-instance", 2, 2, kSpace,
     msgid("Terminate the running application Instance at the given index and instantiate a new instance of the "
           "application with the same index"),
     msgid("${COMMAND_NAME} app instance-restart APP_NAME INDEX"), false, {}},
    {"manifest-create", "create-app-manifest", 1, 1, kSpace,
     msgid("Create an app manifest for an app that has been pushed successfully"),
     msgid("${COMMAND_NAME} app manifest-create APP_NAME [-p /path/to/<app-name>-manifest.yml]"), false,
     kManifestFlags},
    {"list", "apps", 0, 0, kSpace, msgid("List all apps in the current space"), "${COMMAND_NAME} app list", true, {}},
    {"logs", "logs", 1, 1, kSpace, msgid("Tail or show recent logs for an app"),
     msgid("${COMMAND_NAME} app logs APP_NAME [--recent]"), false, kLogsFlags},
    {"orphaned-routes-delete", "delete-orphaned-routes", 0, 0, kOrg,
     msgid("Delete all orphaned routes (i.e. routes that are not mapped to an app)"),
     msgid("${COMMAND_NAME} app orphaned-routes-delete [-f]"), false, kForceFlags},
    {"rename", "rename", 2, 2, kSpace, msgid("Rename an app"), msgid("${COMMAND_NAME} app rename APP_NAME NEW_APP_NAME"),
     false, {}},
    {"restage", "restage", 1, 1, kSpace, msgid("Restage an app"), msgid("${COMMAND_NAME} app restage APP_NAME"), false,
     {}},
    {"restart", "restart", 1, 1, kSpace, msgid("Restart an app"), msgid("${COMMAND_NAME} app restart APP_NAME"), false,
     {}},
    {"route-check", "check-route", 2, 2, kOrg,
     msgid("Perform a simple check to determine whether a route currently exists or not"),
     msgid("${COMMAND_NAME} app route-check HOST_NAME DOMAIN"), false, {}},
    {"route-create", "create-route", 2, 2, kOrg, msgid("Create a URL route in a space for later use"),
     msgid("${COMMAND_NAME} app route-create SPACE DOMAIN [-n HOST_NAME]"), false, kRouteCreateFlags},
    {"route-delete", "delete-route", 1, 1, kOrg, msgid("Delete a route"),
     msgid("${COMMAND_NAME} app route-delete DOMAIN [-n HOST_NAME] [-f]"), false, kRouteDeleteFlags},
    {"route-map", "map-route", 2, 2, kPublicSpace, msgid("Add a URL route to an app"),
     msgid("${COMMAND_NAME} app route-map APP_NAME DOMAIN [-n HOSTNAME]"), false, kRouteMapFlags},
    {"route-unmap", "unmap-route", 2, 2, kPublicSpace, msgid("Remove a URL route from an app"),
     msgid("${COMMAND_NAME} app route-unmap APP_NAME DOMAIN [-n HOSTNAME]"), false, kRouteMapFlags},
    {"routes", "routes", 0, 0, kSpace, msgid("List all routes in the current space or the current org"),
     "${COMMAND_NAME} app routes [--orglevel]", true, kRoutesFlags},
    {"scale", "scale", 1, 1, kSpace,
     msgid("Change or view the instance count, disk space limit, and memory limit for an app"),
     msgid("${COMMAND_NAME} app scale APP_NAME [-i INSTANCES] [-k DISK] [-m MEMORY] [-f]"), false, kScaleFlags},
    {"shared-domain-create", "create-shared-domain", 1, 1, kCF, msgid("Create a domain that can be used by all orgs"),
     msgid("${COMMAND_NAME} app shared-domain-create DOMAIN"), false, {}},
    {"shared-domain-delete", "delete-shared-domain", 1, 1, kOrg, msgid("Delete a shared domain"),
     msgid("${COMMAND_NAME} app shared-domain-delete DOMAIN [-f]"), false, kForceFlags},
    {"show", "app", 1, 1, kSpace, msgid("Show health and status for app"),
     msgid("${COMMAND_NAME} app show APP_NAME [--guid]"), false, kShowFlags},
    {"stack-show", "stack", 1, 1, kCF,
     msgid("Show information for a stack (a stack is a pre-built file system, including an operating system, that can "
           "run apps)"),
     msgid("${COMMAND_NAME} app stack-show STACK_NAME [--guid]"), false, kStackShowFlags},
    {"stacks", "stacks", 0, 0, kCF,
     msgid("List all stacks (a stack is a pre-built file system, including an operating system, that can run apps)"),
     msgid("${COMMAND_NAME} app stacks"), false, {}},
    {"start", "start", 1, 1, kSpace, msgid("Start an app"), msgid("${COMMAND_NAME} app start APP_NAME"), false, {}},
    {"stop", "stop", 1, 1, kSpace, msgid("Stop an app"), msgid("${COMMAND_NAME} app stop APP_NAME"), false, {}},
};

// Here -f is a String with the path of the manifest, not the Bool that skips a confirmation
// elsewhere. NewPush reads it under this name and type, so the entry and that check must change
// together.
constexpr WrapperFlag kPushFlags[] = {
    {FlagKind::String, "b",
     msgid("Custom buildpack by name (e.g. my-buildpack) or GIT URL (e.g. "
           "'https://git.example.com/buildpacks/my-buildpack.git') or GIT BRANCH URL (e.g. "
           "'https://git.example.com/buildpacks/my-buildpack.git#develop' for 'develop' branch). Use built-in "
           "buildpacks only by setting value to 'null' or 'default'")},
    {FlagKind::String, "c", msgid("Startup command, set to null to reset to default start command")},
    {FlagKind::String, "d", msgid("Domain (e.g. example.com)")},
    {FlagKind::String, "f", msgid("Path to manifest")},
    {FlagKind::String, "i", msgid("Number of instances")},
    {FlagKind::String, "k", msgid("Disk limit (e.g. 256M, 1024M, 1G)")},
    {FlagKind::String, "m", msgid("Memory limit (e.g. 256M, 1024M, 1G)")},
    {FlagKind::String, "n", msgid("Hostname (e.g. my-subdomain)")},
    {FlagKind::String, "p", msgid("Path to app directory or file")},
    {FlagKind::String, "s",
     msgid("Stack to use (a stack is a pre-built file system, including an operating system, that can run apps)")},
    {FlagKind::Int, "t",
     msgid("Maximum time (in seconds) for CLI to wait for application start, other server side timeouts may apply")},
    {FlagKind::Bool, "no-hostname", msgid("Map the root domain to this app")},
    {FlagKind::Bool, "no-manifest", msgid("Ignore manifest file")},
    {FlagKind::Bool, "no-route",
     msgid("Do not map a route to this app and remove routes from previous pushes of this app")},
    {FlagKind::Bool, "no-start", msgid("Do not start an app after pushing")},
    {FlagKind::Bool, "random-route", msgid("Create a random route for this app")},
};

// The application name is optional, hence 0 to 1 arguments: a manifest can describe several
// applications, and then none is named. The row stays out of kMembers, so a lookup there does not
// find push and cannot return it without its extra check.
constexpr WrapperMember kPush{
    "push", "push", 0, 1, kSpace, msgid("Push a new app or sync changes to an existing app"),
    msgid("Push a single app (with or without a manifest):\n"
          "   ${COMMAND_NAME} app push APP_NAME [-b BUILDPACK_NAME] [-c COMMAND] [-d DOMAIN] [-f MANIFEST_PATH]\n"
          "   [-i NUM_INSTANCES] [-k DISK] [-m MEMORY] [-n HOST] [-p PATH] [-s STACK] [-t TIMEOUT]\n"
          "   [--no-hostname] [--no-manifest] [--no-route] [--no-start]\n"
          "\n"
          "   Push multiple apps with a manifest:\n"
          "   ${COMMAND_NAME} app push [-f MANIFEST_PATH]"),
    false, kPushFlags};

// The table has 31 rows, and push makes 32. Adding or removing a row without adjusting
// kCommandCount in the header stops the build here.
static_assert(std::size(kMembers) + 1 == kCommandCount, "kCommandCount counts the members and push");

}  // namespace

// The span views the static table and owns nothing; callers may keep it for the life of the
// program.
std::span<const commands::WrapperMember> Members() { return kMembers; }

std::shared_ptr<command_registry::Command> NewCommand(std::string_view word,
                                                      std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<cf_executor::Interface> executor) {
  const auto* member = commands::FindMember(kMembers, word);
  // The word "push" ends here as well, since only kMembers is searched; that command comes from
  // NewPush.
  if (member == nullptr) return nullptr;
  // The member is passed as a reference into the static table, so it stays valid however long the
  // command lives.
  return commands::NewTableWrapper("app", *member, std::move(config), std::move(executor));
}

std::shared_ptr<command_registry::Command> NewPush(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                   std::shared_ptr<cf_executor::Interface> executor) {
  auto push = commands::NewTableWrapper("app", kPush, std::move(config), std::move(executor));
  // The lambda is stored in the command and runs later, so it captures the address of the caller's
  // UI object. That object must outlive the command. Returning false rejects the arguments.
  push->CheckUsage = [ui = &ui](command_registry::Context& context) {
    // Only a manifest named explicitly is checked. Without -f nothing is looked up on disk, and
    // only the argument count below decides.
    if (context.IsSet("f")) {
      const std::string path = context.String("f");
      std::error_code ec;
      // The error_code overload reports a failure through ec instead of throwing. The typed text
      // is UTF-8, and the conversion keeps names with non-ASCII characters intact on Windows,
      // where a plain narrow string would be read in the local code page.
      const auto status = std::filesystem::status(platform::PathFromUTF8(path), ec);
      // A path that cannot be examined, for example for lack of permission, is treated like a
      // missing one. Only existence is tested, so a directory passes too.
      if (ec || !std::filesystem::exists(status)) {
        // The message is printed here because the return value says only that the usage is wrong,
        // not why.
        ui->Say(T("The manifest file '{{.Path}}' does not exist.\n", text::Map{{"Path", path}}));
        return false;
      }
    }
    // The count is tested last, so with a missing manifest and two names the user hears about the
    // manifest. "app push" and "app push a" pass; "app push a b" does not.
    return context.NArg() <= 1;
  };
  return push;
}

std::vector<std::shared_ptr<command_registry::Command>> NewCommands(terminal::UI& ui,
                                                                    std::shared_ptr<core_config::ReadWriter> config,
                                                                    std::shared_ptr<cf_executor::Interface> executor) {
  std::vector<std::shared_ptr<command_registry::Command>> out;
  // The extra place is for push, which is not a row of kMembers.
  out.reserve(std::size(kMembers) + 1);
  for (const auto& member : kMembers) {
    // The configuration and the executor are copied, not moved, because each later row needs them
    // again.
    out.push_back(commands::NewTableWrapper("app", member, config, executor));
    // Push is added when the loop meets this word: the row is the 14th, so push becomes the 15th
    // command and rename the 16th. The word must stay in kMembers exactly as written, since push
    // enters the list nowhere else and the static_assert counts rows without looking at their
    // words.
    if (member.Word == "orphaned-routes-delete") out.push_back(NewPush(ui, config, executor));
  }
  return out;
}

}  // namespace app
