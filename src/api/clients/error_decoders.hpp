// Error bodies of the platform's services and the decoders that turn them into the client's errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"

namespace clients {

struct AccountError {
  std::string Description;
  std::string ErrorCode;
  std::string Message;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"error_description", &AccountError::Description},
                           jsonrec::Field{"error_code", &AccountError::ErrorCode},
                           jsonrec::Field{"message", &AccountError::Message}};
  }
};

struct ConsoleErrorResponse {
  std::string Description;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"message", &ConsoleErrorResponse::Description}};
  }
};

struct IAMErrorContext {
  std::string RequestID, RequestType, UserAgent, ClientIP, InstanceID, Host, StartTime, EndTime, ElapsedTime, Locale;

  static constexpr auto JSONFields() {
    using C = IAMErrorContext;
    return jsonrec::Fields{jsonrec::Field{"requestId", &C::RequestID},     jsonrec::Field{"requestType", &C::RequestType},
                           jsonrec::Field{"userAgent", &C::UserAgent},     jsonrec::Field{"clientIp", &C::ClientIP},
                           jsonrec::Field{"instanceId", &C::InstanceID},   jsonrec::Field{"host", &C::Host},
                           jsonrec::Field{"startTime", &C::StartTime},     jsonrec::Field{"endTime", &C::EndTime},
                           jsonrec::Field{"elapsedTime", &C::ElapsedTime}, jsonrec::Field{"locale", &C::Locale}};
  }
};

struct IAMError {
  IAMErrorContext Context;
  std::string ErrorCode;
  std::string ErrorMessage;
  std::string ErrorDetails;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"context", &IAMError::Context}, jsonrec::Field{"errorCode", &IAMError::ErrorCode},
                           jsonrec::Field{"errorMessage", &IAMError::ErrorMessage},
                           jsonrec::Field{"errorDetails", &IAMError::ErrorDetails}};
  }
};

/// A Cloud Foundry error body; Code is the Cloud Foundry error code, not the HTTP status.
struct CCError {
  std::int64_t Code = 0;
  std::string ErrorCode;
  std::string Description;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"code", &CCError::Code}, jsonrec::Field{"error_code", &CCError::ErrorCode},
                           jsonrec::Field{"description", &CCError::Description}};
  }
  /// NotAuthenticateError for "CF-NotAuthenticated", else a ServerError with "<code> <description>".
  errs::Error ToError(int statusCode) const;
};

struct ZIDOError1 {
  CCError Error;
  std::string Region;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"error", &ZIDOError1::Error}, jsonrec::Field{"region", &ZIDOError1::Region}};
  }
};

struct ZIDOError2 {
  std::string Description;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"message", &ZIDOError2::Description}}; }
};

struct ZIDOError3 {
  std::string Description;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"error_description", &ZIDOError3::Description}};
  }
};

struct ZIDOError4 {
  std::string Description;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"error", &ZIDOError4::Description}}; }
};

/// Also the error body of the global catalog.
struct ResourceControllerError {
  std::string Message;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"message", &ResourceControllerError::Message}};
  }
};

struct ResourceManagerError {
  std::string Message;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"message", &ResourceManagerError::Message}}; }
};

// The readings of one body. Each gives no error when the body does not parse as its record or the
// record fails its test; the full decoders then fall back to a ServerError with the raw body.
std::optional<errs::Error> unmarshalCCError(int statusCode, std::string_view body);
std::optional<errs::Error> unmarshalZIDOError1(int statusCode, std::string_view body);
std::optional<errs::Error> unmarshalZIDOError2(int statusCode, std::string_view body);
std::optional<errs::Error> unmarshalZIDOError3(int statusCode, std::string_view body);
std::optional<errs::Error> unmarshalZIDOError4(int statusCode, std::string_view body);

// The decoders (ErrHandler) of the services; none fails.
/// The message of an error list: "error: " and the one entry, or "multiple errors: [" and the entries
/// joined by ", " and "]"; empty for no entries.
std::string ErrorListMessage(const std::vector<std::string>& entries);

errs::Error unmarshalAccountError(int statusCode, std::string_view body);
errs::Error UnmarshalConsoleError(int statusCode, std::string_view body);
errs::Error unmarshalIAMError(int statusCode, std::string_view body);
errs::Error unmarshalZIDOError(int statusCode, std::string_view body);
errs::Error unmarshalResourceCatalogError(int statusCode, std::string_view body);
errs::Error unmarshalResourceControllerError(int statusCode, std::string_view body);
errs::Error unmarshalResourceManagerError(int statusCode, std::string_view body);

}  // namespace clients
