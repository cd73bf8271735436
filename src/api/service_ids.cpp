// Service IDs of the identity service.
#include "api/service_ids.hpp"

#include <utility>

#include "api/clients/paging.hpp"
#include "api/resources/json.hpp"
#include "api/url.hpp"
#include "common/rest/json.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"
#include "terminal/color.hpp"

namespace api {
namespace {

using api_resources::ServiceIDResource;

/// The request context that the identity service puts into its replies (read, not used).
struct IAMResponseContext {
  // Each value is kept as text, the start, end and elapsed times included, so nothing here parses
  // a time or a number.
  std::string RequestID, RequestType, UserAgent, ClientIP, InstanceID, ThreadID, Host, StartTime, EndTime, ElapsedTime,
      Locale;

  static constexpr auto JSONFields() {
    using C = IAMResponseContext;
    return jsonrec::Fields{jsonrec::Field{"requestId", &C::RequestID},
                           jsonrec::Field{"requestType", &C::RequestType},
                           jsonrec::Field{"userAgent", &C::UserAgent},
                           jsonrec::Field{"clientIp", &C::ClientIP},
                           jsonrec::Field{"instanceId", &C::InstanceID},
                           jsonrec::Field{"threadId", &C::ThreadID},
                           jsonrec::Field{"host", &C::Host},
                           jsonrec::Field{"startTime", &C::StartTime},
                           jsonrec::Field{"endTime", &C::EndTime},
                           jsonrec::Field{"elapsedTime", &C::ElapsedTime},
                           jsonrec::Field{"locale", &C::Locale}};
  }
};

/// The reply of create, update and read: the context and the resource side by side at the top level.
struct ServiceIDResponse {
  // No method below reads the context; only Resource is turned into a model.
  IAMResponseContext Context;
  api_resources::ServiceIDResource Resource;

  static constexpr auto JSONFields() {
    using R = ServiceIDResponse;
    // Both members are embedded, so a key such as "requestId" is looked for directly in the reply
    // object and not inside an "IAMResponseContext" object.
    return jsonrec::Fields{jsonrec::Field{"IAMResponseContext", &R::Context, jsonrec::kEmbedded},
                           jsonrec::Field{"ServiceIDResource", &R::Resource, jsonrec::kEmbedded}};
  }
};

// Create and Update build a whole request with the base URL in front and pass it to send().
// Delete, Get and the listings hand the client a bare path, while Lock and Unlock hand it a full
// URL from serviceIDURL(). Client failures come back as failed Results, and a UUID that cannot
// form a path fails before any request goes out.
class serviceIDRepository : public ServiceIDRepository {
 public:
  explicit serviceIDRepository(std::shared_ptr<clients::APIClient> apiClient) : apiClient_(std::move(apiClient)) {}

  errs::Result<models::ServiceID> Create(models::ServiceID serviceID, bool locked) override {
    // The URL is joined by hand and keeps its trailing slash; GetFullURL() would remove it through
    // CleanPath().
    rest::Request request = rest::PostRequest(baseURL() + "/serviceids/");
    request.Body(rest::JSONBody(std::move(serviceID)));
    // An unlocked service ID sends no "Entity-Lock" header at all, rather than one saying "false".
    if (locked) request.Set("Entity-Lock", "true");
    return send(request);
  }

  errs::Result<> Delete(const std::string& uuid) override {
    auto path = serviceIDPath(uuid);
    if (!path) return errs::Fail(path.error());
    return noContent(apiClient_->Delete(*path));
  }

  errs::Result<models::ServiceID> FindByName(const std::string& boundTo, const std::string& name) override {
    // The request filters by account only, so the name is compared here, exactly and with case,
    // against the items of every page.
    auto matches = list(boundTo, [&name](const ServiceIDResource& item) { return item.Entity.Name == name; });
    if (!matches) return errs::Fail(matches.error());
    if (matches->empty()) return errs::Fail(errors::NewModelNotFoundError(i18n::T("Service ID"), name));
    // With two matches both models move into the error, so a caller can offer them without listing
    // again. The empty case has already returned above, which leaves exactly one element for
    // front() below.
    if (matches->size() > 1) return errs::Fail(errs::Make<MultipleServiceIDsError>(name, std::move(*matches)));
    return std::move(matches->front());
  }

  errs::Result<models::ServiceID> Get(const std::string& uuid) override {
    auto path = serviceIDPath(uuid);
    if (!path) return errs::Fail(path.error());
    ServiceIDResponse response;
    rest::JSONTarget<ServiceIDResponse> target(response);
    // The target writes into `response` during this call, so `response` has to outlive it and is
    // read only after the error checks.
    clients::SendResult result = apiClient_->Get(*path, &target);
    // The status is tested before the general error. In the other order a 404 that also sets Error
    // would reach the caller as a plain client error and not as ModelNotFoundError.
    if (result.Response.StatusCode == 404) {
      return errs::Fail(errors::NewModelNotFoundError(i18n::T("Service ID"), uuid));
    }
    if (result.Error) return errs::Fail(*result.Error);
    return response.Resource.ToModel();
  }

