// The shape of every service handle (session, options and the five option setters) and the call
// rule that every generated binding operation follows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/record.hpp"
#include "infra/datatypes/result.hpp"
#include "infra/datatypes/value.hpp"
#include "infra/dv/dv.hpp"
#include "infra/session/session.hpp"

namespace services {

/// "mask[" + text + "]" when the text contains "[" or "," and does not already begin with
/// "mask["; else the text unchanged.
std::string NormalizeMask(std::string_view mask);

/// The base of a generated handle `struct Account : Handle<Account>`, which adds
/// `static constexpr std::string_view kService = "Dravine_Account";` and its operations.
/// A handle is a value: setters return a narrowed copy and leave the receiver as it was.
template <class Derived>
struct Handle {
  session::Session* Session = nullptr;  // not owned; outlives the handle
  dv::Options Options;

  /// A handle on the session with no options set.
  static Derived Make(session::Session& sess) {
    Derived handle;
    handle.Session = &sess;
    return handle;
  }

  Derived Id(std::int64_t id) const {
    Derived copy = self();
    copy.Options.Id = id;
    return copy;
  }
  Derived Mask(std::string_view mask) const {
    Derived copy = self();
    copy.Options.Mask = NormalizeMask(mask);
    return copy;
  }
  Derived Filter(std::string filter) const {
    Derived copy = self();
    copy.Options.Filter = std::move(filter);
    return copy;
  }
  Derived Limit(std::int64_t limit) const {
    Derived copy = self();
    copy.Options.Limit = limit;
    return copy;
  }
  Derived Offset(std::int64_t offset) const {
    Derived copy = self();
    copy.Options.Offset = offset;
    return copy;
  }
  /// One page of a list read: `limit` results from `offset` on. A list result then reads only a list as
  /// its page: null is an empty page, and an object is no page (a decoding error) rather than a list of one.
  Derived Page(std::int64_t limit, std::int64_t offset) const {
    Derived copy = Limit(limit).Offset(offset);
    copy.Options.Page = true;
    return copy;
  }

 private:
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};

/// One argument of the argument list, from a parameter of any kind: std::optional<T> (nullopt is
/// a null that keeps its place), a std::vector (a list parameter, passed as it is), a record, a
/// pointer (null: a null), or a plain value.
template <class T>
datatypes::Value Arg(const T& parameter) {
  return datatypes::ToValue(parameter);
}

/// A list parameter that may be left out: missing is datatypes::Value::MissingList() (JSON null, an
/// empty XML-RPC array), an empty list is an empty array.
template <class T>
datatypes::Value Arg(const std::optional<std::vector<T>>& list) {
  return list ? datatypes::ToValue(*list) : datatypes::Value::MissingList();
}

namespace detail {
/// The member names masked in the debug log of a reply: the generated handles name them.
template <class H>
std::span<const std::string_view> secretMembers() {
  if constexpr (requires { H::kSecretMembers; }) {
    return H::kSecretMembers;
  } else {
    return {};
  }
}
}  // namespace detail

/// The error of an operation called on a handle without a session.
errs::Error NoSessionError(std::string_view service, std::string_view method);

/// One DoRequest with a copy of the handle's options, H::kService, the method and the arguments, decoding into
/// the caller's result target (a datatypes::ItemSink, say), which a failed decoding leaves as it got.
template <class H, class R>
errs::Result<> CallInto(const H& handle, std::string_view method, std::vector<datatypes::Value> args, R& target) {
  if (handle.Session == nullptr) return std::unexpected(NoSessionError(H::kService, method));
  dv::Options options = handle.Options;
  datatypes::Out out(target);
  out.SecretMembers = detail::secretMembers<H>();
  return handle.Session->DoRequest(H::kService, method, args, options, out);
}

/// The call rule: CallInto a fresh result R, and the result as DoRequest left it. Partial results
/// of a failed decoding are dropped with the error.
template <class R, class H>
errs::Result<R> Call(const H& handle, std::string_view method, std::vector<datatypes::Value> args) {
  R result{};
  auto done = CallInto(handle, method, std::move(args), result);
  if (!done) return std::unexpected(done.error());
  return result;
}

/// The call rule for API methods that return nothing: a fresh datatypes::Void as the result, and
/// only the error back.
template <class H>
errs::Result<> CallVoid(const H& handle, std::string_view method, std::vector<datatypes::Value> args) {
  if (handle.Session == nullptr) return std::unexpected(NoSessionError(H::kService, method));
  dv::Options options = handle.Options;
  datatypes::Void result{};
  datatypes::Out out(result);
  out.SecretMembers = detail::secretMembers<H>();
  return handle.Session->DoRequest(H::kService, method, args, options, out);
}

}  // namespace services
