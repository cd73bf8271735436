// Output helpers for commands: key/value tables, the --output check and pretty JSON.
#include "helpers/uihelpers/uihelpers.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "i18n/i18n.hpp"
#include "terminal/table.hpp"

namespace uihelpers {

namespace {

constexpr std::string_view kSupportedOutputFormats[] = {"JSON"};

// JSON has no NaN or infinities: the text of the first such number, as the encoder reports it.
std::optional<std::string> unsupportedValue(const jsonrec::Json& root) {
  std::vector<const jsonrec::Json*> pending{&root};
  while (!pending.empty()) {
    const jsonrec::Json* v = pending.back();
    pending.pop_back();
    if (v->is_number_float()) {
      double d = v->get<double>();
      if (std::isnan(d)) return "NaN";
      if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
    } else if (v->is_structured()) {
      for (auto it = v->rbegin(); it != v->rend(); ++it) pending.push_back(&*it);
    }
  }
  return std::nullopt;
}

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

errs::Result<> PrintPrettyJSON(terminal::UI& ui, const jsonrec::Json& value) {
  if (auto unsupported = unsupportedValue(value)) return errs::Fail("json: unsupported value: " + *unsupported);
  // Written in blocks of whole lines of about 64 KiB: the output stream copies what it is given at once.
  const std::string text = jsonrec::Dump(value, 4);
  const std::string_view all(text);
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find('\n', std::min(at + 64 * 1024, all.size()));
    end = end == std::string_view::npos ? all.size() : end + 1;
    ui.Writer() << all.substr(at, end - at);
    at = end;
  }
  ui.Writer() << "\n";
  return {};
}

namespace {

void flushPending(terminal::UI& ui, std::string& pending) {
  if (pending.size() >= 64 * 1024) {
    ui.Writer() << pending;
    pending.clear();
  }
}

}  // namespace

errs::Result<> writePrettyJSONItem(terminal::UI& ui, std::string& pending, const jsonrec::Json& item, bool first) {
  if (auto unsupported = unsupportedValue(item)) return errs::Fail("json: unsupported value: " + *unsupported);
  pending += first ? "[\n    " : ",\n    ";
  jsonrec::AppendDump(pending, item, 4, 1);  // one level deeper than the array
  flushPending(ui, pending);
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
  flushPending(ui, pending);
}

void endPrettyJSONList(terminal::UI& ui, std::string& pending, bool empty) {
  ui.Writer() << pending << (empty ? "[]\n" : "\n]\n");
  pending.clear();
}

}  // namespace uihelpers
