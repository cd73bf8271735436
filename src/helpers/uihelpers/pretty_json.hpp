// JSON output of commands with four-blank indentation. Include only in .cpp files.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "common/errs/errs.hpp"
#include "common/jsonrec/codec.hpp"
#include "terminal/ui.hpp"

namespace uihelpers {

/// Writes the value as indented JSON and "\n" to the UI's Writer; on an encoding error writes nothing.
errs::Result<> PrintPrettyJSON(terminal::UI& ui, const jsonrec::Json& value);

/// As above, for a record or any other value jsonrec encodes.
template <class T>
  requires(!std::is_same_v<T, jsonrec::Json>)
errs::Result<> PrintPrettyJSON(terminal::UI& ui, const T& value) {
  return PrintPrettyJSON(ui, jsonrec::ToJson(value));
}

/// Adds one member of a list written item by item to `pending` ("[" before the first) and writes
/// `pending` once it is long; an item that cannot be encoded is not added and its error returned.
errs::Result<> writePrettyJSONItem(terminal::UI& ui, std::string& pending, const jsonrec::Json& item, bool first);
/// As writePrettyJSONItem, from the item's own text, written with `unit` blanks a level (Dump(item, unit),
/// DumpSorted(item, unit)) and laid out with four, without a check of its numbers. A list held until it is
/// complete keeps its items' texts at one blank a level, the smallest that shows the nesting.
void writePrettyJSONText(terminal::UI& ui, std::string& pending, std::string_view item, bool first, int unit = 4);
/// Closes such a list ("[]" when nothing was added) and writes what is pending.
void endPrettyJSONList(terminal::UI& ui, std::string& pending, bool empty);

/// The text PrintPrettyJSON writes for a list of records, written a few items at a time, so that a long
/// listing never has the JSON tree or the text of the whole list in memory.
template <class Items>
errs::Result<> PrintPrettyJSONList(terminal::UI& ui, const Items& items) {
  std::string pending;
  bool first = true;
  for (const auto& item : items) {
    if (auto written = writePrettyJSONItem(ui, pending, jsonrec::ToJson(item), first); !written) return written;
    first = false;
  }
  endPrettyJSONList(ui, pending, first);
  return {};
}

}  // namespace uihelpers
