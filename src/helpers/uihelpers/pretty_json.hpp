// JSON output of commands with four-blank indentation. Include only in .cpp files.
#pragma once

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

}  // namespace uihelpers
