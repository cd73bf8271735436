// Search queries and options.
#include "plugins/catalog/api/api.hpp"

namespace catalog::api {

Query NewQuery() { return Query(); }

Query& Query::Keyword(std::string word) {
  keywords_.push_back(std::move(word));
  return *this;
}

Query& Query::Filter(std::string key, std::string value) {
  filter_[std::move(key)] = std::move(value);
  return *this;
}

std::string Query::String() const {
  std::string out;
  for (size_t i = 0; i < keywords_.size(); ++i) {
    if (i > 0) out += ' ';
    out += keywords_[i];
  }
  for (const auto& [key, value] : filter_) out += " " + key + ":" + value;
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  size_t begin = 0, end = out.size();
  while (begin < end && isSpace(out[begin])) ++begin;
  while (end > begin && isSpace(out[end - 1])) --end;
  return out.substr(begin, end - begin);
}

void SearchOption::makeRequest(std::vector<std::pair<std::string, std::string>>& params) const {
  if (!SortBy.empty()) params.emplace_back("sort-by", SortBy);
  if (Desending) params.emplace_back("descending", "true");
  if (Query) params.emplace_back("q", Query->String());
}

}  // namespace catalog::api
