// Rendering object-filter clauses into the filter document.
#include "infra/filter/filter.hpp"

#include <utility>

#include "common/jsonrec/codec.hpp"
#include "common/text/strings.hpp"

namespace filter {

namespace {

// Turns filter clauses into one nested JSON document. Each operator method copies its clause and
// changes the copy, so a clause can be reused as a base for several others. An operator leaves
// either a value or named options in the clause, and Build walks the dotted path of each clause to
// place the resulting operation in a shared tree. Options set earlier stay in the copy and take
// precedence over a value when the document is built.
Filter with(const Filter& base, std::string op, text::Value value) {
  Filter copy = base;
  copy.Op = std::move(op);
  copy.Val = std::move(value);
  return copy;
}

// Clears the value so that only options describe the operation. Options already present under
// other names are kept, while one with the same name is overwritten.
Filter withOption(const Filter& base, std::string op, std::string name, text::Value value) {
  Filter copy = base;
  copy.Op = std::move(op);
  copy.Val = text::Value();
  if (!copy.Opts) copy.Opts.emplace();
  (*copy.Opts)[std::move(name)] = std::move(value);
  return copy;
}

// Recurses through lists and maps, so nested values keep their structure and numbers and booleans
// stay typed instead of becoming text.
jsonrec::Json toJson(const text::Value& v) {
  switch (v.kind()) {
    case text::Value::Kind::Nil:
      return nullptr;
    case text::Value::Kind::Bool:
      return v.AsBool();
    case text::Value::Kind::Int:
      return v.AsInt();
    case text::Value::Kind::Uint:
      return v.AsUint();
    case text::Value::Kind::Float:
      return v.AsFloat();
    case text::Value::Kind::String:
      return v.AsString();
    case text::Value::Kind::List: {
      jsonrec::Json out = jsonrec::Json::array();
      for (const auto& item : v.AsList()) out.push_back(toJson(item));
      return out;
    }
    case text::Value::Kind::Map: {
      jsonrec::Json out = jsonrec::Json::object();
      for (const auto& [key, item] : v.AsMap()) out[key] = toJson(item);
      return out;
    }
  }
  return nullptr;
}

}  // namespace

Filter Filter::Eq(text::Value value) const { return with(*this, "", std::move(value)); }
Filter Filter::NotEq(text::Value value) const { return with(*this, "!=", std::move(value)); }
Filter Filter::Like(text::Value value) const { return with(*this, "~", std::move(value)); }
Filter Filter::NotLike(text::Value value) const { return with(*this, "!~", std::move(value)); }
Filter Filter::LessThan(text::Value value) const { return with(*this, "<", std::move(value)); }
Filter Filter::LessThanOrEqual(text::Value value) const { return with(*this, "<=", std::move(value)); }
Filter Filter::GreaterThan(text::Value value) const { return with(*this, ">", std::move(value)); }
Filter Filter::GreaterThanOrEqual(text::Value value) const { return with(*this, ">=", std::move(value)); }
// The phrase travels as the value with an empty operator, so Build writes it as it stands, with no
// operator or space in front.
Filter Filter::IsNull() const { return with(*this, "", "is null"); }
Filter Filter::NotNull() const { return with(*this, "", "not null"); }
Filter Filter::Contains(text::Value value) const { return with(*this, "*=", std::move(value)); }
Filter Filter::NotContains(text::Value value) const { return with(*this, "!*=", std::move(value)); }
Filter Filter::StartsWith(text::Value value) const { return with(*this, "^=", std::move(value)); }
Filter Filter::NotStartsWith(text::Value value) const { return with(*this, "!^=", std::move(value)); }
Filter Filter::EndsWith(text::Value value) const { return with(*this, "$=", std::move(value)); }
Filter Filter::NotEndsWith(text::Value value) const { return with(*this, "!$=", std::move(value)); }
// The operator text ends in the minus sign and Build adds the space: 7 days gives ">= currentDate
// - 7".
Filter Filter::DaysPast(text::Value days) const { return with(*this, ">= currentDate -", std::move(days)); }

Filter Filter::In(std::initializer_list<text::Value> values) const { return In(std::vector<text::Value>(values)); }

// The values become a single option named "data", whose value is the whole list.
Filter Filter::In(std::vector<text::Value> values) const {
  Filter copy = *this;
  copy.Op = "in";
  if (!copy.Opts) copy.Opts.emplace();
  (*copy.Opts)["data"] = text::Value(text::List(std::move(values)));
  return copy;
}

Filter Filter::Date(std::string date) const {
  return withOption(*this, "isDate", "date", text::Value(text::List{text::Value(std::move(date))}));
}
Filter Filter::DateBefore(std::string date) const {
  return withOption(*this, "lessThanDate", "date", text::Value(text::List{text::Value(std::move(date))}));
}
Filter Filter::DateAfter(std::string date) const {
  return withOption(*this, "greaterThanDate", "date", text::Value(text::List{text::Value(std::move(date))}));
}
Filter Filter::DateBetween(std::string start, std::string end) const {
  // withOption has filled Opts by the time it returns, which makes the dereference for the end
  // date valid.
  Filter copy = withOption(*this, "betweenDate", "startDate", text::Value(text::List{text::Value(std::move(start))}));
  (*copy.Opts)["endDate"] = text::Value(text::List{text::Value(std::move(end))});
  return copy;
}

Filter Filter::Opt(std::string name, text::Value value) const {
  Filter copy = *this;
  if (!copy.Opts) copy.Opts.emplace();
  (*copy.Opts)[std::move(name)] = std::move(value);
  return copy;
}

// The namespace must be spelled out, because inside the class the plain name finds this member
// first.
std::string Filter::Build() const { return filter::Build(Filters{*this}); }

Filters New(std::initializer_list<Filter> clauses) { return Filters(clauses); }

Filter Path(std::string path, text::Value value) {
  Filter f;
  f.Path = std::move(path);
  f.Val = std::move(value);
  return f;
}

std::string Build(std::initializer_list<Filter> clauses) { return Build(Filters(clauses)); }

// Clauses apply in order to the same tree: "a.b" and "a.c" share the object under "a", and a later
// clause for the same path replaces the earlier one.
std::string Build(const Filters& clauses) {
  jsonrec::Json root = jsonrec::Json::object();
  for (const Filter& clause : clauses) {
    if (clause.Path.empty()) continue;
    const std::vector<std::string> segments = text::SplitCopy(clause.Path, '.');
    jsonrec::Json* current = &root;
    // Stops before the last segment, which is the key that receives the operation. A path without
    // dots skips the loop and writes into the root.
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
      jsonrec::Json& next = (*current)[segments[i]];
      // A step not there yet becomes an object; an existing one is kept with what earlier clauses
      // put in it.
      if (!next.is_object()) next = jsonrec::Json::object();
      current = &next;
    }
    const std::string& key = segments.back();
    // A nil value writes no operation, though the parent objects on the path have been created by
    // then.
    if (!clause.Val.IsNil()) {
      jsonrec::Json operation =
          clause.Op.empty() ? toJson(clause.Val) : jsonrec::Json(clause.Op + " " + clause.Val.String());
      (*current)[key] = jsonrec::Json{{"operation", std::move(operation)}};
    }
    if (clause.Opts) {
      jsonrec::Json options = jsonrec::Json::array();
      // Runs after the value step and assigns the same key, so a clause with both ends up with its
      // options form only.
      for (const auto& [name, value] : *clause.Opts)
        options.push_back(jsonrec::Json{{"name", name}, {"value", toJson(value)}});
      (*current)[key] = jsonrec::Json{{"operation", clause.Op}, {"options", std::move(options)}};
    }
  }
  return jsonrec::DumpSorted(root);
}

}  // namespace filter
