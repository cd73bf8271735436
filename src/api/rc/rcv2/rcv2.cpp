// The resource controller (v2) client, its error decoding and the helpers its repositories share.
#include "api/rc/rcv2/rcv2.hpp"

#include "api/clients/service_clients.hpp"
#include "api/rc/rcv2/requests.hpp"
#include "common/jsonrec/codec.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace rcv2 {

// Sets up the v2 resource controller client and holds the helpers its repositories share. The
// client hands error replies to handleErrorResponse, whose result is either the decoded controller
// error or a plain server error. The error text gets its two-line form only with a code: "E1" and
// "gone" fill both lines, while "gone" without a code stands alone.
std::string V2ResourceControllerError::Error() const {
  if (ErrorCode.empty()) return Message;
  return i18n::T("Error Code: {{.ErrorCode}}\nMessage: {{.Message}}",
                 text::Map{{"ErrorCode", ErrorCode}, {"Message", Message}});
}

// Both tests are needed: a body such as {"error_code":"E1"} may decode but has no message to show,
// so it takes the fallback, which keeps the raw body. The `statusCode` argument serves only that
// fallback; the record's own StatusCode comes from the body.
errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  V2ResourceControllerError record;
  if (jsonrec::Unmarshal(body, record) && !record.Message.empty()) {
    return errs::Make<V2ResourceControllerError>(std::move(record));
  }
  return errors::NewServerError(statusCode, std::string(body));
}

std::shared_ptr<clients::APIClient> NewV2ResourceControllerClient(std::shared_ptr<core_config::ReadWriter> config,
                                                                  std::shared_ptr<rest::Client> restClient) {
  auto client = clients::NewAPIClient(std::move(restClient), config);
  // `config` is passed on without a move up to here, as the token provider below needs it too.
  clients::BindEndpoint(*client, config, &endpoints::EndpointLocator::ResourceControllerEndpoint);
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  client->OnError = handleErrorResponse;
  return client;
}

void ServiceInstanceQuery::SetQuery(rest::Request& request) const {
  detail::addParameter(request, "resource_group_id", ResourceGroupID);
  detail::addParameter(request, "resource_id", ResourceID);
  detail::addParameter(request, "resource_plan_id", ResourcePlanID);
  detail::addParameter(request, "name", Name);
}

namespace detail {

// The collection has no trailing slash; "/v2/resource_aliases" and "a1" give
// "/v2/resource_aliases/a1".
errs::Result<std::string> memberPath(std::string_view collection, std::string_view id) {
  return net::url::SegmentPath(std::string(collection) + "/", id);
}

void addParameter(rest::Request& request, const std::string& name, const std::string& value) {
  if (!value.empty()) request.Query(name, value);
}

errs::Error notFound(std::string kind, std::string id) {
  return errors::NewModelNotFoundError(std::move(kind), std::move(id));
}

errs::Result<> deleteMember(const clients::APIClient& client, const std::string& path,
                            const std::optional<std::string>& notFoundKind, const std::string& id) {
  auto sent = client.Delete(path);
  // Tested before the general error, which would otherwise hide the not-found kind when the client
  // reports a 404 as an error too.
  if (notFoundKind && sent.Response.StatusCode == 404) return errs::Fail(notFound(*notFoundKind, id));
  if (sent.Error) return errs::Fail(*sent.Error);
  return {};
}

}  // namespace detail
}  // namespace rcv2
