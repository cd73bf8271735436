// Texts of the client's error kinds, translated when they are asked for.
#include "errors/errors.hpp"

#include <utf8proc.h>

#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace errors {

namespace {

// Unicode simple lower-case mapping; invalid bytes are kept.
std::string toLower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t at = 0;
  while (at < s.size()) {
    utf8proc_int32_t c = -1;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + at),
                              static_cast<utf8proc_ssize_t>(s.size() - at), &c);
    // A result of zero or less means no character could be read here. Copying one byte and moving
    // on by one keeps the loop advancing and lets it pick up the next valid character: "A", a
    // stray 0xFF, "B" becomes "a", 0xFF, "b".
    if (n <= 0) {
      out += s[at++];
      continue;
    }
    // Four bytes is the longest UTF-8 form of a character.
    utf8proc_uint8_t buf[4];
    auto len = utf8proc_encode_char(utf8proc_tolower(c), buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(len));
    // Advances by the bytes read, not those written, as the two can differ: the Kelvin sign takes
    // three bytes and its lower case "k" takes one.
    at += static_cast<size_t>(n);
  }
  return out;
}

}  // namespace

std::string InvalidUsageError::Error() const {
  if (Message.empty()) return ::i18n::T("Incorrect Usage.");
  // The message is part of the text given to T, whereas the certificate and token errors pass only
  // their fixed opening.
  return ::i18n::T("Incorrect Usage: " + Message);
}

std::string InvalidSSLCert::Error() const {
  std::string text = ::i18n::T("Received invalid SSL certificate from ") + URL;
  // An empty reason leaves the text ending at the URL, with no dangling dash.
  if (!Reason.empty()) text += " - " + Reason;
  return text;
}

std::string InvalidTokenError::Error() const { return ::i18n::T("Invalid auth token: ") + Message; }

std::string ModelDuplicatedNameError::Error() const {
  // The type stands in mid-sentence here, so it is lower-cased; ModelNotFoundError opens with it
  // and keeps its case.
  return ::i18n::T("Multiple {{.ModelType}} with the same name '{{.ModelName}}' were found.",
                   text::Map{{"ModelType", toLower(ModelType)}, {"ModelName", ModelName}});
}

std::string ModelNotFoundError::Error() const {
  return ::i18n::T("{{.ModelType}} '{{.ModelName}}' was not found.",
                   text::Map{{"ModelType", ModelType}, {"ModelName", ModelName}});
}

std::string ServerError::Error() const {
  return ::i18n::T("Error response from server. Status code: {{.StatusCode}}; description: {{.Message}}.",
                   text::Map{{"StatusCode", StatusCode}, {"Message", Message}});
}

std::string NotAuthenticateError::Error() const {
  return ::i18n::T("\nYour login state has expired. Use '{{.Command}}' to relogin and try again.\n",
                   text::Map{{"Command", terminal::CommandColor(veltric::ClientName() + " login")}});
}

std::string MultiError::Error() const {
  std::string text;
  for (size_t i = 0; i < Errors.size(); ++i) {
    if (i > 0) text += "\n";
    text += Errors[i].Text();
  }
  return text;
}

void MultiError::Append(std::optional<errs::Error> err) {
  if (err) Errors.push_back(std::move(*err));
}

std::optional<errs::Error> MultiError::ErrorOrNil() const {
  if (Errors.empty()) return std::nullopt;
  // Because this is a copy, errors appended here later do not show up in the one returned.
  return errs::Make<MultiError>(*this);
}

// DecideExit goes by the kind made here, not its text: ExitError ends with its own code,
// InvalidUsageError with 2 and the other kinds below with 1.
errs::Error NewExitError(int exitCode, std::string message) { return errs::Make<ExitError>(exitCode, std::move(message)); }
errs::Error NewInvalidUsageError(std::string message) { return errs::Make<InvalidUsageError>(std::move(message)); }
errs::Error NewInvalidSSLCert(std::string url, std::string reason) {
  return errs::Make<InvalidSSLCert>(std::move(url), std::move(reason));
}
errs::Error NewModelDuplicatedNameError(std::string modelType, std::string modelName) {
  return errs::Make<ModelDuplicatedNameError>(std::move(modelType), std::move(modelName));
}
errs::Error NewModelNotFoundError(std::string modelType, std::string modelName) {
  return errs::Make<ModelNotFoundError>(std::move(modelType), std::move(modelName));
}
errs::Error NewServerError(int statusCode, std::string message) {
  return errs::Make<ServerError>(statusCode, std::move(message));
}

const errs::Error& ErrInvalidUsage() {
  // Only the object is kept; its text is still translated at each call of Error().
  static const errs::Error e = errs::Make<InvalidUsageError>();
  return e;
}

}  // namespace errors
