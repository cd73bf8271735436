// Helpers of the transport tests: short spellings of call options (id(7), mask("id") | limit(2, 4))
// and sessions with connections of their own.
#pragma once

#include <optional>
#include <string>

#include "infra/dv/dv.hpp"
#include "infra/session/session.hpp"
#include "net/http/transport.hpp"

namespace session::testing {

inline dv::Options id(std::int64_t v) {
  dv::Options o;
  o.Id = v;
  return o;
}
inline dv::Options mask(std::string v) {
  dv::Options o;
  o.Mask = std::move(v);
  return o;
}
inline dv::Options filter(std::string v) {
  dv::Options o;
  o.Filter = std::move(v);
  return o;
}
inline dv::Options limit(std::int64_t v) {
  dv::Options o;
  o.Limit = v;
  return o;
}
inline dv::Options limit(std::int64_t v, std::int64_t offset) {
  dv::Options o = limit(v);
  o.Offset = offset;
  return o;
}
inline dv::Options offset(std::int64_t v) {
  dv::Options o;
  o.Offset = v;
  return o;
}
/// The options of both sides, the right side's set ones winning.
inline dv::Options operator|(dv::Options a, const dv::Options& b) {
  if (b.Id) a.Id = b.Id;
  if (!b.Mask.empty()) a.Mask = b.Mask;
  if (!b.Filter.empty()) a.Filter = b.Filter;
  if (b.Limit) a.Limit = b.Limit;
  if (b.Offset) a.Offset = b.Offset;
  return a;
}

/// Gives the session a client over a transport of its own, so that its kept-alive connections
/// close with the session rather than outliving the test's fake server.
inline void OwnConnections(Session& sess) {
  sess.HTTPClient = std::make_shared<net::http::Client>(std::make_shared<net::http::Transport>());
}

}  // namespace session::testing
