// The usage-report (v4) client, page handler and repository.
#include "api/bss/metering/usagev4/usagev4.hpp"

#include <vector>

#include "api/clients/error_decoders.hpp"
#include "api/clients/lookups.hpp"
#include "api/clients/service_clients.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/extra_codecs.hpp"
#include "common/rest/json.hpp"
#include "common/text/format.hpp"
#include "errors/errors.hpp"
#include "net/url/url.hpp"

namespace usagev4 {
namespace {

// The count and order of the %s marks must match the list given to pathOf, and the compiler does
// not check that. This is the one format without "_names=true".
constexpr const char* kAccountSummaryPath = "/v4/accounts/%s/summary/%s";
// The query is part of the format, after the last %s, so it is not treated as a path segment.
constexpr const char* kAccountUsagePath = "/v4/accounts/%s/usage/%s?_names=true";
constexpr const char* kOrgUsagePath = "/v4/accounts/%s/organizations/%s/usage/%s?_names=true";
constexpr const char* kGroupUsagePath = "/v4/accounts/%s/resource_groups/%s/usage/%s?_names=true";
// Filters add further query parameters to this address, which already has one; that goes through
// rest::Request and not through joining strings.
constexpr const char* kInstancesPath = "/v4/accounts/%s/resource_instances/usage/%s?_names=true";
constexpr const char* kOrgInstancesPath = "/v4/accounts/%s/organizations/%s/resource_instances/usage/%s?_names=true";
constexpr const char* kGroupInstancesPath =
    "/v4/accounts/%s/resource_groups/%s/resource_instances/usage/%s?_names=true";

/// The format filled with the values, each as one path segment.
errs::Result<std::string> pathOf(std::string_view format, std::initializer_list<std::string_view> values) {
  std::vector<text::Value> segments;
  for (std::string_view value : values) {
    // Values are made into segments before they are put into the format, so the format's own "/"
    // and "?" stay untouched. The first value that fails ends the call and no partly filled path
    // is returned.
    auto segment = net::url::PathSegment(value);
    if (!segment) return errs::Fail(segment.error());
    segments.emplace_back(std::move(*segment));
  }
  return text::SprintfValues(format, segments);
}

// When a page has no "next", Href stays empty, and so does the NextPath taken from it.
struct pageNext {
  std::string Href;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"href", &pageNext::Href}}; }
};

/// The "resources" value of a page, left in the page to be decoded from there: its text when the page is
/// decoded from its bytes; else its value in the parsed page, null when the page has none, the JSON null when
/// it holds null.
struct pageResources {
  // A view into the page's bytes, valid while the body exists; the optional tells an absent key
  // from a present one.
  std::optional<std::string_view> Text;
  // Points into a parsed page or at the shared JSON null and owns nothing, so its target must
  // outlive this record.
  const jsonrec::Json* Value = nullptr;
};

// The envelope of a page. Reading it leaves the records undecoded, which lets
// UsagePaginationHandler::Resources report a bad envelope and a bad record with different
// messages.
struct usagePage {
  pageResources Resources;
  pageNext Next;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"resources", &usagePage::Resources}, jsonrec::Field{"next", &usagePage::Next}};
  }
};

class usageRepository : public UsageRepository {
 public:
  explicit usageRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  errs::Result<usagev4::AccountUsage> AccountUsage(const std::string& accountID, const std::string& month) override {
    return clients::GetRecord<usagev4::AccountUsage>(*client_, pathOf(kAccountUsagePath, {accountID, month}));
  }

  errs::Result<usagev4::AccountUsageSummary> AccountUsageSummary(const std::string& accountID,
                                                                 const std::string& month) override {
    return clients::GetRecord<usagev4::AccountUsageSummary>(*client_, pathOf(kAccountSummaryPath, {accountID, month}));
  }

  errs::Result<> InstancesUsage(const std::string& accountID, const std::string& month, const InstanceStep& step,
                                const std::vector<InstanceUsageFilter>& filters) override {
    return instances(pathOf(kInstancesPath, {accountID, month}), step, filters);
  }

  errs::Result<> InstancesUsageInOrganization(const std::string& accountID, const models::OrganizationID& org,
                                              const std::string& month, const InstanceStep& step,
                                              const std::vector<InstanceUsageFilter>& filters) override {
    // If org.String() yields a temporary, it lasts until the end of this statement, longer than
    // pathOf needs the view of it.
    return instances(pathOf(kOrgInstancesPath, {accountID, org.String(), month}), step, filters);
  }

  errs::Result<> InstancesUsageInResourceGroup(const std::string& accountID, const std::string& groupID,
                                               const std::string& month, const InstanceStep& step,
                                               const std::vector<InstanceUsageFilter>& filters) override {
    return instances(pathOf(kGroupInstancesPath, {accountID, groupID, month}), step, filters);
  }

  errs::Result<usagev4::OrgUsage> OrgUsage(const std::string& accountID, const models::OrganizationID& org,
                                           const std::string& month) override {
    return clients::GetRecord<usagev4::OrgUsage>(*client_, pathOf(kOrgUsagePath, {accountID, org.String(), month}));
  }

  errs::Result<usagev4::ResourceGroupUsage> ResourceGroupUsage(const std::string& accountID, const std::string& groupID,
                                                               const std::string& month) override {
    return clients::GetRecord<usagev4::ResourceGroupUsage>(*client_,
                                                           pathOf(kGroupUsagePath, {accountID, groupID, month}));
  }

