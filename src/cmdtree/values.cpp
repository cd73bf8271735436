// Reading and printing option values.
#include "cmdtree/values.hpp"

#include <limits>

#include "cliapp/flag_set.hpp"
#include "common/text/strconv.hpp"

namespace cmdtree {
namespace {

// Turns option text into typed values and prints lists back as text. Each Set parses into a
// temporary result first and writes through the bound pointer only on success, which is how a
// failed Set keeps the old value. Lists are split by a small CSV reader, and their printing quotes
// fields by the same rules, so that reader can split them again.
errs::Error syntaxError(std::string_view function, const std::string& text, std::string_view reason) {
  return errs::New("strconv." + std::string(function) + ": parsing " + text::Quote(text) + ": " + std::string(reason));
}

// One line of comma-separated values; a field may be quoted, with "" for a quote inside.
errs::Result<std::vector<std::string>> readCSV(const std::string& line) {
  std::vector<std::string> fields;
  // Empty text gives no fields, not one empty field, so a list option can be set to an empty list.
  if (line.empty()) return fields;
  size_t i = 0;
  while (true) {
    std::string field;
    if (i < line.size() && line[i] == '"') {
      ++i;
      while (true) {
        if (i >= line.size()) return errs::Fail("extraneous or missing \" in quoted-field");
        if (line[i] == '"') {
          // A doubled quote stands for one and the field goes on: "a""b" reads as a"b.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      // After the closing quote only a comma or the end of the line may follow.
      if (i < line.size() && line[i] != ',') return errs::Fail("extraneous or missing \" in quoted-field");
    } else {
      while (i < line.size() && line[i] != ',') {
        if (line[i] == '"') return errs::Fail("bare \" in non-quoted-field");
        field += line[i++];
      }
    }
    fields.push_back(std::move(field));
    // The end is tested before the comma is skipped, so "a," goes round once more and gives "a"
    // and an empty field.
    if (i >= line.size()) break;
    ++i;  // the comma
  }
  return fields;
}

bool needsQuotes(const std::string& field) {
  if (field.empty()) return false;
  if (field == "\\.") return true;
  if (field.find_first_of(",\"\r\n") != std::string::npos) return true;
  return field[0] == ' ' || field[0] == '\t';
}

}  // namespace

errs::Result<> BoolValue::Set(const std::string& text) {
  auto b = cliapp::ParseBool(text);
  if (!b) return errs::Fail(syntaxError("ParseBool", text, "invalid syntax"));
  *target_ = *b;
  return {};
}

errs::Result<> StringValue::Set(const std::string& text) {
  *target_ = text;
  return {};
}

errs::Result<> IntValue::Set(const std::string& text) {
  auto i = cliapp::ParseInt(text);
  if (!i) return errs::Fail(syntaxError("ParseInt", text, "invalid syntax"));
  // The range is checked before the cast, which would otherwise change the number silently; with a
  // 32-bit int, 2147483648 is refused.
  if (*i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) {
    return errs::Fail(syntaxError("ParseInt", text, "value out of range"));
  }
  *target_ = static_cast<int>(*i);
  return {};
}

std::string StringSliceValue::String() const {
  std::string out;
  for (size_t i = 0; i < target_->size(); ++i) {
    const std::string& field = (*target_)[i];
    if (i > 0) out += ',';
    if (!needsQuotes(field)) {
      out += field;
      continue;
    }
    out += '"';
    for (char c : field) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    out += '"';
  }
  // The brackets are for display only: Set would read them as part of the first and last field.
  return "[" + out + "]";
}

errs::Result<> StringSliceValue::Set(const std::string& text) {
  auto fields = readCSV(text);
  if (!fields) return errs::Fail(fields.error());
  if (!changed_) {
    *target_ = std::move(*fields);
  } else {
    target_->insert(target_->end(), fields->begin(), fields->end());
  }
  // Reached only after a good parse, so malformed text leaves the default still to be replaced.
  // With default x, setting "a,b" and then "c" gives a, b, c.
  changed_ = true;
  return {};
}

}  // namespace cmdtree
