// Output helpers for commands: key/value tables, the --output check and pretty JSON.
#include "helpers/uihelpers/uihelpers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "common/paging/held_items.hpp"
#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "i18n/i18n.hpp"
#include "terminal/table.hpp"

namespace uihelpers {

namespace {

constexpr std::string_view kSupportedOutputFormats[] = {"JSON"};

}  // namespace

void DisplayKeyValueTable(terminal::UI& ui, const std::vector<std::vector<std::string>>& rows) {
  if (rows.empty()) return;
  std::ostringstream buffer;
  auto table = terminal::NewTable(buffer, {"", ""});
  for (const auto& row : rows) table->Add(row);
  table->Print();
  std::string rendered = buffer.str();
  size_t nl = rendered.find('\n');
  ui.Writer() << (nl == std::string::npos ? std::string() : rendered.substr(nl + 1));
}

errs::Result<std::string> CheckOutputFormat(const std::optional<std::string>& output, terminal::UI& /*ui*/) {
  if (!output) return std::string();
  std::string format = text::ToUpperASCII(*output);
  for (std::string_view supported : kSupportedOutputFormats) {
    if (format == supported) return std::string(supported);
  }
  return errs::Fail(errors::NewInvalidUsageError(i18n::T("Invalid output format, only JSON is supported now.")));
}

errs::Error unsupportedJSONValue(std::string_view number) {
  return errs::New("json: unsupported value: " + std::string(number));
}

errs::Result<> PrintPrettyJSON(terminal::UI& ui, const jsonrec::Json& value) {
  if (auto unsupported = jsonrec::UnsupportedNumber(value)) return errs::Fail(unsupportedJSONValue(*unsupported));
  writePrettyJSONBlocks(ui, jsonrec::Dump(value, 4));
  return {};
}

void flushPrettyJSON(void* ui, std::string& text) {
  const size_t end = text.rfind('\n');
  if (end == std::string::npos) return;
  static_cast<terminal::UI*>(ui)->Writer() << std::string_view(text).substr(0, end + 1);
  text.erase(0, end + 1);
}

void writePrettyJSONBlocks(terminal::UI& ui, std::string_view all) {
  // Written in blocks of whole lines of about 64 KiB: the output stream copies what it is given at once.
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find('\n', std::min(at + 64 * 1024, all.size()));
    end = end == std::string_view::npos ? all.size() : end + 1;
    ui.Writer() << all.substr(at, end - at);
    at = end;
  }
  ui.Writer() << "\n";
}

void flushPrettyJSONItems(terminal::UI& ui, std::string& pending) {
  if (pending.size() >= 64 * 1024) {
    ui.Writer() << pending;
    pending.clear();
  }
}

errs::Result<> writePrettyJSONItem(terminal::UI& ui, std::string& pending, const jsonrec::Json& item, bool first) {
  if (auto unsupported = jsonrec::UnsupportedNumber(item)) return errs::Fail(unsupportedJSONValue(*unsupported));
  pending += first ? "[\n    " : ",\n    ";
  jsonrec::AppendDump(pending, item, 4, 1);  // one level deeper than the array
  flushPrettyJSONItems(ui, pending);
  return {};
}

void writePrettyJSONText(terminal::UI& ui, std::string& pending, std::string_view item, bool first, int unit) {
  pending += first ? "[\n    " : ",\n    ";
  // Every line break is followed by the line's indentation and then by a value, a key or a bracket, never a
  // blank: the run of blanks after it is the line's depth, which goes in one level deeper at four blanks a level.
  for (size_t at = 0; at < item.size();) {
    size_t end = item.find('\n', at);
    end = end == std::string_view::npos ? item.size() : end + 1;
    pending.append(item, at, end - at);
    at = end;
    if (at >= item.size()) break;
    size_t blanks = 0;
    while (at + blanks < item.size() && item[at + blanks] == ' ') ++blanks;
    pending.append(blanks / static_cast<size_t>(unit) * 4 + 4, ' ');
    at += blanks;
  }
  flushPrettyJSONItems(ui, pending);
}

void writePrettyJSONCompact(terminal::UI& ui, std::string& pending, std::string_view item, bool first) {
  pending += first ? "[\n    " : ",\n    ";
  size_t depth = 1;  // one level deeper than the array
  auto newline = [&] {
    pending.push_back('\n');
    pending.append(depth * 4, ' ');
  };
  // The bytes that end a run: brackets, commas, colons and quotes.
  static constexpr auto kEndsRun = [] {
    std::array<bool, 256> ends{};
    for (const unsigned char c : std::string_view("{}[],:\"")) ends[c] = true;
    return ends;
  }();
  for (size_t at = 0; at < item.size();) {
    // Runs of bytes that are no bracket, comma, colon or quote are copied as they stand.
    size_t end = at;
    while (end < item.size() && !kEndsRun[static_cast<unsigned char>(item[end])]) ++end;
    pending.append(item, at, end - at);
    at = end;
    if (at == item.size()) break;
    const char c = item[at++];
    switch (c) {
      case '"': {
        // A string is copied whole: its brackets, commas and colons are text.
        // The next quote ends it unless an odd run of backslashes stands before it.
        size_t close = at;
        while (true) {
          close = item.find('"', close);
          size_t run = 0;
          while (close - run > at && item[close - run - 1] == '\\') ++run;
          if (run % 2 == 0) break;
          ++close;
        }
        pending.push_back('"');
        pending.append(item, at, close + 1 - at);
        at = close + 1;
        break;
      }
      case '{':
      case '[':
        pending.push_back(c);
        if (at < item.size() && (item[at] == '}' || item[at] == ']')) {
          pending.push_back(item[at++]);  // an empty object or list stays on its line
        } else {
          ++depth;
          newline();
        }
        break;
      case '}':
      case ']':
        --depth;
        newline();
        pending.push_back(c);
        break;
      case ',':
        pending.push_back(',');
        newline();
        break;
      default:  // ':'
        pending += ": ";
    }
  }
  flushPrettyJSONItems(ui, pending);
}

void endPrettyJSONList(terminal::UI& ui, std::string& pending, bool empty) {
  ui.Writer() << pending << (empty ? "[]\n" : "\n]\n");
  pending.clear();
}

void HeldJSONList::Add(std::string compact) {
  compact.shrink_to_fit();
  (void)items_.Add(std::move(compact));  // a refusal fails the run
}

void HeldJSONList::Write(terminal::UI& ui) {
  if (!items_.Kept()) return;
  std::string pending;
  for (size_t i = 0; i < items_.size(); ++i) writePrettyJSONCompact(ui, pending, items_[i], i == 0);
  endPrettyJSONList(ui, pending, items_.empty());
}

}  // namespace uihelpers
