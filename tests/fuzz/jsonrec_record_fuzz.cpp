// Fuzz harness: arbitrary bytes as a JSON reply decoded into a record with nested, optional and free-form
// members. The checking reader, the value reader and the record decoder agree; the record decoder reads what a
// plain mapping of another JSON library's value reads (each member into the field of its name in any letter
// case, a null leaving a field or emptying an optional, a member of another type a type error); what decodes
// re-encodes stably; a document nested past the depth limit fails with the depth error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>
#include <map>
#include <optional>
#include <set>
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

// The plain mapping: a value read by nlohmann's own parser, put into the record by hand.
using Plain = nlohmann::ordered_json;
enum class Read { Ok, TypeError, Open };  // Open: a case left to the decoder's order (repeats, nulls in lists)

Read worse(Read a, Read b) { return a == Read::Open || b == Read::Open ? Read::Open : a == Read::TypeError ? a : b; }

std::string folded(std::string_view key) {
  std::string out(key);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// The text, unless a member name repeats in one object (in any letter case) or nlohmann refuses it.
std::optional<Plain> plainValue(std::string_view bytes) {
  std::vector<std::set<std::string>> names;
  bool repeated = false;
  const Plain::parser_callback_t watch = [&](int, nlohmann::json::parse_event_t event, Plain& parsed) {
    if (event == nlohmann::json::parse_event_t::object_start) names.emplace_back();
    if (event == nlohmann::json::parse_event_t::object_end && !names.empty()) names.pop_back();
    if (event == nlohmann::json::parse_event_t::key && !names.empty() &&
        !names.back().insert(folded(parsed.get<std::string>())).second) {
      repeated = true;
    }
    return true;
  };
  try {
    Plain value = Plain::parse(bytes.begin(), bytes.end(), watch);
    if (repeated) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

template <class Int>
Read plainInt(const Plain& v, Int& out) {
  if (!v.is_number_integer()) return Read::TypeError;
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return Read::TypeError;
    out = static_cast<Int>(u);
    return Read::Ok;
  }
  const auto i = v.get<std::int64_t>();
  if (i < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
      (i > 0 && static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))) {
    return Read::TypeError;
  }
  out = static_cast<Int>(i);
  return Read::Ok;
}

Read plainString(const Plain& v, std::string& out) {
  if (v.is_null()) return Read::Ok;
  if (!v.is_string()) return Read::TypeError;
  out = v.get<std::string>();
  return Read::Ok;
}

// Calls member(field name, value) for each member of an object; null reads as nothing.
template <class Member>
Read plainObject(const Plain& v, Member&& member) {
  if (v.is_null()) return Read::Ok;
  if (!v.is_object()) return Read::TypeError;
  Read read = Read::Ok;
  for (auto it = v.begin(); it != v.end(); ++it) read = worse(read, member(folded(it.key()), it.value()));
  return read;
}

template <class Item>
Read plainList(const Plain& v, std::vector<Item>& out, Read (*item)(const Plain&, Item&)) {
  out.clear();
  if (v.is_null()) return Read::Ok;
  if (!v.is_array()) return Read::TypeError;
  Read read = Read::Ok;
  for (const Plain& element : v) {
    if (element.is_null()) return Read::Open;
    read = worse(read, item(element, out.emplace_back()));
  }
  return read;
}

Read plainLeaf(const Plain& v, fuzz_jsonrec::Leaf& leaf) {
  return plainObject(v, [&](const std::string& name, const Plain& m) {
    if (name == "name") return plainString(m, leaf.Name);
    if (name == "count") {
      if (m.is_null()) return leaf.Count.reset(), Read::Ok;
      return plainInt(m, leaf.Count.emplace());
    }
    if (name == "ratio") {
      if (m.is_null()) return Read::Ok;
      if (!m.is_number()) return Read::TypeError;
      leaf.Ratio = m.get<double>();
      return Read::Ok;
    }
    if (name == "flag") {
      if (m.is_null()) return Read::Ok;
      if (!m.is_boolean()) return Read::TypeError;
      leaf.Flag = m.get<bool>();
      return Read::Ok;
    }
    if (name == "port") return m.is_null() ? Read::Ok : plainInt(m, leaf.Port);
    return Read::Ok;
  });
}

Read plainText(const Plain& v, std::string& out) { return v.is_string() ? (out = v.get<std::string>(), Read::Ok) : Read::TypeError; }
Read plainInt32(const Plain& v, std::int32_t& out) { return plainInt(v, out); }
Read plainRow(const Plain& v, std::vector<std::int32_t>& out) { return plainList(v, out, plainInt32); }

Read plainRecord(const Plain& v, fuzz_jsonrec::Record& record) {
  return plainObject(v, [&](const std::string& name, const Plain& m) {
    if (name == "id") return plainString(m, record.ID);
    if (name == "note") {
      if (m.is_null()) return record.Note.reset(), Read::Ok;
      return plainText(m, record.Note.emplace());
    }
    if (name == "items") return plainList(m, record.Items, plainLeaf);
    if (name == "counts") {
      record.Counts.clear();
      if (m.is_null()) return Read::Ok;
      if (!m.is_object()) return Read::TypeError;
      Read read = Read::Ok;
      for (auto it = m.begin(); it != m.end(); ++it) {
        if (it.value().is_null()) return Read::Open;
        read = worse(read, plainInt(it.value(), record.Counts[it.key()]));
      }
      return read;
    }
    if (name == "inner") {
      if (m.is_null()) return record.Inner.reset(), Read::Ok;
      return plainLeaf(m, record.Inner.emplace());
    }
    if (name == "extra") return record.Extra = m, Read::Ok;
    if (name == "tags") {
      if (m.is_null()) return record.Tags.reset(), Read::Ok;
      return plainList(m, record.Tags.emplace(), plainText);
    }
    if (name == "grid") return plainList(m, record.Grid, plainRow);
    return Read::Ok;
  });
}

// Two values alike: numbers by their value (another reader may keep an integer as a fraction, or drop the sign
// of a zero), all else exactly.
bool alike(const jsonrec::Json& a, const jsonrec::Json& b) {
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
      if (x.key() != y.key() || !alike(x.value(), y.value())) return false;
    }
    return true;
  }
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!alike(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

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
  // A negative zero is left out: nlohmann reads "-0" as the integer 0.
  if (parsed && bytes.find("-0") == std::string_view::npos) {
    if (const std::optional<Plain> value = plainValue(bytes)) {
      fuzz_jsonrec::Record plain;
      const Read read = plainRecord(*value, plain);
      if (read == Read::TypeError && decoded) std::abort();
      if (read == Read::Ok) {
        if (!decoded) std::abort();
        fuzz_jsonrec::Record plainBare = plain, recordBare = record;
        plainBare.Extra = recordBare.Extra = nullptr;
        if (jsonrec::Marshal(plainBare) != jsonrec::Marshal(recordBare) || !alike(plain.Extra, record.Extra)) std::abort();
      }
    }
  }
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
