// The plug-in's fixed error values: each made once, on first use, with its text translated then.
// Commands return the values themselves; ErrInvalidUsage is a usage error by its kind.
#pragma once

#include "common/errs/errs.hpp"

namespace kerrow::errors {

const errs::Error& ErrInvalidUsage();            // "Invalid usage"
const errs::Error& ErrNoKerrowVisibility();      // "You do not have visibility to the Kerrow service"
const errs::Error& ErrTargetedKerrowInfo();      // "Error getting the targeted Kerrow information"
const errs::Error& ErrUpdateCells();             // "Error updating cells"
const errs::Error& ErrScalingInProgress();       // "Scaling operation is currently in progress. ..."
const errs::Error& ErrCurrentCellInfo();         // "Error getting the current cell information"
const errs::Error& ErrScaleUpLimit();            // "Cannot scale up to more than 6 cells"
const errs::Error& ErrScaleDownLimit();          // "Cannot scale down. You must have at least one cell"
const errs::Error& ErrInvalidEntryInput();       // "Invalid input. For a list of required parameters, ..."
const errs::Error& ErrKerrowNotTargeted();       // "You must target a Kerrow to use this command. ..."
const errs::Error& ErrTargetedKerrowNotFound();  // "Targeted Kerrow could not be found. ..."

}  // namespace kerrow::errors
