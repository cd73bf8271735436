// The services' error decoders.
#include "api/clients/error_decoders.hpp"

#include "common/jsonrec/codec.hpp"
#include "common/text/format.hpp"
#include "errors/errors.hpp"

namespace clients {
namespace {

template <class R>
std::optional<R> parse(std::string_view body) {
  R record;
  if (!jsonrec::Unmarshal(body, record)) return std::nullopt;
  return record;
}

errs::Error rawBody(int statusCode, std::string_view body) {
  return errors::NewServerError(statusCode, std::string(body));
}

/// "<status> <message>" when the body has a non-empty "message", else the raw body.
template <class R>
errs::Error statusAndMessage(int statusCode, std::string_view body) {
  if (auto record = parse<R>(body); record && !record->Message.empty()) {
    return errors::NewServerError(statusCode, text::Sprintf("%d %s", statusCode, record->Message));
  }
  return rawBody(statusCode, body);
}

}  // namespace

errs::Error CCError::ToError(int statusCode) const {
  if (ErrorCode == "CF-NotAuthenticated") return errs::Make<errors::NotAuthenticateError>();
  return errors::NewServerError(statusCode, text::Sprintf("%d %s", Code, Description));
}

std::optional<errs::Error> unmarshalCCError(int statusCode, std::string_view body) {
  auto record = parse<CCError>(body);
  if (!record || record->Code == 0 || record->Description.empty()) return std::nullopt;
  return record->ToError(statusCode);
}

std::optional<errs::Error> unmarshalZIDOError1(int statusCode, std::string_view body) {
  auto record = parse<ZIDOError1>(body);
  if (!record || record->Region.empty() || record->Error.Code == 0 || record->Error.Description.empty()) {
    return std::nullopt;
  }
  return record->Error.ToError(statusCode);
}

std::optional<errs::Error> unmarshalZIDOError2(int statusCode, std::string_view body) {
  auto record = parse<ZIDOError2>(body);
  if (!record || record->Description.empty()) return std::nullopt;
  return errors::NewServerError(statusCode, record->Description);
}

std::optional<errs::Error> unmarshalZIDOError3(int statusCode, std::string_view body) {
  auto record = parse<ZIDOError3>(body);
  if (!record || record->Description.empty()) return std::nullopt;
  return errors::NewServerError(statusCode, record->Description);
}

std::optional<errs::Error> unmarshalZIDOError4(int statusCode, std::string_view body) {
  auto record = parse<ZIDOError4>(body);
  if (!record || record->Description.empty()) return std::nullopt;
  return errors::NewServerError(statusCode, record->Description);
}

errs::Error unmarshalAccountError(int statusCode, std::string_view body) {
  auto record = parse<AccountError>(body);
  if (!record || (record->Description.empty() && record->ErrorCode.empty())) return rawBody(statusCode, body);
  return errors::NewServerError(statusCode, record->Description.empty() ? record->Message : record->Description);
}

errs::Error UnmarshalConsoleError(int statusCode, std::string_view body) {
  auto record = parse<ConsoleErrorResponse>(body);
  if (!record || record->Description.empty()) return rawBody(statusCode, body);
  return errors::NewServerError(statusCode, record->Description);
}

errs::Error unmarshalIAMError(int statusCode, std::string_view body) {
  auto record = parse<IAMError>(body);
  if (!record || record->ErrorCode.empty() || record->ErrorMessage.empty()) return rawBody(statusCode, body);
  return errors::NewServerError(statusCode, record->ErrorCode + " " + record->ErrorMessage);
}

errs::Error unmarshalZIDOError(int statusCode, std::string_view body) {
  for (auto reading :
       {unmarshalCCError, unmarshalZIDOError1, unmarshalZIDOError2, unmarshalZIDOError3, unmarshalZIDOError4}) {
    if (auto err = reading(statusCode, body)) return *err;
  }
  return rawBody(statusCode, body);
}

errs::Error unmarshalResourceCatalogError(int statusCode, std::string_view body) {
  return statusAndMessage<ResourceControllerError>(statusCode, body);
}

errs::Error unmarshalResourceControllerError(int statusCode, std::string_view body) {
  return statusAndMessage<ResourceControllerError>(statusCode, body);
}

errs::Error unmarshalResourceManagerError(int statusCode, std::string_view body) {
  return statusAndMessage<ResourceManagerError>(statusCode, body);
}

std::string ErrorListMessage(const std::vector<std::string>& entries) {
  if (entries.empty()) return "";
  if (entries.size() == 1) return "error: " + entries.front();
  std::string message = "multiple errors: [";
  for (size_t i = 0; i < entries.size(); ++i) message += (i > 0 ? ", " : "") + entries[i];
  return message + "]";
}

}  // namespace clients
