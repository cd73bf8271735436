// The plug-in's error values.
#include "plugins/catalog/errors/errors.hpp"

#include "errors/exit.hpp"
#include "plugins/catalog/i18n/i18n.hpp"

namespace catalog::errors {

using i18n::T;

// Supplies the errors that commands return, each held in a static local of its own function.
// Translation thus waits for the first call instead of running at program start, before a locale
// could be configured; a text once made keeps its language. The references stay valid until the
// program ends, and C++ guarantees that the first call is initialized once even across threads.
const errs::Error& ErrInvalidUsage() {
  // The leading :: is needed: inside this namespace plain "errors" would mean catalog::errors.
  static const errs::Error e = ::errors::NewUsageTextError(T("Invalid usage"));
  return e;
}
const errs::Error& ErrUnableToParseJSON() {
  static const errs::Error e = errs::New(T("Unable to parse JSON"));
  return e;
}
const errs::Error& ErrUnableToReadFile() {
  static const errs::Error e = errs::New(T("Unable to read the file"));
  return e;
}
const errs::Error& ErrWritingFile() {
  static const errs::Error e = errs::New(T("Error Writing to File. Try again"));
  return e;
}
const errs::Error& ErrCreatingCSVFile() {
  static const errs::Error e = errs::New(T("Error Creating CSV File. Try again"));
  return e;
}
const errs::Error& ErrEntryIDRequired() {
  static const errs::Error e = errs::New(T("Incorrect usage. Must specify entry ID"));
  return e;
}
const errs::Error& ErrInvalidEntryInput() {
  static const errs::Error e = errs::New(
      T("Invalid input. For a list of required parameters, see documentation for the catalog entry model."));
  return e;
}
const errs::Error& ErrFlagCExclusive() {
  static const errs::Error e = errs::New(
      T("Incorrect Usage. The -c flag cannot be used in conjunction with any other flags. All other flags can be used "
        "in any combination"));
  return e;
}
const errs::Error& ErrListAlreadyEmpty() {
  static const errs::Error e = errs::New(T("The list is already empty"));
  return e;
}

}  // namespace catalog::errors
