// Error bodies of the policy administration service.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"

namespace iampap {

/// One error reported by the service: "Code: ...\nMessage: ...".
struct APIError : errs::ErrorBase {
  std::string Code;
  std::string Message;

  std::string Error() const override;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"code", &APIError::Code}, jsonrec::Field{"message", &APIError::Message}};
  }
};

/// The service's error body; its text is a red heading and a table of the errors' codes and messages.
struct APIErrorResponse : errs::ErrorBase {
  std::string Trace;
  std::vector<APIError> Errors;
  int StatusCode = 0;

  std::string Error() const override;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"trace", &APIErrorResponse::Trace},
                           jsonrec::Field{"errors", &APIErrorResponse::Errors},
                           jsonrec::Field{"status_code", &APIErrorResponse::StatusCode}};
  }
};

/// The body as an APIErrorResponse when it decodes and lists at least one error.
std::optional<errs::Error> UnmarshalAPIError(std::string_view body);

}  // namespace iampap
