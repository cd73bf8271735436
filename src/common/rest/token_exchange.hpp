// One authenticated exchange over a REST client: the request sent with its token, one token refresh
// and one repeat on a 401 reply, and error replies decoded.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "common/rest/rest.hpp"

namespace rest {

/// Sends requests that carry a token over `client`. Each hook may be left empty; the owner words
/// every error a hook gives.
class TokenExchange {
 public:
  explicit TokenExchange(const Client& client) : client_(client) {}

  /// Readies the request before its first send (the token, the owner's own headers); an error ends
  /// the exchange with nothing sent.
  std::function<errs::Result<>(Request& request)> Prepare;
  /// Rewords a failure of the first send (network failures); the repeat's failure comes back as it is.
  std::function<errs::Error(const Request& request, const errs::Error& err)> OnSendError;
  /// The new token after a 401 reply. Its error ends the exchange beside the 401 response. Without
  /// it a 401 is an error reply like any other.
  std::function<errs::Result<std::string>()> Refresh;
  /// Puts the new token where the repeat carries it: on the repeat, or where the client adds it.
  std::function<void(Request& repeat, const std::string& token)> Renew;
  /// Decodes an error reply from its status and body; without it the rest::ErrorResponse stays.
  std::function<errs::Error(int status, std::string_view body)> Decode;
  /// The error reply is looked for along the error's wrap chain too, not only at its top.
  bool DecodeWrapped = false;

  /// Sends `request` (readied in place) and decodes its error reply. On a 401 reply with a Refresh,
  /// the token is refreshed once and the repeat sent once: `rebuild()` when given, else `request`
  /// again. A second 401 is decoded as an error reply; a reply that never came is not decoded.
  DoResult Send(Request& request, Target* result, const std::function<Request()>& rebuild = {}) const;

 private:
  const Client& client_;
};

}  // namespace rest
