// Go-style text templates: {{.Name}}, {{.}}, pipelines, if/else/with/range/end, named functions.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"

namespace text {

using TemplateFunc = std::function<errs::Result<Value>(std::span<const Value> args)>;
using FuncMap = std::map<std::string, TemplateFunc, std::less<>>;

struct TemplateNode;

class Template {
 public:
  /// Parses `source`; functions named in it must be built-ins or in `funcs`.
  static errs::Result<Template> Parse(std::string_view name, std::string_view source, FuncMap funcs = {});

  /// Runs the template over `data`. A missing map key prints "<no value>".
  errs::Result<std::string> Execute(const Value& data) const;

 private:
  std::string name_;
  std::shared_ptr<const TemplateNode> root_;
  std::shared_ptr<const FuncMap> funcs_;
};

}  // namespace text
