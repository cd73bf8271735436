// The text read in place through a memory stream.
#include "common/platform/text_stream.hpp"

namespace platform {

std::FILE* OpenTextStream(std::string_view text) {
  // Mode "r" never writes to the buffer.
  return ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
}

}  // namespace platform
