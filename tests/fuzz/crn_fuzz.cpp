// Fuzz harness: arbitrary bytes as a CRN's text and as its JSON form. A parsed CRN prints a text that parses
// to the same record (but for a scope segment that begins with "/", whose printing drops the slash); a
// failure is one of the two errors, the first exactly when the segments are not ten beginning with "crn"; the
// JSON string of a text decodes as Parse of the text does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/codec_impl.hpp"
#include "common/text/strings.hpp"
#include "crn/crn.hpp"
#include "crn/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = crn::Parse(text);
  auto parts = text::Split(text, ':');
  const bool shape = text.empty() || (parts.size() == 10 && parts[0] == "crn");
  if (!parsed) {
    const errs::Error& expected = shape ? crn::ErrMalformedScope() : crn::ErrMalformedCRN();
    if (!(parsed.error() == expected)) std::abort();
  } else {
    if (!shape) std::abort();
    std::string printed = parsed->String();
    auto again = crn::Parse(printed);
    const bool slashDropped = parsed->ScopeType.empty() && parts.size() == 10 && parts[6].find('/') != std::string_view::npos;
    if (slashDropped) {
      // "/x" prints as "x", which is no scope; "/global" and "/" print as "global" and "", which are.
      const bool readsBack = parsed->Scope.empty() || parsed->Scope == "global";
      if (readsBack ? (!again || *again != *parsed) : (again || !(again.error() == crn::ErrMalformedScope()))) {
        std::abort();
      }
    } else {
      if (!again || *again != *parsed) std::abort();
      if (printed != text) std::abort();
    }
  }

  // The JSON form: a string is parsed (a failure stores the zero CRN), and a record writes its text. Only for
  // valid UTF-8, which the JSON string keeps as it is.
  const std::string quoted = jsonrec::Dump(jsonrec::Json(std::string(text)));
  if (auto back = jsonrec::Parse(quoted); back && back->is_string() && back->get_ref<const std::string&>() == text) {
    crn::CRN fromJson = crn::New("x", "y");
    auto decoded = jsonrec::Unmarshal(quoted, fromJson);
    if (decoded.has_value() != parsed.has_value()) std::abort();
    if (parsed ? fromJson != *parsed : fromJson != crn::CRN{}) std::abort();
    if (parsed && jsonrec::Marshal(*parsed) != jsonrec::Dump(jsonrec::Json(parsed->String()))) std::abort();
  }
  // Any other JSON value fails and leaves the record as it was; null gives the zero CRN.
  if (auto value = jsonrec::Parse(text); value && !value->is_string()) {
    crn::CRN kept = crn::New("x", "y");
    auto decoded = jsonrec::Unmarshal(text, kept);
    if (value->is_null() ? (!decoded || kept != crn::CRN{}) : (decoded || kept != crn::New("x", "y"))) std::abort();
  }
  return 0;
}
