// Zone-file reading over ldns's one-record reader, from memory.
#include "plugins/dravine/commands/dns/zonefile.hpp"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/text_stream.hpp"
#include "common/text/strconv.hpp"
#include "common/text/strings.hpp"
#include "plugins/dravine/commands/dns/ldns_api.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::dns {
namespace {

// The bound ldns functions; parseFileContent binds them before anything here runs.
const LdnsApi& boundLdns() { return **Ldns(); }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
struct RdfFree {
  void operator()(ldns_rdf* r) const { boundLdns().rdf_deep_free(r); }
};
struct RrFree {
  void operator()(ldns_rr* r) const { boundLdns().rr_free(r); }
};
struct CharFree {
  void operator()(char* p) const { std::free(p); }
};
using Rdf = std::unique_ptr<ldns_rdf, RdfFree>;
using Rr = std::unique_ptr<ldns_rr, RrFree>;
using CString = std::unique_ptr<char, CharFree>;

std::string Owned(char* text) {
  const CString hold(text);
  return text == nullptr ? std::string() : std::string(text);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return IsBlank(c) || c == '\n' || c == '\r'; }

/// The position of the first line break in [from, end), or end. Comment lines may run to the size limit
/// of the file, so they are skipped by one search rather than a character at a time.
std::size_t LineBreak(std::string_view text, std::size_t from, std::size_t end) {
  if (from >= end) return end;
  const std::size_t at = text.substr(0, end).find('\n', from);
  return at == std::string_view::npos ? end : at;
}

/// One field of an entry as written: its text (quotes and escapes kept) and where it begins.
struct Field {
  std::string text;
  std::size_t offset = 0;  // in the whole text
};

/// The fields of the entry that starts at `begin`: blanks, line breaks and parentheses separate,
/// ";" comments to the end of its line, "..." and backslash escapes hold together.
std::vector<Field> Fields(std::string_view text, std::size_t begin, std::size_t end) {
  std::vector<Field> fields;
  std::size_t i = begin;
  while (i < end) {
    const char c = text[i];
    if (IsSpace(c) || c == '(' || c == ')') {
      ++i;
      continue;
    }
    if (c == ';') {
      i = LineBreak(text, i, end);
      continue;
    }
    Field field;
    field.offset = i;
    if (c == '"') {
      ++i;
      while (i < end && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      i = std::min(i + 1, end);
    } else {
      while (i < end && !IsSpace(text[i]) && text[i] != '(' && text[i] != ')' && text[i] != ';' && text[i] != '"') {
        i += text[i] == '\\' ? 2 : 1;
      }
      i = std::min(i, end);
    }
    field.text = std::string(text.substr(field.offset, i - field.offset));
    fields.push_back(std::move(field));
  }
  return fields;
}

/// A TTL as written: decimal digits, or groups of digits each with a unit (s, m, h, d, w in either
/// case; a last group may go without). Its value in seconds must fit in 32 bits unsigned.
std::optional<std::uint32_t> TtlValue(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::uint64_t total = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    std::uint64_t group = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      group = group * 10 + static_cast<std::uint64_t>(s[i] - '0');
      if (group > UINT32_MAX) return std::nullopt;
    }
    std::uint64_t unit = 1;
    if (i < s.size()) {
      switch (s[i] | 0x20) {
        case 's': unit = 1; break;
        case 'm': unit = 60; break;
        case 'h': unit = 3600; break;
        case 'd': unit = 86400; break;
        case 'w': unit = 604800; break;
        default: return std::nullopt;
      }
      ++i;
    }
    total += group * unit;
    if (total > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(total);
}

bool ReadsAsTtl(const std::string& s) { return TtlValue(s).has_value(); }

/// A field that is written as a number (a digit or a sign first).
bool LooksNumeric(const std::string& s) {
  return !s.empty() && ((s.front() >= '0' && s.front() <= '9') || s.front() == '-' || s.front() == '+');
}

/// Types are 16 bits, but ldns reads "TYPE<n>" as any number n, as which its type functions give it: their
/// result is taken as a number before it is held as a type.
constexpr std::uint32_t kLastType = 0xFFFF;

bool ReadsAsClass(const std::string& s) { return boundLdns().get_rr_class_by_name(s.c_str()) != 0; }

bool ReadsAsDname(const std::string& s) {
  if (s == "@") return true;
  const Rdf rdf(boundLdns().dname_new_frm_str(s.c_str()));
  return rdf != nullptr;
}

/// A certificate type that is a number of 0 in 16 bits ("0", "65536"). ldns refuses it, but only after reading
/// it into a field whose two bytes it then never frees, so no such text is handed to ldns to read.
bool ZeroCertType(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && static_cast<std::uint16_t>(value) == 0;
}

bool ReadsAsRdata(ldns_rdf_type type, std::string s) {
  if (type == LDNS_RDF_TYPE_DNAME) return ReadsAsDname(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  if (type == LDNS_RDF_TYPE_CERT_ALG && ZeroCertType(s.c_str())) return false;
  const Rdf rdf(boundLdns().rdf_new_frm_str(type, s.c_str()));
  return rdf != nullptr;
}

/// Text read into an ldns buffer, made and freed as the record reader makes its own.
class Buffer {
 public:
  explicit Buffer(std::string_view text) : buffer_(static_cast<ldns_buffer*>(std::malloc(sizeof(ldns_buffer)))) {
    if (buffer_ != nullptr) boundLdns().buffer_new_frm_data(buffer_, text.data(), text.size());
  }
  ~Buffer() {
    if (buffer_ != nullptr) boundLdns().buffer_free(buffer_);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ldns_buffer* get() const { return buffer_; }

 private:
  ldns_buffer* buffer_;
};

/// The next token of `buffer` as the record reader takes it (at most `limit` - 1 bytes), nullopt where the
/// reader finds none.
std::optional<std::string> Token(ldns_buffer* buffer, const char* delimiters, std::size_t limit) {
  std::string token(limit + 1, '\0');
  if (boundLdns().bget_token(buffer, token.data(), delimiters, limit) == -1) return std::nullopt;
  token.resize(std::strlen(token.c_str()));
  return token;
}

/// For an entry line as the reader joins it: the line with its data replaced by "x" when it is a CERT
/// record whose certificate type is a ZeroCertType, else nullopt. The record reader's own steps and limits
/// are taken up to that type; "x" is refused at the same step with the same status, nothing read into a field.
std::optional<std::string> ZeroCertRecord(const char* line) {
  constexpr std::size_t kTtlLength = 21, kWordLength = 16;  // the reader's own limits for a TTL, class and type
  const std::string_view text(line);
  const auto directive = [&](std::string_view word) {
    return text.starts_with(word) && std::isspace(static_cast<unsigned char>(line[word.size()])) != 0;
  };
  if (directive("$ORIGIN") || directive("$TTL") || text.starts_with("$INCLUDE")) return std::nullopt;
  const Buffer record(text);
  if (record.get() == nullptr) return std::nullopt;
  ldns_buffer* const rr = record.get();
  const auto owner = Token(rr, "\t\n ", LDNS_MAX_DOMAINLEN);
  if (!owner) return std::nullopt;
  auto type = Token(rr, "\t\n ", kTtlLength);
  if (!type) return std::nullopt;
  if (type->empty() || std::isdigit(static_cast<unsigned char>(type->front())) != 0) {
    type = Token(rr, "\t\n ", kWordLength);  // after a TTL: a class or the type
    if (!type) return std::nullopt;
  }
  if (boundLdns().get_rr_class_by_name(type->c_str()) != 0) {
    type = Token(rr, "\t\n ", kWordLength);
    if (!type) return std::nullopt;
  }
  if (static_cast<std::uint32_t>(boundLdns().get_rr_type_by_name(type->c_str())) != LDNS_RR_TYPE_CERT) {
    return std::nullopt;
  }
  const std::size_t dataAt = ldns_buffer_position(rr);
  std::string data(LDNS_MAX_PACKETLEN + 1, '\0');
  (void)boundLdns().bget_token(rr, data.data(), "\0", LDNS_MAX_PACKETLEN);  // the rest, as the reader takes it
  const Buffer fields(std::string_view(data.c_str()));
  if (fields.get() == nullptr) return std::nullopt;
  while (ldns_buffer_remaining(fields.get()) > 0 && std::strchr(LDNS_PARSE_NO_NL, *ldns_buffer_current(fields.get()))) {
    ldns_buffer_skip(fields.get(), 1);
  }
  const auto certType = Token(fields.get(), "\n\t ", LDNS_MAX_RDFLEN);
  if (!certType || certType->empty() || !ZeroCertType(certType->c_str())) return std::nullopt;
  return std::string(text.substr(0, dataAt)) + "x";
}

/// For an entry line as the reader joins it whose owner begins with "@" but is no lone "@" ("@www", "@.sub"):
/// the line with that "@" escaped, else nullopt. The reader takes every owner that begins with "@" for the
/// origin; only a lone "@" is, and any other such owner is a name.
std::optional<std::string> AtNamedOwner(std::string_view line) {
  if (!line.starts_with('@')) return std::nullopt;
  if (line.size() == 1 || std::string_view(" \t\n").find(line[1]) != std::string_view::npos) return std::nullopt;
  return "\\" + std::string(line);
}

/// Reads the entry the record reader takes next from `file` as that reader would read it. For the entry of
/// an AtNamedOwner or a ZeroCertRecord, the replacement line, with the stream and `line` past the entry as
/// the reader leaves them; for any other, nullopt, the stream and `line` as they were.
std::optional<std::string> ReplacedEntry(std::FILE* file, int* line) {
  const long at = std::ftell(file);
  const int lineBefore = *line;
  char* read = nullptr;
  std::size_t limit = 0;
  const ldns_status status = boundLdns().fget_token_l_st(file, &read, &limit, false, LDNS_PARSE_SKIP_SPACE, line);
  const CString hold(read);
  std::optional<std::string> replaced;
  if (status == LDNS_STATUS_OK && read != nullptr) {
    std::optional<std::string> named = AtNamedOwner(read);
    replaced = ZeroCertRecord(named ? named->c_str() : read);
    if (!replaced) replaced = std::move(named);
  }
  if (!replaced) {
    std::clearerr(file);
    std::fseek(file, at, SEEK_SET);
    *line = lineBefore;
  }
  return replaced;
}

/// The first field of the entry that does not read on its own in its place; else the first field.
const Field* Culprit(const std::vector<Field>& fields, bool ownerWritten) {
  if (fields.empty()) return nullptr;
  const std::string& first = fields.front().text;
  if (first == "$INCLUDE") return &fields.front();
  if (!first.empty() && first.front() == '$') return fields.size() > 1 ? &fields[1] : &fields.front();
  std::size_t i = 0;
  if (ownerWritten) {
    if (!ReadsAsDname(first)) return &fields.front();
    i = 1;
  }
  while (i < fields.size() && (ReadsAsTtl(fields[i].text) || ReadsAsClass(fields[i].text))) ++i;
  if (i == fields.size()) return &fields.front();
  const auto type = static_cast<std::uint32_t>(boundLdns().get_rr_type_by_name(fields[i].text.c_str()));
  if (type == 0 || type > kLastType) return &fields[i];
  const ldns_rr_descriptor* descriptor = boundLdns().rr_descript(static_cast<std::uint16_t>(type));
  for (std::size_t k = i + 1, n = 0; k < fields.size() && descriptor != nullptr; ++k, ++n) {
    if (n >= boundLdns().rr_descriptor_maximum(descriptor)) return &fields[k];
    if (!ReadsAsRdata(boundLdns().rr_descriptor_field_type(descriptor, n), fields[k].text)) return &fields[k];
  }
  return &fields.front();
}

/// The TTL of the entry (the argument of "$TTL", or a number among the fields before the type of a
/// record) that is negative, malformed or beyond 32 bits; nullptr when there is none.
const Field* BadTtl(const std::vector<Field>& fields, bool ownerWritten) {
  if (fields.empty()) return nullptr;
  const std::string& first = fields.front().text;
  if (first == "$TTL") return fields.size() > 1 && !ReadsAsTtl(fields[1].text) ? &fields[1] : nullptr;
  if (!first.empty() && first.front() == '$') return nullptr;
  for (std::size_t i = ownerWritten ? 1 : 0; i < fields.size(); ++i) {
    const std::string& field = fields[i].text;
    if (ReadsAsClass(field)) continue;
    if (!LooksNumeric(field)) return nullptr;  // the type
    if (!ReadsAsTtl(field)) return &fields[i];
  }
  return nullptr;
}

/// A parenthesis of [begin, end) that does not pair, outside quotes and comments: the first ")" that closes
/// no "(", else the first "(" that no ")" closes; npos when all pair.
std::size_t UnpairedParenthesis(std::string_view text, std::size_t begin, std::size_t end) {
  std::vector<std::size_t> open;
  for (std::size_t i = begin; i < end; ++i) {
    const char c = text[i];
    if (c == '\\') {
      ++i;
    } else if (c == '"') {
      for (++i; i < end && text[i] != '"'; ++i) i += text[i] == '\\' ? 1 : 0;
    } else if (c == ';') {
      i = LineBreak(text, i, end);
    } else if (c == '(') {
      open.push_back(i);
    } else if (c == ')') {
      if (open.empty()) return i;
      open.pop_back();
    }
  }
  return open.empty() ? std::string_view::npos : open.front();
}

/// Where the entry read from [begin, end) starts: past the blank and comment lines before it.
std::size_t EntryStart(std::string_view text, std::size_t begin, std::size_t end) {
  std::size_t line = begin;
  while (line < end) {
    std::size_t i = line;
    while (i < end && IsBlank(text[i])) ++i;
    if (i < end && text[i] != '\n' && text[i] != ';' && text[i] != '\r') return line;
    i = LineBreak(text, i, end);
    if (i >= end) return end;
    line = i + 1;
  }
  return std::min(line, end);
}

/// The number of the line that holds the offset.
std::size_t LineOf(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n' ? 1 : 0;
  return line;
}

/// "dns: <reason>: "<token>" at line: <line>:<column>", the column of `at` in its own line.
errs::Error ErrorAt(std::string_view reason, std::string_view text, std::size_t line, std::size_t at,
                    std::string_view token) {
  std::size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
  lineStart = (lineStart == std::string_view::npos || at == 0) ? 0 : lineStart + 1;
  std::string message = "dns: ";
  message += reason;
  message += ": ";
  text::AppendQuote(message, token, true);
  message += " at line: " + std::to_string(line) + ":" + std::to_string(at - lineStart + 1);
  return errs::New(std::move(message));
}

bool OwnerWritten(std::string_view text, std::size_t entry, std::size_t end) {
  return entry < end && !IsSpace(text[entry]);
}

/// The error of the entry at [entry, end), on the line where the entry starts, at the first field
/// that does not read in its place.
errs::Error ParseError(std::string_view reason, std::string_view text, std::size_t entry, std::size_t end) {
  const std::vector<Field> fields = Fields(text, entry, end);
  const Field* culprit = Culprit(fields, OwnerWritten(text, entry, end));
  const std::size_t at = culprit != nullptr ? culprit->offset : entry;
  return ErrorAt(reason, text, LineOf(text, entry), at,
                 culprit != nullptr ? std::string_view(culprit->text) : std::string_view());
}

/// The entry's own faults that the reader lets pass: a ")" that closes no "(" (the reader ends the entry
/// there and reads on), a "(" still open at the end of the text (the entry would hold the rest of the file)
/// and a TTL that is negative, malformed or beyond 32 bits.
std::optional<errs::Error> EntryFault(std::string_view text, std::size_t entry, std::size_t end, bool atEnd) {
  const std::size_t paren = UnpairedParenthesis(text, entry, end);
  if (paren != std::string_view::npos && text[paren] == ')') {
    return ErrorAt("unmatched parenthesis", text, LineOf(text, paren), paren, ")");
  }
  if (paren != std::string_view::npos && atEnd) return ErrorAt("unclosed parenthesis", text, LineOf(text, paren), paren, "(");
  const std::vector<Field> fields = Fields(text, entry, end);
  if (const Field* ttl = BadTtl(fields, OwnerWritten(text, entry, end))) {
    return ErrorAt(boundLdns().get_errorstr_by_id(LDNS_STATUS_SYNTAX_TTL_ERR), text, LineOf(text, entry), ttl->offset,
                   ttl->text);
  }
  return std::nullopt;
}

/// A label as the reader writes it, with each "@" escaped: a host that holds one is then no "@" of the apex
/// and reads back as itself.
std::string LabelText(const ldns_rdf* label) {
  std::string text = Owned(boundLdns().rdf2str(label));
  if (!text.empty() && text.back() == '.') text.pop_back();
  for (std::size_t at = 0; (at = text.find('@', at)) != std::string::npos; ++at) {
    std::size_t backslashes = 0;
    while (backslashes < at && text[at - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 0) text.insert(at++, 1, '\\');
  }
  return text;
}

/// The owner relative to the zone by whole labels ("@" for the apex, a label "@" written "\@"), or nullopt
/// outside it.
std::optional<std::string> HostOf(const ldns_rdf* owner, const ldns_rdf* zone) {
  if (boundLdns().dname_compare(owner, zone) == 0) return "@";
  if (!boundLdns().dname_is_subdomain(owner, zone)) return std::nullopt;
  const int labels = boundLdns().dname_label_count(owner) - boundLdns().dname_label_count(zone);
  std::string host;
  for (int i = 0; i < labels; ++i) {
    const Rdf label(boundLdns().dname_label(owner, static_cast<std::uint8_t>(i)));
    if (label == nullptr) return std::nullopt;
    if (!host.empty()) host += '.';
    host += LabelText(label.get());
  }
  return host.empty() ? std::optional<std::string>("@") : std::optional<std::string>(host);
}

std::string_view FieldAt(std::string_view line, int index) {
  for (int i = 0; i < index; ++i) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return {};
    line.remove_prefix(tab + 1);
  }
  return line.substr(0, line.find('\t'));
}

}  // namespace

errs::Result<datatypes::Dns_Domain> parseFileContent(std::string_view content) {
  if (auto bound = Ldns(); !bound) return errs::Fail(bound.error());
  // CR LF line ends read as LF.
  std::string text;
  text.reserve(content.size());
  std::size_t copied = 0;
  for (std::size_t crlf; (crlf = content.find("\r\n", copied)) != std::string_view::npos; copied = crlf + 1) {
    text.append(content, copied, crlf - copied);
  }
  text.append(content, copied);
  if (!text.starts_with("$ORIGIN")) {
    return errs::Fail(i18n::T("Unable to parse zone from BIND file."));
  }
  // The zone name comes from the first line as written: dots go before blanks, so a line that ends
  // in a carriage return keeps its final dot.
  std::string first(content.substr(0, content.find('\n')));
  for (std::size_t at; (at = first.find("$ORIGIN")) != std::string::npos;) first.erase(at, 7);
  while (!first.empty() && first.back() == '.') first.pop_back();
  datatypes::Dns_Domain zone;
  zone.name = std::string(text::Trim(first, " \t\n\r"));
  std::vector<datatypes::Dns_Domain_ResourceRecord> records;

  const std::unique_ptr<std::FILE, FileCloser> file(
      text.empty() ? nullptr : platform::OpenTextStream(text));
  if (file == nullptr) return errs::Fail(errs::FromErrno(errno, "dns"));
  std::uint32_t defaultTtl = 3600;
  // What the reader carries from one entry to the next: the origin and the last owner.
  struct Names {
    ldns_rdf* origin = nullptr;
    ldns_rdf* previous = nullptr;
    ~Names() {
      boundLdns().rdf_deep_free(origin);
      boundLdns().rdf_deep_free(previous);
    }
  } names;
  Rdf zoneName;
  int lineCounter = 0;
  for (bool firstEntry = true;; firstEntry = false) {
    const long begin = std::ftell(file.get());
    ldns_rr* raw = nullptr;
    const std::optional<std::string> replaced = ReplacedEntry(file.get(), &lineCounter);
    const ldns_status status =
        replaced ? boundLdns().rr_new_frm_str(&raw, replaced->c_str(), defaultTtl, names.origin, &names.previous)
                 : boundLdns().rr_new_frm_fp_l(&raw, file.get(), &defaultTtl, &names.origin, &names.previous,
                                               &lineCounter);
    const Rr rr(raw);
    const long after = std::ftell(file.get());
    const auto from = static_cast<std::size_t>(begin < 0 ? 0 : begin);
    const auto to = std::max(from, std::min(text.size(), static_cast<std::size_t>(after < 0 ? 0 : after)));
    const bool atEnd = std::feof(file.get()) != 0;
    if (const auto fault = EntryFault(text, EntryStart(text, from, to), to, atEnd)) return errs::Fail(*fault);
    if (firstEntry && status == LDNS_STATUS_SYNTAX_ORIGIN && names.origin != nullptr) {
      zoneName.reset(boundLdns().rdf_clone(names.origin));
    }
    if (status == LDNS_STATUS_OK && rr != nullptr) {
      const std::size_t entry = EntryStart(text, from, to);
      if (zoneName == nullptr) {
        return errs::Fail(ParseError(boundLdns().get_errorstr_by_id(LDNS_STATUS_SYNTAX_ORIGIN), text, entry, to));
      }
      const std::optional<std::string> host = HostOf(boundLdns().rr_owner(rr.get()), zoneName.get());
      if (!host) {
        return errs::Fail(ParseError("owner name outside the zone", text, entry, to));
      }
      const auto typeNumber = static_cast<std::uint32_t>(boundLdns().rr_get_type(rr.get()));
      // Type 0 is what the reader makes of a word where the type belongs that names no type.
      if (typeNumber == 0 || typeNumber > kLastType) {
        return errs::Fail(ParseError(boundLdns().get_errorstr_by_id(LDNS_STATUS_SYNTAX_TYPE_ERR), text, entry, to));
      }
      const auto type = static_cast<ldns_rr_type>(typeNumber);
      // Data in the generic form is read as far as it goes, and in place of one field as that field's bytes
      // whatever its kind: a record of a known type has all its fields, each of its own kind.
      if (const ldns_rr_descriptor* descriptor = boundLdns().rr_descript(type);
          descriptor != nullptr && descriptor->_type == type) {
        const std::size_t count = boundLdns().rr_rd_count(rr.get());
        if (count < boundLdns().rr_descriptor_minimum(descriptor)) {
          return errs::Fail(ParseError(boundLdns().get_errorstr_by_id(LDNS_STATUS_SYNTAX_MISSING_VALUE_ERR), text, entry, to));
        }
        for (std::size_t i = 0; i < count; ++i) {
          if (boundLdns().rdf_get_type(boundLdns().rr_rdf(rr.get(), i)) != boundLdns().rr_descriptor_field_type(descriptor, i)) {
            return errs::Fail(ParseError(boundLdns().get_errorstr_by_id(LDNS_STATUS_SYNTAX_RDATA_ERR), text, entry, to));
          }
        }
      }
      std::string line = Owned(boundLdns().rr2str(rr.get()));
      while (!line.empty() && line.back() == '\n') line.pop_back();
      const std::string data(FieldAt(line, 4));
      datatypes::Dns_Domain_ResourceRecord record;
      record.host = *host;
      record.type = Owned(boundLdns().rr_type2str(type));
      record.ttl = static_cast<std::int64_t>(boundLdns().rr_ttl(rr.get()));
      bool keep = true;
      switch (type) {
        case LDNS_RR_TYPE_SOA:
          keep = false;
          break;
        case LDNS_RR_TYPE_NS:
          keep = *host != "@";
          record.data = data;
          break;
        case LDNS_RR_TYPE_MX: {
          const std::size_t blank = data.find(' ');
          const std::string preference = data.substr(0, blank);
          record.data = blank == std::string::npos ? std::string() : data.substr(blank + 1);
          record.mxPriority = std::strtoll(preference.c_str(), nullptr, 10);
          break;
        }
        case LDNS_RR_TYPE_TXT:
          record.data = std::string(text::Trim(data, "\""));
          break;
        default:
          record.data = data;
      }
      if (keep) records.push_back(std::move(record));
    } else if (status != LDNS_STATUS_SYNTAX_ORIGIN && status != LDNS_STATUS_SYNTAX_TTL &&
               status != LDNS_STATUS_SYNTAX_EMPTY) {
      const std::size_t entry = EntryStart(text, from, to);
      return errs::Fail(ParseError(boundLdns().get_errorstr_by_id(status), text, entry, to));
    }
    if (atEnd || after <= begin) break;
  }
  zone.resourceRecords = std::move(records);
  return zone;
}

}  // namespace dravine::dns
