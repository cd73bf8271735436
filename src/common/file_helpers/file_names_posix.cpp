// How a POSIX system makes and finds the entry of a name: as it is spelt.
#include "common/file_helpers/file_names.hpp"

namespace file_helpers {

NamingSystem SystemNaming() { return NamingSystem::kPosix; }

bool NamesAnotherEntry(const std::string&, std::string_view) { return false; }

}  // namespace file_helpers
