// The value objects behind the framework's boolean, text, integer and text-list options.
#pragma once

#include <string>
#include <vector>

#include "cmdtree/flag.hpp"

namespace cmdtree {

class BoolValue : public Value {
 public:
  /// Over a storage of its own.
  BoolValue() : target_(&own_) {}
  explicit BoolValue(bool* target) : target_(target) {}
  BoolValue(const BoolValue&) = delete;
  BoolValue& operator=(const BoolValue&) = delete;
  std::string String() const override { return *target_ ? "true" : "false"; }
  errs::Result<> Set(const std::string& text) override;
  std::string Type() const override { return "bool"; }
  bool Get() const { return *target_; }

 private:
  bool own_ = false;
  bool* target_;
};

class StringValue : public Value {
 public:
  explicit StringValue(std::string* target) : target_(target) {}
  std::string String() const override { return *target_; }
  errs::Result<> Set(const std::string& text) override;
  std::string Type() const override { return "string"; }

 private:
  std::string* target_;
};

class IntValue : public Value {
 public:
  explicit IntValue(int* target) : target_(target) {}
  std::string String() const override { return std::to_string(*target_); }
  /// Decimal, or with a "0x", "0o", "0b" or "0" prefix.
  errs::Result<> Set(const std::string& text) override;
  std::string Type() const override { return "int"; }
  int Get() const { return *target_; }

 private:
  int* target_;
};

/// Each text is read as one line of comma-separated values; the first Set replaces the default, later
/// ones append. Printed as "[a,b]".
class StringSliceValue : public Value {
 public:
  explicit StringSliceValue(std::vector<std::string>* target) : target_(target) {}
  std::string String() const override;
  errs::Result<> Set(const std::string& text) override;
  std::string Type() const override { return "stringSlice"; }
  const std::vector<std::string>& Get() const { return *target_; }

 private:
  std::vector<std::string>* target_;
  bool changed_ = false;
};

}  // namespace cmdtree
