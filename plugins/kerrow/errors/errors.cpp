// The plug-in's error values.
#include "plugins/kerrow/errors/errors.hpp"

#include "errors/exit.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"

namespace kerrow::errors {

using i18n::T;

const errs::Error& ErrInvalidUsage() {
  static const errs::Error e = ::errors::NewUsageTextError(T("Invalid usage"));
  return e;
}
const errs::Error& ErrNoKerrowVisibility() {
  static const errs::Error e = errs::New(T("You do not have visibility to the Kerrow service"));
  return e;
}
const errs::Error& ErrTargetedKerrowInfo() {
  static const errs::Error e = errs::New(T("Error getting the targeted Kerrow information"));
  return e;
}
const errs::Error& ErrUpdateCells() {
  static const errs::Error e = errs::New(T("Error updating cells"));
  return e;
}
const errs::Error& ErrScalingInProgress() {
  static const errs::Error e = errs::New(T("Scaling operation is currently in progress. Try again once it is completed"));
  return e;
}
const errs::Error& ErrCurrentCellInfo() {
  static const errs::Error e = errs::New(T("Error getting the current cell information"));
  return e;
}
const errs::Error& ErrScaleUpLimit() {
  static const errs::Error e = errs::New(T("Cannot scale up to more than 6 cells"));
  return e;
}
const errs::Error& ErrScaleDownLimit() {
  static const errs::Error e = errs::New(T("Cannot scale down. You must have at least one cell"));
  return e;
}
const errs::Error& ErrInvalidEntryInput() {
  static const errs::Error e = errs::New(T("Invalid input. For a list of required parameters, see documentation for the catalog entry model."));
  return e;
}
const errs::Error& ErrKerrowNotTargeted() {
  static const errs::Error e = errs::New(T("You must target a Kerrow to use this command. look at \"vt target --cf\"."));
  return e;
}
const errs::Error& ErrTargetedKerrowNotFound() {
  static const errs::Error e = errs::New(T("Targeted Kerrow could not be found. Please use \"talvanecloud target --cf\" to target available Kerrow"));
  return e;
}

}  // namespace kerrow::errors
