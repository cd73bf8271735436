// The raw copy of a configuration document: the whole JSON object as last read or written, extra keys included.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "configuration/persistor.hpp"

namespace core_config {

/// The deepest nesting of arrays and objects a configuration document may hold (the documents themselves
/// nest 3 deep). A document is written indented, a line per member and item at two blanks a level, so n bytes
/// nested d deep are written in up to about 1.5·d·n bytes: the 1,000 levels of the infrastructure readers would
/// make 1.5 GB of 1 MiB. 64, the depth the sorted text writer takes, keeps that rewrite within about 100 MB.
inline constexpr std::size_t kMaxDocumentDepth = 64;

/// The bytes of a configuration document as one JSON value (jsonrec::Parse). Nesting deeper than
/// kMaxDocumentDepth fails with a jsonrec::DepthError wrapped in "configuration documents nest at most 64 levels".
errs::Result<nlohmann::ordered_json> ParseDocument(std::string_view bytes);

/// A JSON object held by value (copies are deep); empty when made.
class RawCopy {
 public:
  RawCopy();
  ~RawCopy();
  RawCopy(const RawCopy& other);
  RawCopy& operator=(const RawCopy& other);
  RawCopy(RawCopy&&) noexcept;
  RawCopy& operator=(RawCopy&&) noexcept;

  nlohmann::ordered_json& Json() { return *value_; }
  const nlohmann::ordered_json& Json() const { return *value_; }

 private:
  std::unique_ptr<nlohmann::ordered_json> value_;
};

/// The raw copy as a document: written with the keys of every object in ascending byte order.
class rawDocument : public configuration::DataInterface {
 public:
  explicit rawDocument(RawCopy& raw) : raw_(raw) {}
  errs::Result<std::string> Marshal() override;
  errs::Result<> Unmarshal(std::string_view bytes) override;

 private:
  RawCopy& raw_;
};

}  // namespace core_config
