// Fixtures of the model tests: JSON documents with one representative record per type.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/jsonrec/codec.hpp"

namespace models_test {

/// The fixture document of a model family (tests/src/models/fixtures/<family>.json).
inline const jsonrec::Json& Fixture(const std::string& family) {
  static std::map<std::string, jsonrec::Json> cache;
  auto it = cache.find(family);
  if (it != cache.end()) return it->second;
  const char* dir = std::getenv("TC_SOURCE_DIR");
  std::ifstream in(std::string(dir != nullptr ? dir : ".") + "/tests/src/models/fixtures/" + family + ".json");
  std::stringstream bytes;
  bytes << in.rdbuf();
  auto parsed = jsonrec::Parse(bytes.str());
  EXPECT_TRUE(parsed.has_value()) << family << ": " << (parsed ? "" : parsed.error().Text());
  return cache[family] = parsed ? *parsed : jsonrec::Json();
}

/// Decodes the fixture entry `key` of `family` into a T and expects it to be written back as the same
/// compact JSON (keys, order and omitted members). Returns the record for further checks.
template <class T>
T ExpectRoundTrip(const std::string& family, const std::string& key) {
  SCOPED_TRACE(family + "/" + key);
  const jsonrec::Json& doc = Fixture(family);
  T record{};
  if (!doc.contains(key)) {
    ADD_FAILURE() << "no fixture entry " << key;
    return record;
  }
  std::string bytes = jsonrec::Dump(doc.at(key));
  auto decoded = jsonrec::Unmarshal(bytes, record);
  EXPECT_TRUE(decoded.has_value()) << (decoded ? "" : decoded.error().Text());
  EXPECT_EQ(jsonrec::Marshal(record), bytes);
  return record;
}

}  // namespace models_test
