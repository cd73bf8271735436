// The key view, the key lookup and chooser, the source lookups and the alias chooser.
#include <sstream>

#include "commands/resource/key/key.hpp"
#include "commands/resource/resource.hpp"
#include "commands/util/chooser.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/table.hpp"

namespace commands::resource::key {

using i18n::T;

// Calls itself for nested maps and puts the resulting text into the value cell. For a map with a =
// 1 and b = {c = 2}, the outer table has a row "a:" with "1" and a row "b:" whose cell holds the
// printed table of c.
std::string printMap(const text::Map& map) {
  // Returning early avoids printing a table with no rows; a nested empty map likewise gives an
  // empty cell beside its name.
  if (map.empty()) return {};
  std::ostringstream buffer;
  auto table = terminal::NewTable(buffer, {"", ""});
  for (const auto& [name, value] : map) {
    table->Add({name + ":", value.kind() == text::Value::Kind::Map ? printMap(value.AsMap()) : value.String()});
  }
  table->Print();
  return buffer.str();
}

void printKey(const Key& key, terminal::UI& ui) {
  PrintKeyValues(ui, {{T("Name:"), key.Name},
                      {T("ID:"), MetadataID(key.MetadataType)},
                      {T("Created At:"), CreatedAtText(key.MetadataType)},
                      {T("State:"), key.State},
                      {T("Credentials:"), printMap(key.Credentials)}});
}

void printKeys(const std::vector<Key>& keys, terminal::UI& ui) {
  ui.Ok();
  for (const auto& key : keys) printKey(key, ui);
}

// Row i must describe keys[i], because the rows are what the user sees while the choice is made
// from keys. Filtering or sorting one without the other would select the wrong key.
errs::Result<Key> chooseResourceKey(const std::vector<Key>& keys, terminal::UI& ui) {
  util::NumberedChoice choice;
  choice.Heading = "\n" + T("Multiple service keys found. Please select one:");
  choice.Columns = {"ID", T("Source CRN"), T("Created At")};
  for (const auto& k : keys) {
    choice.Rows.push_back({MetadataID(k.MetadataType), k.SourceCRN.String(), CreatedAtText(k.MetadataType)});
  }
  return util::ChooseCandidate(ui, choice, keys);
}

// The ID is tried first, so a key whose ID equals the text wins over one whose name does.
errs::Result<Key> attemptToGetServiceKeyByNameOrID(const std::string& nameOrID, const std::string& groupID, bool force,
                                                   rcv2::V2ServiceKeyRepository& repo, terminal::UI& ui) {
  auto notFound = [&] { return errors::NewModelNotFoundError(T("Service key"), nameOrID); };
  auto byID = repo.Get(nameOrID);
  if (byID) {
    // A key from another group is reported as not found, and no search by name follows. With
    // groupID "g1", a key that belongs to "g2" ends here; with an empty groupID it is returned.
    if (!groupID.empty() && groupID != byID->ResourceGroupID) return errs::Fail(notFound());
    return byID;
  }
  // Only "not found" leads on to the search by name. Any other error is returned as it is, so a
  // failed request is not mistaken for a missing key.
  if (!byID.error().Is<errors::ModelNotFoundError>()) return errs::Fail(byID.error());
  rcv2::ServiceKeySearchQuery query;
  query.Name = nameOrID;
  query.ResourceGroupID = groupID;
  auto keys = repo.List(query);
  if (!keys) return errs::Fail(keys.error());
  if (keys->empty()) return errs::Fail(notFound());
  if (keys->size() == 1) return std::move(keys->front());
  // With force there is no prompt, and the first match is not picked silently: ambiguity becomes
  // an error.
  if (force) return errs::Fail(T("Multiple service keys found."));
  return chooseResourceKey(*keys, ui);
}

errs::Result<std::optional<models::resource::ServiceAlias>> promptForAlias(
    terminal::UI& ui, const std::vector<models::resource::ServiceAlias>& aliases) {
  // Built in the order of aliases, because the chooser answers with an index that is used on that
  // vector below.
  std::vector<std::string> choices;
  for (const auto& alias : aliases) {
    choices.push_back(T("ID: {{.ID}}, service instance ID: {{.ServiceInstance}}, space ID: {{.Space}}",
                        text::Map{{"ID", alias.ID},
                                  {"ServiceInstance", alias.ServiceInstanceID},
                                  {"Space", alias.ScopeSpaceID()}}));
  }
  auto chosen = util::ChooseListed(
      ui, {.Message = T("Multiple service aliases found. Select one to continue:"), .Choices = choices});
  if (!chosen) return errs::Fail(chosen.error());
  // Zero is a valid answer and means the first alias; a negative index means nothing was chosen.
  // The sign is tested before the cast, since a negative number would turn into a huge size_t.
  if (*chosen >= 0) return aliases[static_cast<size_t>(*chosen)];
  ui.Say("");
  return std::nullopt;
}

// Resolves the same four flags as service-key-create does, but returns only the CRN, so an alias
// is not followed to its instance.
errs::Result<std::optional<crn::CRN>> getCRN(rcv2::V2ServiceInstanceRepository& instances, rcv2::V2ServiceAliasRepository& aliases,
                              terminal::UI& ui, const core_config::ReadWriter& config, const std::string& value,
                              const std::string& flagName) {
  if (flagName == "alias-id") {
    auto alias = aliases.Get(value);
    if (!alias) return errs::Fail(alias.error());
    return alias->CRN;
  }
  if (flagName == "alias-name") {
    // The query sets no resource group, so aliases of this name are not narrowed to the targeted
    // group, unlike the instance search below.
    rcv2::ServiceAliasQuery query;
    query.Name = value;
    auto listed = aliases.List(&query);
    if (listed.Error) return errs::Fail(*listed.Error);
    if (listed.Items.empty()) return errs::Fail(errors::NewModelNotFoundError(T("Service alias"), value));
    if (listed.Items.size() == 1) return listed.Items.front().CRN;
    auto chosen = promptForAlias(ui, listed.Items);
    if (!chosen) return errs::Fail(chosen.error());
    if (!*chosen) return std::nullopt;
    return (*chosen)->CRN;
  }
  if (flagName == "instance-id") {
    auto instance = instances.Get(value);
    if (!instance) return errs::Fail(instance.error());
    return instance->Crn;
  }
  if (flagName == "instance-name") {
    rcv2::ServiceInstanceQuery query;
    // The group comes from the configuration; this function has no access to a -g flag.
    query.ResourceGroupID = config.CurrentResourceGroup().GUID;
    query.Name = value;
    auto listed = instances.List(query);
    if (!listed) return errs::Fail(listed.error());
    if (listed->empty()) {
      return errs::Fail(T("Service instance {{.Name}} was not found", text::Map{{"Name", Entity(value)}}));
    }
    if (listed->size() == 1) return listed->front().Crn;
    auto chosen = ChooseServiceInstance(*listed, ui);
    if (!chosen) return errs::Fail(chosen.error());
    return chosen->Crn;
  }
  return errs::Fail(T("Type should be one of 'instance-name', 'instance-id', 'alias-name' and 'alias-id'"));
}

// Instance flags are checked before alias flags. With no source flag set it would fall through to
// an empty alias name, so service-key-create calls countFlagNum first.
std::string getResourceDescription(const command_registry::Context& context, const core_config::ReadWriter&) {
  for (const char* flag : {"instance-id", "instance-name"}) {
    if (context.IsSet(flag)) {
      return T("service instance {{.NameOrID}}", text::Map{{"NameOrID", Entity(context.String(flag))}});
    }
  }
  const std::string value = context.IsSet("alias-id") ? context.String("alias-id") : context.String("alias-name");
  return T("service alias {{.NameOrID}}", text::Map{{"NameOrID", Entity(value)}});
}

// Counts flags that are present, whatever their values: --instance-name with --alias-name gives 2,
// and none gives 0.
int countFlagNum(const command_registry::Context& context) {
  int n = 0;
  for (const char* flag : {"instance-id", "instance-name", "alias-id", "alias-name"}) n += context.IsSet(flag) ? 1 : 0;
  return n;
}

}  // namespace commands::resource::key
