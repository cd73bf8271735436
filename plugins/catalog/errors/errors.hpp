// The plug-in's fixed error values: each made once, on first use, with its text translated then.
// Commands return the values themselves; ErrInvalidUsage is a usage error by its kind.
#pragma once

#include "common/errs/errs.hpp"

namespace catalog::errors {

const errs::Error& ErrInvalidUsage();        // "Invalid usage"
const errs::Error& ErrUnableToParseJSON();   // "Unable to parse JSON"
const errs::Error& ErrUnableToReadFile();    // "Unable to read the file"
const errs::Error& ErrWritingFile();         // "Error Writing to File. Try again"
const errs::Error& ErrCreatingCSVFile();     // "Error Creating CSV File. Try again"
const errs::Error& ErrEntryIDRequired();     // "Incorrect usage. Must specify entry ID"
const errs::Error& ErrInvalidEntryInput();   // "Invalid input. For a list of required parameters, ..."
const errs::Error& ErrFlagCExclusive();      // "Incorrect Usage. The -c flag cannot be used ..."
const errs::Error& ErrListAlreadyEmpty();    // "The list is already empty"

}  // namespace catalog::errors
