// Sources over wire Values and over documents read in place, and their items and entries.
#include "infra/datatypes/source.hpp"

#include <algorithm>
#include <vector>

#include "infra/datatypes/readers.hpp"

namespace datatypes {

// Lets decoders read a Value tree and a document's flat token list through one interface. The
// accessors test inDocument_ to pick the live union pointer, while kind_ is kept in the Source
// itself. Items and Entries walk a container's children, and ToValue uses both recursively to
// build an owned tree. Entries of a document struct are gathered in one list per thread that
// serves as a stack, so walks may nest but must close innermost first.
Source::Source(const detail::Token* token) : token_(token), kind_(token->kind), inDocument_(true) {}

std::string_view Source::KindName() const {
  switch (kind_) {
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Bool:
      return "bool";
    case Value::Kind::Int:
    case Value::Kind::Uint:
    case Value::Kind::Double:
      return "number";
    case Value::Kind::String:
      return "string";
    case Value::Kind::Time:
      return "time";
    case Value::Kind::Bytes:
      return "bytes";
    case Value::Kind::Array:
      return "array";
    case Value::Kind::Struct:
      return "object";
  }
  return "value";
}

bool Source::AsBool() const { return inDocument_ ? token_->b : value_->AsBool(); }
std::int64_t Source::AsInt() const { return inDocument_ ? token_->i : value_->AsInt(); }
std::uint64_t Source::AsUint() const { return inDocument_ ? token_->u : value_->AsUint(); }
double Source::AsDouble() const { return inDocument_ ? token_->d : value_->AsDouble(); }
std::string_view Source::AsString() const { return inDocument_ ? detail::tokenText(token_) : value_->AsString(); }
// A token keeps a time as text, so each call parses it again; AsBytes likewise decodes on each
// call.
Time Source::AsTime() const { return inDocument_ ? detail::xmlTime(detail::tokenText(token_)) : value_->AsTime(); }
Bytes Source::AsBytes() const { return inDocument_ ? detail::xmlBytes(detail::tokenText(token_)) : value_->AsBytes(); }
std::size_t Source::Size() const { return inDocument_ ? token_->size : value_->AsArray().size(); }

Value Source::ToValue() const {
  // A whole copy, so record and secret marks come along; a struct rebuilt from tokens below is a
  // table and has neither.
  if (!inDocument_) return *value_;
  switch (kind_) {
    case Value::Kind::Null:
      return Value();
    case Value::Kind::Bool:
      return Value(AsBool());
    case Value::Kind::Int:
      return Value(AsInt());
    case Value::Kind::Uint:
      return Value(AsUint());
    case Value::Kind::Double:
      return Value(AsDouble());
    case Value::Kind::String:
      return Value(AsString());
    case Value::Kind::Time:
      return Value(AsTime());
    case Value::Kind::Bytes:
      return Value(AsBytes());
    case Value::Kind::Array: {
      Array out;
      out.reserve(Size());
      Items items(*this);
      for (Source item = *this; items.Next(item);) out.push_back(item.ToValue());
      return Value(std::move(out));
    }
    case Value::Kind::Struct: {
      Members out;
      Entries entries(*this);
      std::string_view name;
      // Entries yields ascending names without repeats, so the end is the right hint for each
      // insertion.
      for (Source item = *this; entries.Next(name, item);) out.emplace_hint(out.end(), name, item.ToValue());
      return Value::Table(std::move(out));
    }
  }
  return Value();
}

// ---- Items -----------------------------------------------------------------------------------------

Items::Items(const Source& array) : array_(array) {
  if (array_.inDocument_) at_ = array_.token_ + 1;
}

bool Items::Next(Source& item) {
  if (!array_.inDocument_) {
    const Array& all = array_.value_->AsArray();
    if (index_ >= all.size()) return false;
    item = Source(all[index_++]);
    return true;
  }
  if (index_ >= array_.token_->size) return false;
  item = Source(at_);
  // The span counts the item and all tokens inside it. For [1,[2,3],4] the inner array sits at
  // index 2 with span 3, so the step lands on 4 at index 5.
  at_ += at_->span;
  ++index_;
  return true;
}

// ---- Entries ---------------------------------------------------------------------------------------

namespace {

struct Gathered {
  std::string_view name;
  Source value;
};

/// The entries gathered by the open Entries of this thread, innermost last.
std::vector<Gathered>& gathered() {
  thread_local std::vector<Gathered> list;
  return list;
}

/// Orders [first, last) by name, keeping entries of one name in their order, then keeps only the
/// last of each name; returns the new end.
std::size_t sortAndKeepLast(std::vector<Gathered>& list, std::size_t first, std::size_t last) {
  auto begin = list.begin() + static_cast<std::ptrdiff_t>(first);
  auto end = list.begin() + static_cast<std::ptrdiff_t>(last);
  auto byName = [](const Gathered& a, const Gathered& b) { return a.name < b.name; };
  // Looks for a neighbour that is not strictly greater, so a repeated name counts as disorder too
  // and cannot slip past the shortcut.
  if (std::adjacent_find(begin, end, [](const Gathered& a, const Gathered& b) { return !(a.name < b.name); }) == end) {
    return last;  // already in order, each name once
  }
  if (last - first <= 64) {
    for (auto i = begin + 1; i < end; ++i) {  // insertion sort: stable, no buffer
      Gathered moving = *i;
      auto j = i;
      for (; j > begin && byName(moving, *(j - 1)); --j) *j = *(j - 1);
      *j = moving;
    }
  } else {
    std::stable_sort(begin, end, byName);
  }
  auto out = begin;
  for (auto i = begin; i < end; ++i) {
    // Of a run of equal names the last survives, which is why the sort must be stable: a=1, b=2,
    // a=3 sorts to a=1, a=3, b=2 and leaves a=3, b=2.
    if (i + 1 < end && i[1].name == i->name) continue;
    *out++ = *i;
  }
  return first + static_cast<std::size_t>(out - begin);
}

}  // namespace

Entries::Entries(const Source& st) : struct_(st) {
  if (!struct_.inDocument_) {
    it_ = struct_.value_->AsStruct().begin();
    return;
  }
  std::vector<Gathered>& list = gathered();
  // Positions are kept as indexes because a nested Entries may grow the list and move its storage.
  begin_ = at_ = list.size();
  const detail::Token* t = struct_.token_ + 1;
  for (std::uint32_t i = 0; i < struct_.token_->size; ++i) {
    list.push_back({detail::tokenText(t), Source(t + 1)});
    // Steps over the name token and the value's whole span, to the next name.
    t += 1 + t[1].span;
  }
  end_ = sortAndKeepLast(list, begin_, list.size());
}

Entries::~Entries() {
  if (!struct_.inDocument_) return;
  std::vector<Gathered>& list = gathered();
  // Drops everything from begin_ on, duplicates past end_ included; an Entries opened later and
  // still open would lose its entries here.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(begin_), list.end());
}

bool Entries::Next(std::string_view& name, Source& value) {
  if (!struct_.inDocument_) {
    if (it_ == struct_.value_->AsStruct().end()) return false;
    name = it_->first;
    value = Source(it_->second);
    ++it_;
    return true;
  }
  if (at_ >= end_) return false;
  // Looked up anew on each call, since a nested walk may have reallocated the list since the last
  // one.
  const Gathered& entry = gathered()[at_++];
  name = entry.name;
  value = entry.value;
  return true;
}

}  // namespace datatypes