 private:
  errs::Result<> instances(const errs::Result<std::string>& path, const InstanceStep& step,
                           const std::vector<InstanceUsageFilter>& filters) const {
    // The path is checked once here, so the three public methods can pass the result of pathOf
    // straight in.
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::GetRequest(*path);
    // Filters have to be applied before Build, which produces the address the walk starts from.
    // With no filters the request keeps the address as formatted.
    for (const auto& filter : filters) filter.Apply(request);
    auto built = request.Build();
    if (!built) return errs::Fail(built.error());
    // The handler is a temporary whose shared pointer lives to the end of this statement, so it
    // stays valid for the whole walk over the pages. Each decoded item is meant for step.
    auto walked = client_->GetPaginated<InstanceUsage>(built->URL, *NewUsagePaginationHandler(), step);
    if (walked.Error) return errs::Fail(*walked.Error);
    return {};
  }

  std::shared_ptr<clients::APIClient> client_;
};

// Code "E1" with message "bad month" becomes "{code: E1, message: bad month}".
std::string entry(const UsageError& err) {
  return text::Sprintf("{code: %s, message: %s}", err.ErrorCode, err.Message);
}

}  // namespace
}  // namespace usagev4

// A specialisation cannot be declared inside usagev4, so that namespace is closed before it and
// reopened after. It must also precede Resources, where decoding a usagePage first needs it.
template <>
struct jsonrec::Codec<usagev4::pageResources> {
  static errs::Result<> Decode(const Json& in, usagev4::pageResources& value) {
    // Stores an address instead of a copy, so the parsed page has to stay alive until the records
    // are decoded.
    value.Value = &in;
    return {};
  }
  static errs::Result<> DecodeText(std::string_view text, usagev4::pageResources& value) {
    // Keeps the value's text undecoded; Resources decodes it later, directly into the list of
    // items.
    value.Text = text;
    return {};
  }
  static errs::Result<> DecodeNull(usagev4::pageResources& value) {
    // Static because its address outlives the call. Storing it keeps a null value distinct from a
    // missing key, for which Value stays nullptr.
    static const Json kNull;
    value.Value = &kNull;
    return {};
  }
};

namespace usagev4 {

void InstanceUsageFilter::Apply(rest::Request& request) const {
  // An empty member means no restriction and adds no parameter. A filter with Region "eu" and
  // PlanID "p1" adds region=eu and plan_id=p1 and nothing else.
  if (!Region.empty()) request.Query("region", Region);
  if (!ResourceID.empty()) request.Query("resource_id", ResourceID);
  if (!PlanID.empty()) request.Query("plan_id", PlanID);
  if (!InstanceID.empty()) request.Query("resource_instance_id", InstanceID);
}

errs::Result<clients::Page<InstanceUsage>> UsagePaginationHandler::Resources(std::string_view body,
                                                                             std::string_view) const {
  // The records are decoded from the page's bytes; a page where an object holds a key twice is parsed
  // once and they are decoded from the parsed page.
  auto scanned = jsonrec::Scan(body);
  if (!scanned) return errs::Fail("Error reading paginated resources: " + scanned.error().Text());
  // Declared outside the expression below because page may point into it until the records have
  // been decoded; a temporary would leave Value dangling.
  std::optional<jsonrec::Json> parsed;
  usagePage page;
  auto read = scanned->DuplicateKeys ? jsonrec::FromJson(*(parsed = jsonrec::Parse(body).value_or(jsonrec::Json())), page)
                                     : jsonrec::FromScanned(body, page);
  if (!read) return errs::Fail("Error reading paginated resources: " + read.error().Text());
  clients::Page<InstanceUsage> out;
  // Neither form was set, so the page has no "resources" key. That is an error, while a null value
  // goes on to the decoder below.
  if (!page.Resources.Text && page.Resources.Value == nullptr) {
    return errs::Fail("Error parsing resource: " + jsonrec::Parse("").error().Text());
  }
  // Follows the way the page was read: the text when it came from the bytes, otherwise the value
  // in the parsed page. The check above guarantees that Value is not null in the second case.
  auto decoded = page.Resources.Text ? jsonrec::FromScanned(*page.Resources.Text, out.Items)
                                     : jsonrec::FromJson(*page.Resources.Value, out.Items);
  if (!decoded) return errs::Fail("Error parsing resource: " + decoded.error().Text());
  // page is not used after this, so the address can be moved out of it.
  out.NextPath = std::move(page.Next.Href);
  return out;
}

std::shared_ptr<UsagePaginationHandler> NewUsagePaginationHandler() {
  return std::make_shared<UsagePaginationHandler>();
}

errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  UsageErrorResponse response;
  // A failed decode may leave a partly filled list, so it is dropped and the raw body is reported
  // instead.
  if (!jsonrec::Unmarshal(body, response)) response.Errors.reset();
  // This tests whether the list is present, not whether it has entries: a present but empty list
  // goes on to ErrorListMessage with no entries.
  if (!response.Errors) return errors::NewServerError(statusCode, std::string(body));
  std::vector<std::string> entries;
  for (const auto& e : *response.Errors) entries.push_back(entry(e));
  return errors::NewServerError(statusCode, clients::ErrorListMessage(entries));
}

std::shared_ptr<clients::APIClient> NewUsageAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient) {
  auto client = clients::NewAPIClient(std::move(restClient), config);
  clients::BindEndpoint(*client, config, &endpoints::EndpointLocator::UsageV4Endpoint);
  // Uses an IAM token, whereas the v2 client takes a UAA token from the Cloud Foundry
  // configuration; the two clients are not interchangeable.
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  // Set on the client, so all requests of a repository built on it report failures through
  // handleErrorResponse; a client made elsewhere would not have it.
  client->OnError = handleErrorResponse;
  return client;
}

std::shared_ptr<UsageRepository> NewUsageRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<usageRepository>(std::move(client));
}

}  // namespace usagev4
