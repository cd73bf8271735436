// The plug-in's configuration errors and the identity service's error document of the account token
// exchange.
#pragma once

#include <string>
#include <tuple>

#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "plugin/plugin_context.hpp"

namespace dravine::errors {

/// "Please run command '<client> login' to login to Talvane Cloud."
errs::Error Error_Not_Login(const plugin::PluginContext& context);
/// "Please run command '<client> dv init' to configure authentication before using Gen1 infrastructure
/// service."
errs::Error Error_Config_Auth(const plugin::PluginContext& context);

struct Requirement {
  std::string ErrorCode{};
  std::string ErrorMessage{};

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"code", &Requirement::ErrorCode},
                           jsonrec::Field{"error", &Requirement::ErrorMessage}};
  }
};

/// The identity service's error document; "VTNIM0400E" asks for a second factor, which the
/// requirement's code names.
struct OrvidError : errs::ErrorBase {
  std::string ErrorCode{};
  std::string ErrorMessage{};
  std::string ErrorDetails{};
  Requirement Requirements{};

  /// The requirement's code and error when it has a code, else code, message, a line break and details.
  std::string Error() const override;
  /// The most specific description: the requirement's error, else the details, else the message.
  std::string Description() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"errorCode", &OrvidError::ErrorCode},
                           jsonrec::Field{"errorMessage", &OrvidError::ErrorMessage},
                           jsonrec::Field{"errorDetails", &OrvidError::ErrorDetails},
                           jsonrec::Field{"requirements", &OrvidError::Requirements}};
  }
};

}  // namespace dravine::errors
