// The authenticated exchange: send, refresh once on 401, repeat once, decode.
#include "common/rest/token_exchange.hpp"

#include <optional>
#include <utility>

namespace rest {

DoResult TokenExchange::Send(Request& request, Target* result, const std::function<Request()>& rebuild) const {
  if (Prepare) {
    if (auto ready = Prepare(request); !ready) return {std::nullopt, ready.error()};
  }
  DoResult reply = client_.Do(request, result);
  if (reply.Error && OnSendError) reply.Error = OnSendError(request, *reply.Error);
  if (!reply.Response) return reply;

  if (reply.Response->StatusCode == 401 && Refresh) {
    auto token = Refresh();
    if (!token) return {std::move(reply.Response), token.error()};
    std::optional<Request> rebuilt;
    if (rebuild) rebuilt = rebuild();
    Request& repeat = rebuilt ? *rebuilt : request;
    if (Renew) Renew(repeat, *token);
    reply = client_.Do(repeat, result);
    if (!reply.Response) return reply;
  }

  if (reply.Error && Decode) {
    const ErrorResponse* response = DecodeWrapped ? reply.Error->As<ErrorResponse>()
                                                  : dynamic_cast<const ErrorResponse*>(&reply.Error->Base());
    if (response != nullptr) reply.Error = Decode(response->StatusCode, response->Message);
  }
  return reply;
}

}  // namespace rest
