// The configuration messages and the texts of an OrvidError.
#include "plugins/dravine/errors/errors.hpp"

#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::errors {

// The English sentence is itself the look-up key for the translation, so changing a word here
// detaches it from its catalogue entry and the English text is shown.
errs::Error Error_Not_Login(const plugin::PluginContext& context) {
  return errs::Make<errs::TextError>(i18n::T("Please run command '{{.CommandName}} login' to login to Talvane Cloud.",
                                             text::Map{{"CommandName", context.CLIName()}}));
}

errs::Error Error_Config_Auth(const plugin::PluginContext& context) {
  return errs::Make<errs::TextError>(i18n::T(
      "Please run command '{{.CommandName}} dv init' to configure authentication before using Gen1 infrastructure "
      "service.",
      text::Map{{"CommandName", context.CLIName()}}));
}

// Tests the requirement's code, while Description tests its message: a requirement with a message
// but no code is ignored here yet still returned there.
std::string OrvidError::Error() const {
  if (!Requirements.ErrorCode.empty()) return Requirements.ErrorCode + " " + Requirements.ErrorMessage;
  return ErrorCode + " " + ErrorMessage + "\n" + ErrorDetails;
}

// With message "M", details "D" and no requirement message this gives "D".
std::string OrvidError::Description() const {
  if (!Requirements.ErrorMessage.empty()) return Requirements.ErrorMessage;
  if (!ErrorDetails.empty()) return ErrorDetails;
  return ErrorMessage;
}

}  // namespace dravine::errors
