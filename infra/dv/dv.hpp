// Call options, the error of failed infrastructure calls, optional-value helpers and the SDK version.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"

namespace dv {

/// The options of one call. Offset counts only when Limit is set.
struct Options {
  std::optional<std::int64_t> Id;      // the object the call addresses (init parameter)
  std::string Mask;                    // object mask; empty: none
  std::string Filter;                  // object-filter JSON document; empty: none
  std::optional<std::int64_t> Limit;   // largest number of results
  std::optional<std::int64_t> Offset;  // index of the first result
  /// The call reads one page of a list: a reply that is no list is no page of it (null: an empty page).
  bool Page = false;
};

namespace detail {
/// Gives dv::Error its errs::ErrorBase text: a class cannot declare a member named after itself.
class ErrorKind : public errs::ErrorBase {
 public:
  std::string Error() const override { return describe(); }

 private:
  virtual std::string describe() const = 0;
};
}  // namespace detail

/// The error of a failed REST call or of an XML-RPC fault. Test with err.As<dv::Error>().
class Error : public detail::ErrorKind {
 public:
  Error() = default;
  Error(std::int64_t statusCode, std::string exception, std::string message,
        std::optional<errs::Error> wrapped = std::nullopt)
      : StatusCode(statusCode),
        Exception(std::move(exception)),
        Message(std::move(message)),
        Wrapped(std::move(wrapped)) {}

  std::int64_t StatusCode = 0;         // HTTP status; 520 no reply, 599 time-out, 0 decoding failure
  std::string Exception;               // the API's exception name (JSON "code")
  std::string Message;                 // the API's message (JSON "error")
  std::optional<errs::Error> Wrapped;  // the underlying failure

  /// The wrapped error's text when set; else "E: M (HTTP 404)" from the non-empty parts.
  std::string Text() const;
  const errs::ErrorBase* Unwrap() const override { return Wrapped ? &Wrapped->Base() : nullptr; }

 private:
  std::string describe() const override { return Text(); }
};

/// The API's exception name for an object that does not exist.
inline constexpr std::string_view kObjectNotFound = "Dravine_Exception_ObjectNotFound";

/// The dv::Error of an object that does not exist (exception kObjectNotFound). Test with
/// err.Is<dv::ObjectNotFoundError>().
class ObjectNotFoundError final : public Error {
 public:
  using Error::Error;
};

/// Makes an error handle holding a dv::Error; an ObjectNotFoundError when the exception is kObjectNotFound.
errs::Error MakeError(std::int64_t statusCode, std::string exception, std::string message,
                      std::optional<errs::Error> wrapped = std::nullopt);

/// The SDK's version.
struct VersionInfo {
  int Major = 0;
  int Minor = 0;
  int Patch = 0;
  std::string Pre;  // pre-release tag; empty for a release

  /// "v0.1.0-alpha"; "v1.2.3" without a pre-release tag.
  std::string String() const;
};

/// This SDK's version, v0.1.0-alpha.
const VersionInfo& Version();

namespace detail {
template <class T>
struct Optional : std::false_type {};
template <class T>
struct Optional<std::optional<T>> : std::true_type {};
}  // namespace detail

/// (value, present): a plain value as it is; an optional's value, or the zero value and false.
/// Pointers count as references too.
template <class T>
auto GetOk(const T& value) {
  if constexpr (detail::Optional<T>::value) {
    using V = typename T::value_type;
    return value ? std::pair<V, bool>{*value, true} : std::pair<V, bool>{V{}, false};
  } else if constexpr (std::is_pointer_v<T>) {
    using V = std::remove_cvref_t<std::remove_pointer_t<T>>;
    return value != nullptr ? std::pair<V, bool>{*value, true} : std::pair<V, bool>{V{}, false};
  } else {
    return std::pair<T, bool>{value, true};
  }
}

/// The value GetOk gives (the zero value for an absent one).
template <class T>
auto Get(const T& value) {
  return GetOk(value).first;
}

/// The value GetOk gives when present, else the default; as a dynamic value, since the two may
/// differ in kind (an absent integer with the default "-" gives "-").
template <class T, class D>
text::Value Get(const T& value, const D& fallback) {
  auto [v, ok] = GetOk(value);
  if (ok) return text::Value(v);
  return text::Value(fallback);
}

inline std::optional<bool> Bool(bool value) { return value; }
inline std::optional<std::int64_t> Int(std::int64_t value) { return value; }
inline std::optional<std::string> String(std::string value) { return value; }

}  // namespace dv
