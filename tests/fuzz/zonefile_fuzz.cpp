// Fuzz harness: bytes as a zone file through the importer's reader. It reads from memory only: an
// attempt to open a file while it runs aborts.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "plugins/dravine/commands/dns/zonefile.hpp"

namespace {
bool parsing = false;

using FopenFunc = FILE* (*)(const char*, const char*);
FILE* Forward(const char* name, const char* path, const char* mode) {
  if (parsing) std::abort();
  auto real = reinterpret_cast<FopenFunc>(dlsym(RTLD_NEXT, name));
  return real(path, mode);
}
}  // namespace

extern "C" FILE* fopen(const char* path, const char* mode) { return Forward("fopen", path, mode); }
extern "C" FILE* fopen64(const char* path, const char* mode) { return Forward("fopen64", path, mode); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  parsing = true;
  auto zone = dravine::dns::parseFileContent(bytes);
  parsing = false;
  if (zone && zone->resourceRecords) {
    for (const auto& record : *zone->resourceRecords) {
      if (!record.host || record.host->empty() || !record.type) std::abort();
    }
  }
  return 0;
}
