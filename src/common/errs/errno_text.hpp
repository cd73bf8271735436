// The one mapping of errno values to the texts the client prints.
#pragma once

#include <string>

namespace errs {

/// The text of an errno value, lower-case as the client prints operating-system errors everywhere
/// ("no such file or directory", "is a directory"); the same on every C library. FromErrno uses it.
std::string ErrnoText(int code);

}  // namespace errs
