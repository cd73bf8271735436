// The raw copy of a configuration document: the whole JSON object as last read or written, extra keys included.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "configuration/persistor.hpp"

namespace core_config {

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
