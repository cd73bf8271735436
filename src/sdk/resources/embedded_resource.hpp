// One entry of an embedded resource table: a resource name and its gzip-compressed bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace sdk::resources {

struct EmbeddedResource {
  std::string_view name;
  const unsigned char* data;
  std::size_t size;
};

}  // namespace sdk::resources
