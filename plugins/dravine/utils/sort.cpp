// The one comparison of every listing order, and the sort all of them share.
#include "plugins/dravine/utils/sort.hpp"

#include <bit>
#include <charconv>

namespace utils {

std::optional<std::int64_t> IntegerInText(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  std::int64_t n = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return n;
}

bool NamesColumn(std::string_view names, std::string_view column) {
  if (column.empty()) return false;
  for (;;) {
    const std::size_t bar = names.find('|');
    if (names.substr(0, bar) == column) return true;
    if (bar == std::string_view::npos) return false;
    names.remove_prefix(bar + 1);
  }
}

void Rank::Number(const std::optional<std::int64_t>& key) {
  hasKey_ = key.has_value();
  kind_ = Kind::Signed;
  number_ = key.value_or(0);
}

void Rank::Number(const std::optional<std::uint64_t>& key) {
  hasKey_ = key.has_value();
  kind_ = Kind::Unsigned;
  number_ = static_cast<std::int64_t>(key.value_or(0));
}

void Rank::Instant(const std::optional<datatypes::Time>& key) {
  hasKey_ = key.has_value();
  kind_ = Kind::Signed;
  if (key) number_ = key->Unix, nanos_ = key->Nanos;
}

void Rank::Text(const std::optional<std::string_view>& key) {
  hasKey_ = key.has_value();
  kind_ = Kind::Text;
  if (key) text_ = *key;
}

void Rank::NumberInText(const std::optional<std::string_view>& key) {
  hasKey_ = key.has_value();
  if (!key) return;
  if (auto n = IntegerInText(*key)) {
    kind_ = Kind::Signed;
    number_ = *n;
  } else {
    kind_ = Kind::Text;
    text_ = *key;
  }
}

void Rank::Decimal(const std::optional<double>& key) {
  hasKey_ = key.has_value();
  kind_ = Kind::Signed;
  if (!key) return;
  // The bits of an IEEE double, the negative ones' turned about, order as the total order does.
  const auto bits = std::bit_cast<std::int64_t>(*key);
  number_ = bits < 0 ? bits ^ INT64_MAX : bits;
}

void Rank::Id(const std::optional<std::int64_t>& id) {
  hasId_ = id.has_value();
  id_ = id.value_or(0);
}

bool operator<(const Rank& a, const Rank& b) {
  if (!a.hasKey_ || !b.hasKey_) {
    if (a.absent_ != Absent::ById && a.hasKey_ != b.hasKey_) return !a.hasKey_;
    if (a.hasId_ != b.hasId_) return !a.hasId_;
    return a.id_ < b.id_;
  }
  // One order ranks every record by one key; only a number held as text is a number in one record and a
  // text in another.
  if (a.kind_ != b.kind_) return a.kind_ < b.kind_;
  switch (a.kind_) {
    case Rank::Kind::Signed:
      return a.number_ != b.number_ ? a.number_ < b.number_ : a.nanos_ < b.nanos_;
    case Rank::Kind::Unsigned:
      return static_cast<std::uint64_t>(a.number_) < static_cast<std::uint64_t>(b.number_);
    case Rank::Kind::Text:
      return a.text_ < b.text_;
  }
  return false;
}

void SortRanks(std::vector<std::pair<Rank, std::size_t>>& ranks) {
  MergeSort(ranks, [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace utils