  errs::Result<std::vector<models::ServiceID>> List(const std::string& boundTo) override {
    // A predicate that accepts everything turns the shared paging walk into a full listing.
    return list(boundTo, [](const ServiceIDResource&) { return true; });
  }

  errs::Result<> ForEach(const std::string& boundTo,
                         const std::function<void(const models::ServiceID&)>& step) override {
    // Replaces the base class version, which first collects the whole list. Here each item is
    // converted and passed on as it arrives, so `step` may already have run for some items when an
    // error is returned.
    auto handler = clients::NewIAMPaginatedResources<ServiceIDResource>();
    clients::SendResult result = apiClient_->GetPaginated<ServiceIDResource>(
        "/serviceids?boundTo=" + net::url::QueryEscape(boundTo), *handler, [&](const ServiceIDResource& item) {
          step(item.ToModel());
          // `step` returns nothing, so a caller has no way to end the walk early.
          return true;
        });
    if (result.Error) return errs::Fail(*result.Error);
    return {};
  }

  errs::Result<> Lock(const std::string& uuid) override {
    auto url = serviceIDURL(uuid);
    if (!url) return errs::Fail(url.error());
    // "/lock" is added after the URL has been cleaned, and the POST carries an empty body.
    return noContent(apiClient_->Post(*url + "/lock", rest::Body()));
  }

  errs::Result<> Unlock(const std::string& uuid) override {
    auto url = serviceIDURL(uuid);
    if (!url) return errs::Fail(url.error());
    // Unlocking deletes the same "/lock" address that Lock() posts to.
    return noContent(apiClient_->Delete(*url + "/lock"));
  }

  errs::Result<models::ServiceID> Update(const std::string& uuid, models::ServiceID serviceID,
                                         const std::string& entityTag) override {
    auto url = serviceIDURL(uuid);
    if (!url) return errs::Fail(url.error());
    rest::Request request = rest::PutRequest(*url);
    // With "If-Match" HTTP makes the PUT conditional: it applies only while the tag still fits the
    // stored entity, so a change made since the caller's read is not overwritten. The header is
    // set even when the tag is empty.
    request.Set("If-Match", entityTag);
    request.Body(rest::JSONBody(std::move(serviceID)));
    return send(request);
  }

 private:
  // BaseURL is a callable that may be unset, so it is tested before the call. Without it the base
  // is "", and GetFullURL() then returns the path unchanged.
  std::string baseURL() const { return apiClient_->BaseURL ? apiClient_->BaseURL() : std::string(); }
  /// "/serviceids/" and the UUID as one path segment.
  static errs::Result<std::string> serviceIDPath(const std::string& uuid) {
    return net::url::SegmentPath("/serviceids/", uuid);
  }
  errs::Result<std::string> serviceIDURL(const std::string& uuid) const {
    auto path = serviceIDPath(uuid);
    if (!path) return errs::Fail(path.error());
    return GetFullURL(baseURL(), *path);
  }

  /// Sends a request whose reply is one service ID.
  errs::Result<models::ServiceID> send(rest::Request& request) const {
    ServiceIDResponse response;
    rest::JSONTarget<ServiceIDResponse> target(response);
    clients::SendResult result = apiClient_->SendRequest(request, &target);
    if (result.Error) return errs::Fail(*result.Error);
    return response.Resource.ToModel();
  }

  // Keeps only the error of a reply; status and body are dropped on success.
  static errs::Result<> noContent(const clients::SendResult& result) {
    if (result.Error) return errs::Fail(*result.Error);
    return {};
  }

  /// Every page of the account's service IDs, keeping the items that `keep` accepts.
  template <class Keep>
  errs::Result<std::vector<models::ServiceID>> list(const std::string& boundTo, Keep keep) const {
    std::vector<models::ServiceID> serviceIDs;
    auto handler = clients::NewIAMPaginatedResources<ServiceIDResource>();
    clients::SendResult result = apiClient_->GetPaginated<ServiceIDResource>(
        "/serviceids?boundTo=" + net::url::QueryEscape(boundTo), *handler, [&](const ServiceIDResource& item) {
          if (keep(item)) serviceIDs.push_back(item.ToModel());
          // A rejected item answers true as well, because the walk must go on: FindByName() can
          // tell one match from several only after seeing every page.
          return true;
        });
    // A failure on a later page discards the items gathered so far, so a caller never takes a
    // partial list for a complete one.
    if (result.Error) return errs::Fail(*result.Error);
    return serviceIDs;
  }

  std::shared_ptr<clients::APIClient> apiClient_;
};

}  // namespace

// Only the name appears in the text; the matches have to be read from MatchedServiceIDs.
std::string MultipleServiceIDsError::Error() const {
  return i18n::T("Multiple service ID matches found for name '{{.Name}}'",
                 text::Map{{"Name", terminal::EntityNameColor(ServiceIDName)}});
}

std::shared_ptr<ServiceIDRepository> NewServiceIDRepository(std::shared_ptr<clients::APIClient> apiClient) {
  return std::make_shared<serviceIDRepository>(std::move(apiClient));
}

}  // namespace api
