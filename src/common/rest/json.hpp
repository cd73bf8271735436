// Typed JSON helpers of the REST client: decode targets, JSON bodies and Do with typed targets.
// Pulls in the JSON codec: include in .cpp files.
#pragma once

#include <utility>

#include "common/jsonrec/codec.hpp"
#include "common/rest/rest.hpp"

namespace rest {

/// Decodes a JSON value into a T with jsonrec's rules.
template <class T>
class JSONTarget : public ValueTarget {
 public:
  explicit JSONTarget(T& out) : out_(out) {}
  errs::Result<> Decode(const jsonrec::Json& value) override { return jsonrec::FromJson(value, out_); }
  /// Decoded straight from the text.
  errs::Result<> DecodeText(std::string_view text) override { return jsonrec::Unmarshal(text, out_); }

 private:
  T& out_;
};

/// A body that is `value` encoded as JSON when the request is built.
template <class T>
JSONEncoder JSONBody(T value) {
  return JSONEncoder{[v = std::move(value)]() -> errs::Result<std::string> { return jsonrec::Marshal(v); }};
}

/// Do with the reply decoded into `result`.
template <class R>
DoResult DoJSON(const Client& client, Request& request, R& result) {
  JSONTarget<R> target(result);
  return client.Do(request, &target, nullptr);
}

/// Do with the reply decoded into `result` and an error body into `error`.
template <class R, class E>
DoResult DoJSON(const Client& client, Request& request, R& result, E& error) {
  JSONTarget<R> target(result);
  JSONTarget<E> errorTarget(error);
  return client.Do(request, &target, &errorTarget);
}

}  // namespace rest
