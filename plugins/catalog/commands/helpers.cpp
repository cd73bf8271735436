// The command frame of the catalog commands and the helpers they share.
#include <cmath>
#include <cstdio>
#include <vector>

#include <re2/re2.h>

#include "common/file_helpers/file_helpers.hpp"
#include "common/paging/held_items.hpp"
#include "common/text/strings.hpp"
#include "plugins/catalog/commands/commands.hpp"
#include "plugins/catalog/errors/errors.hpp"
#include "plugins/catalog/i18n/i18n.hpp"

namespace catalog::commands {

using i18n::T;

namespace {
// Gives T one fixed two-argument signature, so that it can be handed to FrameworkFlags below as a
// plain function.
std::string translate(std::string_view id, const text::Value& values) { return T(id, values); }
}  // namespace

// Yields "" when no argument was given, so a caller cannot tell a missing argument from an empty
// one.
std::string firstArg(const cliapp::Context& ctx) { return ctx.Args().empty() ? std::string() : ctx.Args()[0]; }

// Builds the metadata anew on each call from the command's spec. The description goes through T at
// that moment and the flag texts get translate, while namespace, name and usage are copied as they
// stand. spec_ is dereferenced without a check, so it has to be set before this is called.
plugincommon::CommandMetadata catalogCommand::GetMetadata() const {
  const auto& spec = *spec_;
  return plugincommon::CommandMetadata{.Namespace = std::string(spec.Namespace),
                                  .Name = std::string(spec.Name),
                                  .Description = T(spec.Description),
                                  .Usage = std::string(spec.Usage),
                                  .Flags = plugincommon::FrameworkFlags(spec.Flags, translate)};
}

// Has to run before Run: the Run methods dereference ui, pluginContext and catalogRepo without
// checking them.
void catalogCommand::Setup(std::shared_ptr<terminal::UI> u, std::shared_ptr<plugin::PluginContext> context) {
  ui = std::move(u);
  pluginContext = std::move(context);
  // Built from the member, not from the parameter: context has been moved from on the line above
  // and is empty by now.
  catalogRepo = api::NewResourceCatalogRepository(pluginContext);
}

// Looks up a dotted path in an entry's JSON and gives the value as cell text. For
// {"metadata":{"ui":{"hidden":true}}} the path "metadata.ui.hidden" gives "true". A missing key or
// a null gives "", not an error; an array or object at the end of the path is an error.
errs::Result<std::string> Field(const jsonrec::Json& entry, std::string_view path) {
  // Starts with one empty segment so that back() is valid for the first character, and segments[0]
  // exists even for an empty path. "a.b" becomes {"a", "b"}; as each dot splits, a key that itself
  // holds a dot cannot be reached.
  std::vector<std::string> segments{""};
  for (char c : path) {
    if (c == '.') {
      segments.emplace_back();
    } else {
      segments.back() += c;
    }
  }
  const jsonrec::Json* value = nullptr;
  if (entry.is_object()) {
    if (auto it = entry.find(segments[0]); it != entry.end()) value = &*it;
  }
  for (size_t i = 1; i < segments.size() && value != nullptr && !value->is_null(); ++i) {
    // A segment below something that is not an object is passed over and the value stays. With
    // {"name":"x"}, "name.first" gives "x"; with an array under "tags", "tags.0" still ends on the
    // array and fails below.
    if (!value->is_object()) continue;
    auto it = value->find(segments[i]);
    value = it == value->end() ? nullptr : &*it;
  }
  if (value == nullptr || value->is_null()) return std::string();
  if (value->is_array() || value->is_object()) {
    return errs::Fail("Invalid property: " + std::string(path) + ". Property must be a something convertable to a string");
  }
  if (value->is_string()) return value->get<std::string>();
  if (value->is_boolean()) return std::string(value->get<bool>() ? "true" : "false");
  // What is left here is a number, written as its JSON text, so 3 gives "3".
  return jsonrec::Dump(*value);
}

bool contains(const std::vector<std::string>& list, std::string_view text) {
  for (const auto& item : list) {
    if (item == text) return true;
  }
  return false;
}

// Cuts the locale at the first underscore and keeps the rest if it is a listed language, else
// "en": "pt_BR" gives "pt", "ru_RU" gives "en". The result is the key under which callers look up
// an entry's OverviewUI texts.
std::string getLanguage(std::string_view locale) {
  static const std::vector<std::string> languages{"de", "en", "es", "fr", "it", "ja", "ko", "pt", "zh"};
  const std::string lang(locale.substr(0, locale.find('_')));
  return contains(languages, lang) ? lang : "en";
}

// The titles are translated once, on the first call, and kept for the life of the process, so the
// language must be settled before then. SaveToCSV copies the list before it adds columns.
const std::vector<std::string>& BaseCSVHeader() {
  static const std::vector<std::string> header{T("Id"), T("Name"), T("Kind")};
  return header;
}

// Raises the first ASCII letter of each word and leaves other characters alone. Digits and
// underscores belong to a word, so "display name" gives "Display Name" but "original_name" gives
// "Original_name".
std::string title(std::string_view text) {
  std::string out(text);
  bool atStart = true;
  for (auto& c : out) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as word characters, so an ASCII letter that follows a multi-byte
    // UTF-8 character is not taken for the start of a word.
    const bool word = std::isalnum(u) != 0 || c == '_' || u >= 0x80;
    if (word && atStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    atStart = !word;
  }
  return out;
}

// Takes the last segment of the path as the column title, so "metadata.ui.hidden" is headed by
// T("Hidden"). Paths that end alike, such as "a.name" and "b.name", get the same title.
std::string fieldTitle(std::string_view path) {
  const auto dot = path.rfind('.');
  return T(title(dot == std::string_view::npos ? path : path.substr(dot + 1)));
}

namespace {

bool startsWithSpace(std::string_view field) {
  if (field.empty()) return false;
  const auto c = static_cast<unsigned char>(field[0]);
  if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') return true;
  // U+0085 and U+00A0 in UTF-8.
  return c == 0xC2 && field.size() > 1 && (static_cast<unsigned char>(field[1]) == 0x85 ||
                                           static_cast<unsigned char>(field[1]) == 0xA0);
}

// A spreadsheet reads a cell that begins with one of these as a formula; such a cell is written after a
// "'", which makes it text.
bool formulaLike(std::string_view field) {
  return !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
}

bool needsQuotes(std::string_view field) {
  if (field.empty()) return false;
  // A field made of just a backslash and a dot is quoted because some database bulk loaders read
  // it, when bare, as the end of the data.
  if (field == "\\.") return true;
  if (field.find_first_of(",\"\r\n") != std::string_view::npos) return true;
  return startsWithSpace(field);
}

}  // namespace

// Joins the fields with commas into one record that ends in a newline. Quotes inside a quoted
// field are doubled: say "hi" becomes "say ""hi""".
std::string csvRecord(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    // The "'" goes on before the quoting test, which then sees the field as it will be written.
    // "=A1,B2" becomes '=A1,B2 and is quoted for its comma; "-5" becomes '-5 and stays bare.
    const std::string field = formulaLike(fields[i]) ? "'" + fields[i] : fields[i];
    if (!needsQuotes(field)) {
      out += field;
      continue;
    }
    out += '"';
    for (char c : field) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += '\n';
  return out;
}

namespace {

// Replaces "results.csv" by the records as a whole, so a failed write leaves the file that was there.
// A failure to make or put the file in place is a creation error; one while its bytes go out is a
// write error.
errs::Result<> replaceCSVFile(const std::string& records) {
  // The relative name puts the file in the current working directory.
  auto written = file_helpers::WriteFileAtomic("results.csv", records, file_helpers::AtomicWrite::UserDocument(0666));
  if (written) return {};
  if (written.error().Is<file_helpers::UnwrittenBytesError>()) return errs::Fail(errors::ErrWritingFile());
  return errs::Fail(errors::ErrCreatingCSVFile());
}

}  // namespace

// Builds the header and the records in the same column order: the base columns, then group,
// provider and tags as chosen, then one column per field path. The order of the tests here must
// match that in the loop below, or cells land under the wrong titles. Children of an entry are not
// visited; a caller that wants them as records has to flatten the list first.
errs::Result<> SaveToCSV(terminal::UI& ui, const std::vector<models::Entry>& entries,
                         const std::set<std::string>& columns, const std::vector<std::string>& fields) {
  // The file's text is held whole until it is written: past the bound of held records it is dropped and
  // no file is written.
  paging::HeldText records;
  std::vector<std::string> header = BaseCSVHeader();
  if (columns.contains("group")) header.push_back(T("Group"));
  if (columns.contains("provider")) header.push_back(T("Provider"));
  if (columns.contains("tags")) header.push_back(T("Tags"));
  for (const auto& field : fields) header.push_back(fieldTitle(field));
  if (auto kept = records.Append(csvRecord(header)); !kept) return kept;
  for (const auto& entry : entries) {
    std::vector<std::string> record{entry.ID, entry.Name, entry.Kind};
    if (columns.contains("group")) record.push_back(entry.Group ? "true" : "false");
    if (columns.contains("provider")) record.push_back(entry.Provider.Name);
    if (columns.contains("tags")) {
      std::string tags;
      for (const auto& tag : entry.TagList()) tags += (tags.empty() ? "" : ",") + tag;
      record.push_back(tags);
    }
    // The entry is turned into JSON just when field paths were asked for, since Field works on
    // JSON rather than on the struct.
    if (!fields.empty()) {
      const jsonrec::Json object = jsonrec::ToJson(entry);
      for (const auto& field : fields) {
        auto cell = Field(object, field);
        if (!cell) {
          // The records before the one that failed are kept in the file.
          if (auto saved = replaceCSVFile(records.Text()); !saved) return saved;
          ui.Say(cell.error().Text());
          // The failing entry adds no record, as its row was not appended yet. The error is both
          // shown and returned, so the command still fails although a file was written. If that
          // write fails, its error is returned instead.
          return errs::Fail(cell.error());
        }
        record.push_back(*cell);
      }
    }
    if (auto kept = records.Append(csvRecord(record)); !kept) return kept;
  }
  if (auto saved = replaceCSVFile(records.Text()); !saved) return saved;
  ui.Say("Successfully created 'results.csv'");
  return {};
}

namespace {

// Numbers are read as doubles: one beyond a double's range (1e400) does not read. Integers the parse keeps
// exactly stay so.
bool numbersInRange(const jsonrec::Json& document) {
  // An explicit stack takes the place of recursion, so deep nesting cannot exhaust the call stack.
  // The pointers refer into document, which stays unchanged during the walk.
  std::vector<const jsonrec::Json*> pending{&document};
  while (!pending.empty()) {
    const jsonrec::Json* value = pending.back();
    pending.pop_back();
    if (value->is_number_float() && !std::isfinite(value->get<double>())) return false;
    if (value->is_structured()) {
      for (const auto& item : *value) pending.push_back(&item);
    }
  }
  return true;
}

}  // namespace

// Accepts the JSON object itself or the name of a .json or .txt file that holds one. Text that
// starts with "{" and ends with "}" is taken as JSON first, so it is not tried as a file name.
// Valid JSON that is not an object, such as [1], is refused with the parse error.
errs::Result<jsonrec::Json> readParameters(const std::string& value) {
  auto parseObject = [](std::string_view bytes) -> errs::Result<jsonrec::Json> {
    auto parsed = jsonrec::Parse(bytes);
    if (!parsed || !parsed->is_object() || !numbersInRange(*parsed)) return errs::Fail(errors::ErrUnableToParseJSON());
    return std::move(*parsed);
  };
  if (value.starts_with("{") && value.ends_with("}")) return parseObject(value);
  if (value.ends_with(".json") || value.ends_with(".txt")) {
    auto bytes = file_helpers::ReadUserText(value);
    if (!bytes) return errs::Fail(errors::ErrUnableToReadFile());
    return parseObject(*bytes);
  }
  return errs::Fail(errors::ErrInvalidEntryInput());
}

// Adds the guids with an empty value but leaves an account that already has a non-empty value as
// it is. The result holds a map even when none was passed in and guids is empty.
models::VisibilityScopeDetail addAccounts(models::VisibilityScopeDetail accounts, const std::vector<std::string>& guids) {
  if (!accounts) accounts.emplace();
  for (const auto& guid : guids) {
    auto it = accounts->find(guid);
    if (it == accounts->end() || it->second.empty()) (*accounts)[guid] = "";
  }
  return accounts;
}

errs::Result<models::VisibilityScopeDetail> removeAccounts(models::VisibilityScopeDetail accounts,
                                                           const std::vector<std::string>& guids) {
  for (const auto& guid : guids) {
    // Tested inside the loop, so an absent map is an error just when there is something to remove.
    // A guid that is not in the map is ignored, and removing the last one leaves an empty map, not
    // an absent one.
    if (!accounts) return errs::Fail(errors::ErrListAlreadyEmpty());
    accounts->erase(guid);
  }
  return accounts;
}

bool validEmail(std::string_view email) {
  // Compiled once, on the first call, as building the pattern costs far more than matching. Were
  // it not to compile, the ok() test below would refuse each address.
  static const RE2 pattern(
      R"(^(((([a-zA-Z]|\d|[!#\$%&'\*\+\-\/=\?\^_`{\|}~]|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])+(\.([a-zA-Z]|\d|[!#\$%&'\*\+\-\/=\?\^_`{\|}~]|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])+)*)|((\x22)((((\x20|\x09)*(\x0d\x0a))?(\x20|\x09)+)?(([\x01-\x08\x0b\x0c\x0e-\x1f\x7f]|\x21|[\x23-\x5b]|[\x5d-\x7e]|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])|(\([\x01-\x09\x0b\x0c\x0d-\x7f]|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}]))))*(((\x20|\x09)*(\x0d\x0a))?(\x20|\x09)+)?(\x22)))@((([a-zA-Z]|\d|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])|(([a-zA-Z]|\d|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])([a-zA-Z]|\d|-|\.|_|~|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])*([a-zA-Z]|\d|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])))\.)+(([a-zA-Z]|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])|(([a-zA-Z]|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])([a-zA-Z]|\d|-|_|~|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])*([a-zA-Z]|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])))\.?$)");
  return pattern.ok() && RE2::FullMatch(email, pattern);
}

// Collects the entries of one kind from the whole tree into a flat list. Children are searched
// before their parent is tested, so a match deeper down comes ahead of a matching ancestor. acc is
// moved through the recursion rather than copied at each level.
std::vector<models::Entry> getKind(std::vector<models::Entry> acc, const std::vector<models::Entry>& entries,
                                   const std::string& kind) {
  for (const auto& entry : entries) {
    if (!entry.ChildList().empty()) acc = getKind(std::move(acc), *entry.Children, kind);
    if (entry.Kind == kind) {
      models::Entry copy = entry;
      // The copy gets an empty child list, so a printed match does not bring its subtree along;
      // matches within that subtree were already added on their own.
      copy.Children.emplace();
      acc.push_back(std::move(copy));
    }
  }
  return acc;
}

}  // namespace catalog::commands
