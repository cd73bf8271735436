// Text templates: {{.Name}}, {{.}}, pipelines, if/else/with/range/end, named functions.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"

namespace text {

using TemplateFunc = std::function<errs::Result<Value>(std::span<const Value> args)>;
using FuncMap = std::map<std::string, TemplateFunc, std::less<>>;

struct TemplateNode;

/// A template that does not parse: "template: NAME:LINE: message".
class ParseError : public errs::ErrorBase {
 public:
  explicit ParseError(std::string text) : text_(std::move(text)) {}
  std::string Error() const override { return text_; }

 private:
  std::string text_;
};

/// A failed execution: "template: NAME:LINE:COL: executing \"NAME\" at <node>: message". When a function
/// failed, it wraps that function's error.
class ExecError : public errs::ErrorBase {
 public:
  ExecError(std::string text, std::optional<errs::Error> cause)
      : text_(std::move(text)), cause_(std::move(cause)) {}
  std::string Error() const override { return text_; }
  const errs::ErrorBase* Unwrap() const override { return cause_ ? &cause_->Base() : nullptr; }

 private:
  std::string text_;
  std::optional<errs::Error> cause_;
};

class Template {
 public:
  /// An empty template: executes to "".
  Template() = default;

  /// Parses `source`; functions named in it must be built-ins or in `funcs`.
  static errs::Result<Template> Parse(std::string_view name, std::string_view source, FuncMap funcs = {});

  /// Runs the template over `data`. A missing map key prints "<no value>".
  errs::Result<std::string> Execute(const Value& data) const;

  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::shared_ptr<const TemplateNode> root_;
  std::shared_ptr<const FuncMap> funcs_;
};

}  // namespace text
