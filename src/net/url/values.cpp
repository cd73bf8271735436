// Query parameters: the Values map, its form encoding and query-string parsing.
#include <optional>

#include "net/url/url.hpp"

namespace net::url {

// Keeps a list of values for each name in map_, writes them out as name=value pairs joined by '&',
// and reads such text back. ParseQuery and URL::Query share parseQueryInto, which skips malformed
// pairs and stores the others through Add. ParseQuery discards the whole result when an error is
// reported, while URL::Query ignores the error and keeps what parsed. Get gives an empty string
// both for a missing name and for an empty first value; Has tells them apart.
std::string Values::Get(std::string_view name) const {
  const auto* vs = Find(name);
  return vs == nullptr || vs->empty() ? std::string() : vs->front();
}

void Values::Set(const std::string& name, std::string value) { map_[name] = {std::move(value)}; }

void Values::Add(const std::string& name, std::string value) { map_[name].push_back(std::move(value)); }

void Values::Del(std::string_view name) {
  if (auto it = map_.find(name); it != map_.end()) map_.erase(it);
}

bool Values::Has(std::string_view name) const { return map_.find(name) != map_.end(); }

const std::vector<std::string>* Values::Find(std::string_view name) const {
  auto it = map_.find(name);
  return it == map_.end() ? nullptr : &it->second;
}

std::string Values::Encode() const {
  std::string out;
  for (const auto& [name, values] : map_) {
    std::string escapedName = QueryEscape(name);
    for (const auto& value : values) {
      // Testing the output rather than an index means a name with an empty list leaves no stray
      // '&'.
      if (!out.empty()) out += '&';
      out += escapedName;
      out += '=';
      out += QueryEscape(value);
    }
  }
  return out;
}

namespace {

// Adds every well-formed pair to `out`; returns the error to report, if any.
std::optional<errs::Error> parseQueryInto(std::string_view query, Values& out) {
  std::optional<errs::Error> err;
  while (!query.empty()) {
    std::string_view pair = query;
    if (auto amp = query.find('&'); amp != std::string_view::npos) {
      pair = query.substr(0, amp);
      query.remove_prefix(amp + 1);
    } else {
      query = {};
    }
    // Only the pair holding the ';' is lost: "a=1;b=2&c=3" still stores c.
    if (pair.find(';') != std::string_view::npos) {
      err = errs::New("invalid semicolon separator in query");
      continue;
    }
    if (pair.empty()) continue;
    std::string_view rawName = pair;
    std::string_view rawValue;
    // Only the first '=' splits, so "a=b=c" stores "b=c" under a; without one the value is empty.
    if (auto eq = pair.find('='); eq != std::string_view::npos) {
      rawName = pair.substr(0, eq);
      rawValue = pair.substr(eq + 1);
    }
    auto name = QueryUnescape(rawName);
    if (!name) {
      if (!err) err = name.error();
      continue;
    }
    auto value = QueryUnescape(rawValue);
    if (!value) {
      if (!err) err = value.error();
      continue;
    }
    out.Add(*name, std::move(*value));
  }
  return err;
}

}  // namespace

errs::Result<Values> ParseQuery(std::string_view query) {
  Values out;
  if (auto err = parseQueryInto(query, out)) return errs::Fail(*err);
  return out;
}

Values URL::Query() const {
  Values out;
  (void)parseQueryInto(RawQuery, out);
  return out;
}

}  // namespace net::url
