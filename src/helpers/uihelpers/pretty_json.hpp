// JSON output of commands with four-blank indentation. Include only in .cpp files.
#pragma once

#include <string>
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

/// Writes one member of a list written item by item ("[" before the first); an item that cannot be
/// encoded is not written and its error returned.
errs::Result<> writePrettyJSONItem(terminal::UI& ui, const jsonrec::Json& item, bool first);
/// Closes such a list ("[]" when nothing was written).
void endPrettyJSONList(terminal::UI& ui, bool empty);

/// The text PrintPrettyJSON writes for a list of records, written one item at a time, so that a long
/// listing never has the JSON tree or the text of the whole list in memory.
template <class Items>
errs::Result<> PrintPrettyJSONList(terminal::UI& ui, const Items& items) {
  bool first = true;
  for (const auto& item : items) {
    if (auto written = writePrettyJSONItem(ui, jsonrec::ToJson(item), first); !written) return written;
    first = false;
  }
  endPrettyJSONList(ui, first);
  return {};
}

}  // namespace uihelpers
