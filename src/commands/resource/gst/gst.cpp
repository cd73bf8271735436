// "resource search".
#include "commands/resource/gst/gst.hpp"

#include "commands/requirements.hpp"
#include "commands/resource/resource.hpp"
#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace commands::resource::gst {
namespace {

using i18n::T;

// Turns one Lucene query into a search request and prints the hits batch by batch. Run checks the
// login conditions, then the argument and the flags, and collects the result in a SearchOptions
// value. It hands the repository a callback that passes each hit to printItem, so output appears
// while the search is still going on. The provider string picked in Run steers both sides: it goes
// into the options and also selects the layout in printItem, so the two places must agree on
// "orvid".
constexpr int64_t kMaxLimit = 1000;
// Sent as PageLimit with every search. No flag changes it, so a --limit of 20 still goes out with
// a page limit of 100.
constexpr int64_t kPageLimit = 100;

// Run calls this first, so an unmet condition is reported before the arguments are looked at and
// before a search is started.
errs::Result<> checkRequirement(const core_config::Repository& config) {
  return Requirements{.PublicCloudOnly = true, .HasIAMToken = true, .HasAccount = true}.Check(config);
}

}  // namespace

void printItem(terminal::UI& ui, const diror::Item& item, const std::string& provider) {
  // Classic infrastructure hits carry their data in item.Orvid, so this branch prints its own set
  // of rows and returns before the CRN-based layout below.
  if (provider == "orvid") {
    std::vector<std::string> tags;
    for (const auto& ref : item.Orvid.TagReferences) tags.push_back(ref.Tag.Name);
    PrintKeyValues(ui, {{T("Id:"), std::to_string(item.Orvid.ID)},
                        {T("Name:"), item.Orvid.Name},
                        {T("FullyQualifiedDomainName:"), item.Orvid.FullyQualifiedDomainName},
                        {T("Resource Type:"), item.ResourceType},
                        {T("Datacenter:"), item.Orvid.Datacenter.LongName},
                        {T("TAG:"), text::Join(tags, ",")}});
    return;
  }
  // These stay empty unless the type gives them a meaning. An empty one gets no row in the table.
  std::string org, space, group;
  const std::string& type = item.Type;
  // The order of these tests matters, because they look for a substring: "cf-organization" and
  // "cf-space" also contain "cf-". If the general test came first, a space would be shown with
  // Doc.Space instead of its own ID.
  if (type.find("cf-organization") != std::string::npos) {
    org = item.Organization;
  } else if (type.find("cf-space") != std::string::npos) {
    org = item.Organization;
    // The hit is itself the space, so its resource ID is the space ID.
    space = item.ResourceID;
  } else if (type.find("cf-") != std::string::npos) {
    org = item.Organization;
    // Other Cloud Foundry types, such as cf-application, live inside a space, which is taken from
    // the hit's document.
    space = item.Doc.Space;
  } else if (type.find("resource-group") != std::string::npos) {
    // Same idea as for a space: a resource group hit supplies its own ID, while the types in the
    // last branch name the group they belong to.
    group = item.ResourceID;
  } else {
    group = item.Doc.ResourceGroup;
  }
  std::vector<std::vector<std::string>> rows = {{T("Name:"), item.Name},
                                                {T("Location:"), item.Region},
                                                {T("Family:"), item.Family},
                                                {T("Resource Type:"), type}};
  if (!org.empty()) rows.push_back({T("Organization ID:"), org});
  if (!space.empty()) rows.push_back({T("Space ID:"), space});
  if (!group.empty()) rows.push_back({T("Resource Group ID:"), group});
  // CRN and tags come last whatever the type, after the optional ID rows.
  rows.push_back({T("CRN:"), item.CRN});
  rows.push_back({T("Tags:"), text::Join(item.Tag, ",")});
  PrintKeyValues(ui, rows);
}

