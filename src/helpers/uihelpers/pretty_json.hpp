// JSON output of commands with four-blank indentation. Include only in .cpp files.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/paging/held_items.hpp"
#include "terminal/ui.hpp"

namespace uihelpers {

/// Writes the value as indented JSON and "\n" to the UI's Writer; on an encoding error writes nothing.
errs::Result<> PrintPrettyJSON(terminal::UI& ui, const jsonrec::Json& value);

/// The text written so far of a value written straight as pretty JSON (see PrintPrettyJSON): its whole lines
/// go to the UI's Writer (`ui`).
void flushPrettyJSON(void* ui, std::string& text);
/// Writes `text` and "\n" to the UI's Writer in blocks of whole lines.
void writePrettyJSONBlocks(terminal::UI& ui, std::string_view text);
/// The error of a value holding a number JSON cannot hold (`number`: "NaN", "+Inf", "-Inf").
errs::Error unsupportedJSONValue(std::string_view number);

/// As above, for a record or any other value jsonrec encodes, written straight from it (the text PrintPrettyJSON
/// writes for its tree): a first pass that keeps nothing checks its numbers, then its text goes out as it is
/// made, a few lines at a time.
template <class T>
  requires(!std::is_same_v<T, jsonrec::Json>)
errs::Result<> PrintPrettyJSON(terminal::UI& ui, const T& value) {
  std::string text;
  auto discard = [](void*, std::string& out) { out.clear(); };
  if (auto unsupported = jsonrec::WriteMarshal(text, value, 4, discard, nullptr)) {
    return errs::Fail(unsupportedJSONValue(*unsupported));
  }
  text.clear();
  (void)jsonrec::WriteMarshal(text, value, 4, flushPrettyJSON, &ui);
  writePrettyJSONBlocks(ui, text);
  return {};
}

/// Adds one member of a list written item by item to `pending` ("[" before the first) and writes
/// `pending` once it is long; an item that cannot be encoded is not added and its error returned.
errs::Result<> writePrettyJSONItem(terminal::UI& ui, std::string& pending, const jsonrec::Json& item, bool first);
/// Writes `pending` once it is long.
void flushPrettyJSONItems(terminal::UI& ui, std::string& pending);
/// As writePrettyJSONItem, written straight from a record or other value (the text of its tree).
template <class T>
  requires(!std::is_same_v<T, jsonrec::Json>)
errs::Result<> writePrettyJSONItem(terminal::UI& ui, std::string& pending, const T& item, bool first) {
  const std::size_t before = pending.size();
  pending += first ? "[\n    " : ",\n    ";
  if (auto unsupported = jsonrec::AppendMarshal(pending, item, 4, 1)) {  // one level deeper than the array
    pending.resize(before);
    return errs::Fail(unsupportedJSONValue(*unsupported));
  }
  flushPrettyJSONItems(ui, pending);
  return {};
}
/// As writePrettyJSONItem, from the item's own text, written with `unit` blanks a level (Dump(item, unit),
/// DumpSorted(item, unit)) and laid out with four, without a check of its numbers.
void writePrettyJSONText(terminal::UI& ui, std::string& pending, std::string_view item, bool first, int unit = 4);
/// As writePrettyJSONText, from the item's compact text (Dump(item), DumpSorted(item)), laid out with four blanks
/// a level. A list held until it is complete keeps its items' compact texts, the smallest form.
void writePrettyJSONCompact(terminal::UI& ui, std::string& pending, std::string_view item, bool first);
/// Closes such a list ("[]" when nothing was added) and writes what is pending.
void endPrettyJSONList(terminal::UI& ui, std::string& pending, bool empty);

/// A JSON list held until it is complete (a listing whose failing page must print nothing), as its items'
/// compact texts (Dump, DumpSorted, Marshal). The texts are records held of the replies, a paging::HeldList:
/// past the bound of held records the list keeps no text and writes nothing (the run then fails with
/// paging::TooManyItemsError).
class HeldJSONList {
 public:
  void Add(std::string compact);
  bool empty() const { return items_.empty(); }
  /// Writes the list with four blanks a level ("[]" when empty).
  void Write(terminal::UI& ui);

 private:
  paging::HeldList<std::string> items_;
};

/// The text PrintPrettyJSON writes for a list of records, written a few items at a time, so that a long
/// listing never has the JSON tree or the text of the whole list in memory.
template <class Items>
errs::Result<> PrintPrettyJSONList(terminal::UI& ui, const Items& items) {
  std::string pending;
  bool first = true;
  for (const auto& item : items) {
    if (auto written = writePrettyJSONItem(ui, pending, item, first); !written) return written;
    first = false;
  }
  endPrettyJSONList(ui, pending, first);
  return {};
}

}  // namespace uihelpers
