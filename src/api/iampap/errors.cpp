// Texts and decoding of the policy service's error bodies.
#include "api/iampap/errors.hpp"

#include <sstream>

#include "common/jsonrec/codec.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "terminal/table.hpp"

namespace iampap {

// Decodes a reply body into an error value that lists the service's errors, and renders such
// values as translated text. A body that does not decode, or lists no errors, yields nothing, so
// the caller has to supply its own fallback.
std::string APIError::Error() const {
  return i18n::T("Code: {{.Code}}\nMessage: {{.Message}}", text::Map{{"Code", Code}, {"Message", Message}});
}

std::string APIErrorResponse::Error() const {
  std::ostringstream buffer;
  buffer << terminal::FailureColor(i18n::T("Following errors returned from server:\n"));
  auto table = terminal::NewTable(buffer, {i18n::T("Code"), i18n::T("Message")});
  for (const auto& err : Errors) table->Add({err.Code, err.Message});
  // The table writes into buffer, so it has to be printed before the text is taken.
  table->Print();
  return buffer.str();
}

std::optional<errs::Error> UnmarshalAPIError(std::string_view body) {
  APIErrorResponse response;
  if (!jsonrec::Unmarshal(body, response) || response.Errors.empty()) return std::nullopt;
  return errs::Make<APIErrorResponse>(std::move(response));
}

}  // namespace iampap