// Run looks the flags up by their long names, so the names here and there must stay the same. The
// default of --limit equals the TotalLimit that Run starts from. The number 1000 is also written
// out in the flag's description and in Run's error text, so a change of kMaxLimit has to be made
// there too.
command_registry::CommandMetadata DirorSearch::GetMetadata() const {
  // The adjacent literals form one single string, so each line of the help needs its own "\n".
  // Without it two lines would run together.
  const std::string usage = T(
      "${COMMAND_NAME} resource search LUCENE_QUERY [-o, --offset OFFSET] [-l, --limit LIMIT] [-s, --sort-by (name, "
      "family, region, type, crn)] [-p, --provider PROVIDER]\n"
      "\n"
      "EXAMPLE:\n"
      "   ${COMMAND_NAME} resource search '\"myvalue\"'\n"
      "      Search a resource that contains a specific word\n"
      "   ${COMMAND_NAME} resource search 'name:my* AND type:cf-application'\n"
      "      Search for Cloud Foundry applications whose name starts with a specified text\n"
      "   ${COMMAND_NAME} resource search 'service_name:cloudantNoSQLDB AND type:cf-service-instance'\n"
      "      Search for Cloud Foundry service instances of the specified service name\n"
      "   ${COMMAND_NAME} resource search 'organization_guid:5b4c2e7a-5bc4-4f3b-9e6e-a1bd4c3a8f11 AND "
      "type:cf-service-binding'\n"
      "      Search for Cloud Foundry service bindings in the organization with the specified ID\n"
      "   ${COMMAND_NAME} resource search 'name:dev AND type:cf-space AND region:(us-south OR eu-gb)'\n"
      "      Search for Cloud Foundry spaces with the specified name and located in one of the two specified "
      "regions\n"
      "   ${COMMAND_NAME} resource search 'name:*dev* AND doc.space_guid:0e1d7c5b-0c9f-4d3a-8e3c-c5e2a7d1b6f4'\n"
      "      Search for resources whose name contains the word dev in the Cloud Foundry space with the specified "
      "ID\n"
      "   ${COMMAND_NAME} resource search 'region:us-south AND family:resource_controller'\n"
      "      Search for Resource Controller resources in the specified location (i.e. in us-south region)\n"
      "   ${COMMAND_NAME} resource search '(type:resource-instance OR type:resource-alias) AND "
      "(doc.resource_group_id:c900d9671b235c00461c5e311a8aeced)'\n"
      "      Search for resources or aliases in the resource group with the specified ID\n"
      "   ${COMMAND_NAME} resource search 'name:default AND type:resource-group'\n"
      "      Search for resource groups with name default\n"
      "   ${COMMAND_NAME} resource search 'service_name:cloud-object-storage AND type:resource-binding'\n"
      "      Search for resource bindings for the specified service name\n"
      "   ${COMMAND_NAME} resource search 'crn:\"crn:v1:veltric:public:cloudantnosqldb:us-south:a/"
      "4329073d16d2f3663f74bfa955259139:8d7af921-b136-4078-9666-081bd8470d94::\"'\n"
      "      Search for a resource with the specified Cloud Resource Name (CRN)\n"
      "   ${COMMAND_NAME} resource search 'tags:\"mykey:myvalue\"'\n"
      "      Search for a resource with the specified tag\n"
      "   ${COMMAND_NAME} resource search 'id:12345678 _objectType:Dravine_Virtual_Guest' -p classic-infrastructure\n"
      "      Search for Classic Infrastructure Virtual Guest resource with the specified id (only with -p "
      "classic-infrastructure)\n"
      "   ${COMMAND_NAME} resource search 'tagReferences.tag.name:name _objectType:Dravine_Hardware' -p "
      "classic-infrastructure\n"
      "      Search for Classic Infrastructure Hardware resource with the specified tag name (only with -p "
      "classic-infrastructure)");
  return command_registry::MetadataIn(
      "resource", "search", T("Search resources using Lucene query syntax"), usage,
      {command_registry::IntFlag("offset, o", T("Starting resource position number"), 0),
       command_registry::IntFlag("limit, l", T("Number of resources to return (maximum 1000)"), kMaxLimit),
       command_registry::StringFlag("sort-by, s", T("Property to sort by")),
       command_registry::StringFlag(
           "provider, p",
           T("Display Classic Infrastructure resources, only value allowed is: classic-infrastructure"))});
}

errs::Result<> DirorSearch::Run(command_registry::Context& context) {
  if (auto checked = checkRequirement(*config_); !checked) return checked;
  // The whole query must arrive as one argument. 'name:dev AND type:cf-space' counts as one in
  // quotes, but as three without them, and is then refused.
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());

  // Defaults go in first and the flags below overwrite them. A rejected flag returns before the
  // search starts, so a half-filled options value is never used.
  diror::SearchOptions options;
  options.PageLimit = kPageLimit;
  options.TotalLimit = kMaxLimit;
  options.Provider = "diror";
  if (context.IsSet("offset")) {
    options.Offset = context.Int("offset");
    // 0 is accepted and -1 is refused.
    if (options.Offset < 0) return errs::Fail(T("Invalid offset, expect a non-negative integer."));
  }
  if (context.IsSet("limit")) {
    options.TotalLimit = context.Int("limit");
    // Both ends are included: 1 and 1000 pass, 0 and 1001 fail.
    if (options.TotalLimit < 1 || options.TotalLimit > kMaxLimit) {
      return errs::Fail("Invalid limit, expect a positive integer not greater than 1000.");
    }
  }
  if (context.IsSet("sort-by")) {
    auto sort = diror::ParseSortOption(context.String("sort-by"));
    if (!sort) return errs::Fail(sort.error());
    options.SortOption = *sort;
  }
  if (context.IsSet("provider")) {
    // Spaces around the value are ignored, but the rest must match exactly, including case.
    if (text::Trim(context.String("provider"), " ") != "classic-infrastructure") {
      return errs::Fail("Invalid provider, expect the value: classic-infrastructure");
    }
    // The name the user types is translated here to the one that the repository and printItem work
    // with.
    options.Provider = "orvid";
  }

  // The callback sets this by reference and it is read right after the search returns. It and
  // provider are locals, so the callback must not be called once Run has ended.
  bool found = false;
  const std::string provider = options.Provider;
  auto searched = searchRepo_->SearchWithOptions(
      context.Args()[0],
      [&](const std::vector<diror::Item>& items, bool) {
        // An empty batch leaves found unset, so a search that delivers nothing but empty batches
        // still ends with "No resources found".
        if (items.empty()) return true;
        found = true;
        for (const auto& item : items) printItem(*ui_, item, provider);
        return true;
      },
      options);
  // Hits printed before a failure stay on the screen. Returning here keeps the "No resources
  // found" message from following an error.
  if (!searched) return searched;
  if (!found) ui_->Say(T("No resources found"));
  return {};
}

// The command shares ownership of the configuration and the repository, but keeps just a plain
// pointer to the UI.
std::shared_ptr<DirorSearch> NewDirorSearch(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                            std::shared_ptr<diror::SearchRepository> searchRepo) {
  return std::make_shared<DirorSearch>(ui, std::move(config), std::move(searchRepo));
}

}  // namespace commands::resource::gst
