// Fuzz harness: arbitrary bytes as a JSON reply decoded into a record with nested, optional and free-form
// members. The checking reader, the value reader and the record decoder agree; what decodes re-encodes
// stably; a document nested past the depth limit fails with the depth error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/codec_impl.hpp"
#include "common/jsonrec/errors.hpp"

namespace fuzz_jsonrec {

struct Leaf {
  std::string Name;
  std::optional<std::int64_t> Count;
  double Ratio = 0;
  bool Flag = false;
  std::uint16_t Port = 0;
  static constexpr auto JSONFields() {
    using jsonrec::Field;
    return jsonrec::Fields{Field{"name", &Leaf::Name}, Field{"count", &Leaf::Count, jsonrec::kOmitEmpty},
                           Field{"ratio", &Leaf::Ratio}, Field{"flag", &Leaf::Flag, jsonrec::kOmitEmpty},
                           Field{"port", &Leaf::Port}};
  }
};

struct Record {
  std::string ID;
  std::optional<std::string> Note;
  std::vector<Leaf> Items;
  std::map<std::string, std::uint32_t> Counts;
  std::optional<Leaf> Inner;
  jsonrec::Json Extra;
  std::optional<std::vector<std::string>> Tags;
  std::vector<std::vector<std::int32_t>> Grid;
  static constexpr auto JSONFields() {
    using jsonrec::Field;
    return jsonrec::Fields{Field{"id", &Record::ID},           Field{"note", &Record::Note},
                           Field{"items", &Record::Items},     Field{"counts", &Record::Counts, jsonrec::kOmitEmpty},
                           Field{"inner", &Record::Inner},     Field{"extra", &Record::Extra},
                           Field{"tags", &Record::Tags},       Field{"grid", &Record::Grid, jsonrec::kOmitEmpty}};
  }
};

}  // namespace fuzz_jsonrec

namespace {

// A lower depth limit than the documents' own, as the callers that recurse over a value pass.
constexpr std::size_t kShallow = 8;

std::string errorText(const errs::Error& error) { return error.Text(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto parsed = jsonrec::Parse(bytes);
  auto scanned = jsonrec::Scan(bytes);
  if (parsed.has_value() != scanned.has_value()) std::abort();
  if (!parsed) {
    if (!parsed.error().Is<jsonrec::SyntaxError>()) std::abort();
    if (errorText(parsed.error()) != errorText(scanned.error())) std::abort();
  } else {
    // The sorted text written from the bytes is the sorted text of their value, and it reads back the same.
    std::string sorted = jsonrec::DumpSorted(*parsed);
    if (jsonrec::DumpSortedText(bytes) != sorted) std::abort();
    // Read back the same, but for a negative zero, written "-0" and read as the integer 0.
    auto again = jsonrec::Parse(sorted);
    if (!again) std::abort();
    std::string resorted = jsonrec::DumpSorted(*again);
    if (resorted != sorted && (sorted.find("-0") == std::string::npos || jsonrec::DumpSorted(jsonrec::Parse(resorted).value()) != resorted)) {
      std::abort();
    }
    auto shallow = jsonrec::Parse(bytes, kShallow);
    if (!shallow && errorText(shallow.error()).find("exceeded max depth") == std::string::npos) std::abort();
    if (shallow && jsonrec::DumpSorted(*shallow) != sorted) std::abort();
  }

  fuzz_jsonrec::Record record;
  auto decoded = jsonrec::Unmarshal(bytes, record);
  if (!parsed && decoded) std::abort();
  if (parsed && !decoded && !decoded.error().Is<jsonrec::UnmarshalTypeError>()) std::abort();
  // Decoded whole or in part, the record writes a text that decodes to the same record.
  std::string first = jsonrec::Marshal(record);
  fuzz_jsonrec::Record reread;
  if (!jsonrec::Unmarshal(first, reread)) std::abort();
  std::string second = jsonrec::Marshal(reread);
  if (second != first) {
    // Only a free-form negative zero may change, once.
    fuzz_jsonrec::Record third;
    if (first.find("-0") == std::string::npos || !jsonrec::Unmarshal(second, third) || jsonrec::Marshal(third) != second) {
      std::abort();
    }
  }
  return 0;
}
