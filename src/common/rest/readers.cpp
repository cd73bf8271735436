// The reader of request bodies and uploads held in memory.
#include <algorithm>
#include <cstring>

#include "common/rest/request.hpp"

namespace rest {

errs::Result<size_t> StringReader::Read(char* buffer, size_t size) {
  size_t n = std::min(size, data_.size() - offset_);
  std::memcpy(buffer, data_.data() + offset_, n);
  offset_ += n;
  return n;
}

}  // namespace rest
