// The error text of dv::Error and the SDK version.
#include "infra/dv/dv.hpp"

#include <string>

namespace dv {

// Builds the texts shown for failed calls and for the SDK version, and picks the error type a
// failure is raised as. A wrapped error takes over the text completely, so the outer status,
// exception and message stay out of it.
std::string Error::Text() const {
  if (Wrapped) return Wrapped->Text();
  std::string text;
  if (!Exception.empty()) text += Exception + ": ";
  if (!Message.empty()) text += Message + " ";
  if (StatusCode != 0) text += "(HTTP " + std::to_string(StatusCode) + ")";
  return text;
}

errs::Error MakeError(std::int64_t statusCode, std::string exception, std::string message,
                      std::optional<errs::Error> wrapped) {
  // The comparison comes before the moves, which may leave the string empty.
  if (exception == kObjectNotFound) {
    return errs::Make<ObjectNotFoundError>(statusCode, std::move(exception), std::move(message), std::move(wrapped));
  }
  return errs::Make<Error>(statusCode, std::move(exception), std::move(message), std::move(wrapped));
}

std::string VersionInfo::String() const {
  std::string text = "v" + std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Patch);
  if (!Pre.empty()) text += "-" + Pre;
  return text;
}

const VersionInfo& Version() {
  // Built once, on the first call, so the returned reference stays valid.
  static const VersionInfo version{0, 1, 0, "alpha"};
  return version;
}

}  // namespace dv
