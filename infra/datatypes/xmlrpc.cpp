// XML-RPC method calls and responses over pugixml.
#include "infra/datatypes/xmlrpc.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "common/encoding/encoding.hpp"
#include "infra/datatypes/json.hpp"
#include "infra/datatypes/readers.hpp"

namespace datatypes {

namespace {

// Writes XML-RPC calls from Values, reads responses into tokens, and masks secrets in XML text.
// Encoding goes from EncodeMethodCall into the recursive writeValue. Decoding goes from
// ReadMethodResponse through responseBody and onlyChild to TokenWriter, whose tokens point into
// the parsed document, so MethodReply holds both together; DecodeMethodResponse copies the result
// out into Values. MaskXmlRpcMembers works on the parsed tree and falls back to scanning the text
// when it does not parse.
std::string shortestDouble(double d) {
  // Fixed notation writes out all zeros: the largest double takes 309 digits and the smallest 326
  // characters, so both fit.
  char buf[512];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  if (ec != std::errc()) return std::to_string(d);
  return std::string(buf, end);
}

std::string iso8601(const Time& t) {
  // With the offset cleared, String prints the same instant in UTC: 09:05:03-06:00 is written as
  // 15:05:03, and the result carries no zone mark.
  Time utc = t;
  utc.Offset = 0;
  std::string rfc = utc.String();  // 2018-03-07T09:05:03Z
  return rfc.substr(0, 4) + rfc.substr(5, 2) + rfc.substr(8, 2) + "T" + rfc.substr(11, 8);
}

// Tells which members a record leaves out. A missing list has kind Null and so goes too, while
// false, zero, empty strings and empty tables stay. The test looks one level deep: a record
// holding a single null member does not count as empty.
bool emptyForRecord(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      return true;
    case Value::Kind::Array:
      return v.AsArray().empty();
    case Value::Kind::Struct:
      return v.IsRecord() && v.AsStruct().empty();
    default:
      return false;
  }
}

void typed(pugi::xml_node value, const char* type, const std::string& text) {
  value.append_child(type).append_child(pugi::node_pcdata).set_value(text.c_str());
}

void writeValue(pugi::xml_node value, const Value& v, bool mask) {
  // Comes before the switch so that a secret array or struct is replaced whole, without showing
  // its type or size.
  if (mask && v.Secret()) {
    typed(value, "string", std::string(kMasked));
    return;
  }
  constexpr auto kInt32Max = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max());
  constexpr auto kInt32Min = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min());
  switch (v.kind()) {
    case Value::Kind::Null:
      // A plain null leaves the value element empty, whereas a missing list becomes an array
      // without items.
      if (v.IsMissingList()) value.append_child("array").append_child("data");
      return;
    case Value::Kind::Bool:
      typed(value, "boolean", v.AsBool() ? "1" : "0");
      return;
    case Value::Kind::Int:
      // 2147483647 still goes out as int; 2147483648 needs i8.
      typed(value, v.AsInt() >= kInt32Min && v.AsInt() <= kInt32Max ? "int" : "i8", std::to_string(v.AsInt()));
      return;
    case Value::Kind::Uint: {
      const std::uint64_t u = v.AsUint();
      // i8 is signed, so a number above 9223372036854775807 is sent as a string rather than
      // wrapped.
      const char* type = u <= static_cast<std::uint64_t>(kInt32Max)                                  ? "i4"
                         : u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? "i8"
                                                                                                     : "string";
      typed(value, type, std::to_string(u));
      return;
    }
    case Value::Kind::Double:
      typed(value, "double", shortestDouble(v.AsDouble()));
      return;
    case Value::Kind::String:
      typed(value, "string", v.AsString());
      return;
    case Value::Kind::Time:
      typed(value, "dateTime.iso8601", iso8601(v.AsTime()));
      return;
    case Value::Kind::Bytes: {
      const Bytes& b = v.AsBytes();
      typed(value, "base64",
            encoding::Base64StdEncode(std::string_view(reinterpret_cast<const char*>(b.data()), b.size())));
      return;
    }
    case Value::Kind::Array: {
      pugi::xml_node data = value.append_child("array").append_child("data");
      for (const Value& item : v.AsArray()) writeValue(data.append_child("value"), item, mask);
      return;
    }
    case Value::Kind::Struct: {
      pugi::xml_node st = value.append_child("struct");
      for (const auto& [name, item] : v.AsStruct()) {
        // Tables skip this test, so their null entries are written with an empty value.
        if (v.IsRecord() && emptyForRecord(item)) continue;
        pugi::xml_node member = st.append_child("member");
        member.append_child("name").append_child(pugi::node_pcdata).set_value(name.c_str());
        writeValue(member.append_child("value"), item, mask);
      }
      return;
    }
  }
}

bool isXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isXmlBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isXmlBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The text of an element as a reader sees it: all its character data, comments between them aside.
std::string xmlTextOf(pugi::xml_node node) {
  // Character data split by a comment or a CDATA section forms several nodes, so they are joined:
  // "ab<!-- -->cd" reads as "abcd". Looking at the first node alone would miss such a name.
  std::string text;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  }
  return text;
}

// A member name that is a secret one, blanks around it aside.
bool namesSecretName(std::span<const std::string_view> names, std::string_view name) {
  return IsSecretMemberName(names, trimmed(name));
}

// Walks the document with a list of nodes still to visit rather than by recursion, so that any
// depth is masked. Every value beside a secret name is masked, in a member or not.
bool maskMembers(pugi::xml_node root, std::span<const std::string_view> names) {
  // Stays false when nothing was replaced, which lets the caller hand back the text exactly as it
  // came.
  bool masked = false;
  std::vector<pugi::xml_node> pending{root};
  while (!pending.empty()) {
    const pugi::xml_node node = pending.back();
    pending.pop_back();
    const auto nameNodes = node.children("name");
    // Looks at all name children before touching a value, so a value standing ahead of its name is
    // masked as well.
    const bool secret = std::any_of(nameNodes.begin(), nameNodes.end(),
                                    [&](pugi::xml_node name) { return namesSecretName(names, xmlTextOf(name)); });
    for (pugi::xml_node child : node.children()) {
      // Only the child's own content is changed, so the loop over its siblings stays valid. The
      // child is not pushed, since nothing of its old content is left to visit.
      if (secret && std::string_view(child.name()) == "value") {
        while (child.first_child()) child.remove_child(child.first_child());
        typed(child, "string", std::string(kMasked));
        masked = true;
        continue;
      }
      pending.push_back(child);
    }
  }
  return masked;
}

// The start of the next tag `<tag` (followed by ">", "/" or a blank) at or after `pos`, or npos. What character
// data and comments hold is no tag: one that does not close holds the rest of the text.
std::size_t findTag(std::string_view s, std::string_view tag, std::size_t pos) {
  constexpr std::pair<std::string_view, std::string_view> kSkipped[] = {{"<![CDATA[", "]]>"}, {"<!--", "-->"}};
  for (std::size_t at = s.find('<', pos); at != std::string_view::npos; at = s.find('<', pos)) {
    // Puts the next search just past this "<". A skipped section moves pos further, and the test
    // after the inner loop recognises one by that.
    pos = at + 1;
    for (const auto& [open, close] : kSkipped) {
      if (!s.substr(at).starts_with(open)) continue;
      // Searching after the opening mark keeps the two from overlapping: "<!-->" opens a comment
      // but does not close it.
      const std::size_t end = s.find(close, at + open.size());
      if (end == std::string_view::npos) return std::string_view::npos;
      pos = end + close.size();
    }
    if (pos != at + 1 || !s.substr(at).starts_with(tag)) continue;
    const std::size_t next = at + tag.size();
    // The following character must end the tag name, so "<name" does not match "<names>". A tag
    // cut off by the end of the text still counts.
    if (next == s.size() || s[next] == '>' || s[next] == '/' || isXmlBlank(s[next])) return at;
  }
  return std::string_view::npos;
}

// The text of a name element's content as a reader sees it (entities and character data resolved); as
// written when it does not read.
std::string nameText(std::string_view content) {
  // Without an entity or markup the text already reads as written, and the parse can be spared.
  if (content.find_first_of("&<") == std::string_view::npos) return std::string(content);
  // Wrapped in an element so that pugixml resolves it: "p&#97;ss" becomes "pass" and can be
  // compared with the secret names.
  const std::string element = "<n>" + std::string(content) + "</n>";
  pugi::xml_document doc;
  if (!doc.load_buffer(element.data(), element.size())) return std::string(content);
  return xmlTextOf(doc.child("n"));
}

// The masking of a text that does not read as XML (cut off, say): one pass; the content of the value after each
// secret name, to its closing tag or the text's end, is masked.
std::string maskBrokenMembers(std::string_view xml, std::span<const std::string_view> names) {
  std::string out;
  // Input before copied is already dealt with in out, while pos is where the next name is looked
  // for. They move separately because text is copied only when a value is masked.
  std::size_t copied = 0;
  std::size_t pos = 0;
  for (std::size_t at = findTag(xml, "<name", pos); at != std::string_view::npos; at = findTag(xml, "<name", pos)) {
    const std::size_t open = xml.find('>', at);
    if (open == std::string_view::npos) break;
    const std::size_t close = findTag(xml, "</name", open);
    if (close == std::string_view::npos) break;
    // Set before the test, so the search moves on past this name even when it is not secret.
    pos = close;
    if (!namesSecretName(names, nameText(xml.substr(open + 1, close - open - 1)))) continue;
    const std::size_t value = findTag(xml, "<value", close);
    if (value == std::string_view::npos) break;  // no value after any later name either
    const std::size_t start = xml.find('>', value);
    // The value tag itself is cut off. The output stops before it and copied is set to the end, so
    // the remainder is not appended.
    if (start == std::string_view::npos) {
      out.append(xml.substr(copied, value - copied));
      copied = xml.size();
      break;
    }
    if (xml[start - 1] == '/') continue;  // an empty value
    // The closing tag that matches, values inside counted; each search goes on from where the last one ended.
    std::size_t end = xml.size();
    // The end of the text stands as the value's end until a matching closing tag is found, so a
    // cut-off value is masked to the last character.
    std::size_t inner = findTag(xml, "<value", start + 1), closing = findTag(xml, "</value", start + 1);
    // Takes whichever tag comes first. For "<value><array><value>1</value></array></value>" the
    // inner tag raises depth to 2, the first closing tag lowers it to 1, and the second reaches 0
    // and ends the value.
    for (std::size_t depth = 1; closing != std::string_view::npos;) {
      if (inner != std::string_view::npos && inner < closing) {
        const std::size_t innerEnd = xml.find('>', inner);
        if (innerEnd == std::string_view::npos) break;
        // A self-closing value has no closing tag of its own and must not be counted.
        if (xml[innerEnd - 1] != '/') ++depth;
        inner = findTag(xml, "<value", innerEnd + 1);
      } else if (--depth == 0) {
        end = closing;
        break;
      } else {
        closing = findTag(xml, "</value", closing + 1);
      }
    }
    // Copies up to and including the ">" of the value tag; the closing tag follows with the next
    // piece copied.
    out.append(xml.substr(copied, start + 1 - copied));
    out += "<string>";
    out += kMasked;
    out += "</string>";
    copied = end;
    pos = end;
  }
  // Masking or cutting moves copied past 0, so 0 means that nothing was changed.
  if (copied == 0) return std::string(xml);
  out.append(xml.substr(copied));
  return out;
}

errs::Error invalid(std::string_view what) { return errs::New("xmlrpc: " + std::string(what)); }

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}


errs::Result<std::int64_t> readInt(const char* text) {
  const std::string_view digits = trimmed(text);
  std::int64_t i = 0;
  // Reading must use up the whole trimmed text: "12abc" is refused, and so is a number beyond 64
  // bits.
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
    return std::unexpected(invalid("invalid integer value \"" + std::string(digits) + "\""));
  }
  return i;
}

errs::Result<bool> readBool(const char* text) {
  const std::string_view b = trimmed(text);
  if (b == "1" || b == "true") return true;
  if (b == "0" || b == "false") return false;
  return std::unexpected(invalid("invalid boolean value \"" + std::string(b) + "\""));
}

errs::Result<double> readDouble(const char* text) {
  const std::string_view digits = trimmed(text);
  double d = 0;
  // Takes exponents such as 1e3; a number outside the range of double is an error here, not an
  // infinity or zero.
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
    return std::unexpected(invalid("invalid double value \"" + std::string(digits) + "\""));
  }
  return d;
}

/// 20180307T09:05:03, 2018-03-07T09:05:03, optionally followed by "Z" or an offset.
errs::Result<Time> readDateTime(std::string_view raw) {
  const std::string_view text = trimmed(raw);
  std::string t(text);
  // In the compact form the "T" is at index 8, where the dashed form has a digit.
  // 20180307T09:05:03 becomes 2018-03-07T09:05:03, and a zone after it is carried along.
  if (t.size() >= 17 && t[8] == 'T' && allDigits(t.substr(0, 8))) {
    t = t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2) + t.substr(8);
  }
  // Nineteen characters are a date and time without a zone, which is taken as UTC.
  if (t.size() == 19) t += "Z";
  auto parsed = Time::Parse(t);
  if (!parsed) return std::unexpected(invalid("invalid dateTime.iso8601 value \"" + std::string(text) + "\""));
  return parsed;
}

errs::Result<Bytes> readBase64(std::string_view text) {
  std::string compact;
  for (char c : text) {
    // Blanks are dropped wherever they stand, so base64 wrapped over several lines reads too.
    if (!isXmlBlank(c)) compact += c;
  }
  auto decoded = encoding::Base64StdDecode(compact);
  if (!decoded) return std::unexpected(decoded.error());
  return Bytes(decoded->begin(), decoded->end());
}

bool named(const pugi::xml_node& node, std::string_view name) {
  const char* n = node.name();
  // Comparing the first character first settles most mismatches cheaply. The name passed must not
  // be empty. Text nodes have an empty name in pugixml, so they match nothing.
  return n[0] == name[0] && n == name;
}

/// Reads the value under a <value> element (null: an empty string) into tokens, in document order,
/// as a Value would hold it: the first bad value's error. Arrays and structs nested deeper than
/// kMaxDepth are refused.
class TokenWriter {
 public:
  explicit TokenWriter(std::vector<detail::Token>& out) : out_(out) {}

  errs::Result<> Value(pugi::xml_node value) {
    pugi::xml_node typed;
    // The first element decides the type; blanks and comments before it are passed over.
    for (pugi::xml_node n = value.first_child(); n; n = n.next_sibling()) {
      if (n.type() == pugi::node_element) {
        typed = n;
        break;
      }
    }
    // A value without a type element is a string, and an empty one is the empty string.
    if (!typed) return text(Kind::String, value.text().get());
    const char* type = typed.name();
    // The first letter narrows the names to compare. A name that matches none leaves the switch
    // and ends in the unsupported type error.
    switch (type[0]) {
      case 's':
        if (named(typed, "string")) return text(Kind::String, typed.text().get());
        if (named(typed, "struct")) return nested(typed, &TokenWriter::members);
        break;
      case 'i':
        if (named(typed, "int") || named(typed, "i4") || named(typed, "i8")) return integer(typed);
        break;
      case 'e':
        if (named(typed, "ex:i8")) return integer(typed);
        // The comma operator pushes the token first and then returns success.
        if (named(typed, "ex:nil")) return push(Kind::Null), ok();
        break;
      case 'b':
        if (named(typed, "boolean")) {
          auto b = readBool(typed.text().get());
          if (!b) return std::unexpected(b.error());
          return push(Kind::Bool).b = *b, ok();
        }
        if (named(typed, "base64")) {
          const char* raw = typed.text().get();
          // Decoded here only to report bad data while reading. The token keeps the raw text,
          // which Source::AsBytes decodes again on demand; times are handled the same way.
          if (auto b = readBase64(raw); !b) return std::unexpected(b.error());
          return text(Kind::Bytes, raw);
        }
        break;
      case 'd':
        if (named(typed, "double")) {
          auto d = readDouble(typed.text().get());
          if (!d) return std::unexpected(d.error());
          return push(Kind::Double).d = *d, ok();
        }
        if (named(typed, "dateTime.iso8601")) {
          const char* raw = typed.text().get();
          if (auto t = readDateTime(raw); !t) return std::unexpected(t.error());
          return text(Kind::Time, raw);
        }
        break;
      case 'n':
        if (named(typed, "nil")) return push(Kind::Null), ok();
        break;
      case 'a':
        if (named(typed, "array")) return nested(typed, &TokenWriter::items);
        break;
      default:
        break;
    }
    return std::unexpected(invalid("unsupported value type " + std::string(type)));
  }

 private:
  using Kind = datatypes::Value::Kind;

  static errs::Result<> ok() { return {}; }

  // The reference returned is good until the next push, which may move the tokens.
  detail::Token& push(Kind kind) {
    detail::Token& t = out_.emplace_back();
    t.kind = kind;
    t.u = 0;
    return t;
  }

  errs::Result<> text(Kind kind, const char* s) {
    detail::Token& t = push(kind);
    // Only the pointer is stored, so the parsed document must outlive the tokens.
    t.s = s;
    t.size = static_cast<std::uint32_t>(std::strlen(s));
    return {};
  }

  errs::Result<> integer(pugi::xml_node typed) {
    auto i = readInt(typed.text().get());
    if (!i) return std::unexpected(i.error());
    push(Kind::Int).i = *i;
    return {};
  }

  // An array or struct one level below the current one.
  errs::Result<> nested(pugi::xml_node typed, errs::Result<> (TokenWriter::*read)(pugi::xml_node)) {
    // Bounds the recursion here, and with it that of a later ToValue over the same tokens.
    if (depth_ >= detail::kMaxDepth) return std::unexpected(invalid("invalid response: exceeded max depth"));
    ++depth_;
    errs::Result<> done = (this->*read)(typed);
    // Runs after a failed read too, so the count stays balanced.
    --depth_;
    return done;
  }

  errs::Result<> items(pugi::xml_node array) {
    // An index, because reading the items may reallocate the tokens. The array's token goes in
    // ahead of its items, and close fills in its count and span afterwards.
    const std::size_t at = out_.size();
    push(Kind::Array);
    std::uint32_t count = 0;
    // Without a data element the child is a null node and the loop does not run, which gives an
    // empty array.
    for (pugi::xml_node item = array.child("data").first_child(); item; item = item.next_sibling()) {
      if (!named(item, "value")) continue;
      if (auto read = Value(item); !read) return read;
      ++count;
    }
    return close(at, count);
  }

  errs::Result<> members(pugi::xml_node st) {
    const std::size_t at = out_.size();
    push(Kind::Struct);
    std::uint32_t count = 0;
    for (pugi::xml_node member = st.first_child(); member; member = member.next_sibling()) {
      if (!named(member, "member")) continue;
      pugi::xml_node name, value;
      // The first name and the first value count, in either order; the search ends once both are
      // found.
      for (pugi::xml_node part = member.first_child(); part && !(name && value); part = part.next_sibling()) {
        if (!name && named(part, "name")) name = part;
        if (!value && named(part, "value")) value = part;
      }
      if (!value) return std::unexpected(invalid("invalid response: <member> without <value>"));
      // The name token goes ahead of the value's whatever their order in the XML, as Entries
      // expects. A missing name reads as empty text.
      text(Kind::String, name.text().get());
      if (auto read = Value(value); !read) return read;
      ++count;
    }
    return close(at, count);
  }

  errs::Result<> close(std::size_t at, std::uint32_t count) {
    detail::Token& t = out_[at];
    t.size = count;
    // Covers the container's own token as well. For a struct with member a = [1,2] the tokens are
    // struct, a, array, 1, 2: the array has size 2 and span 3, the struct size 1 and span 5.
    t.span = static_cast<std::uint32_t>(out_.size() - at);
    return {};
  }

  std::vector<detail::Token>& out_;
  std::size_t depth_ = 0;  // arrays and structs open around the value being read
};

/// The one element below `parent`, which must be named `name`: no other element beside it.
errs::Result<pugi::xml_node> onlyChild(pugi::xml_node parent, std::string_view name) {
  pugi::xml_node found;
  for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    // Refuses a second element whatever its name, and a first one with the wrong name.
    if (found || !named(n, name)) {
      return std::unexpected(invalid("invalid response: unexpected element <" + std::string(n.name()) + "> in <" +
                                     parent.name() + ">"));
    }
    found = n;
  }
  if (!found) {
    return std::unexpected(invalid("invalid response: <" + std::string(parent.name()) + "> without <" +
                                   std::string(name) + ">"));
  }
  return found;
}

/// What the document's one methodResponse element holds: its params or its fault, alone.
errs::Result<pugi::xml_node> responseBody(const pugi::xml_document& doc) {
  pugi::xml_node response;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    if (response) {
      return std::unexpected(
          invalid("invalid response: unexpected element <" + std::string(n.name()) + "> after <methodResponse>"));
    }
    if (!named(n, "methodResponse")) return std::unexpected(invalid("invalid response: no methodResponse element"));
    response = n;
  }
  if (!response) return std::unexpected(invalid("invalid response: no methodResponse element"));
  pugi::xml_node body;
  for (pugi::xml_node n = response.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    // Params and fault exclude each other; the caller tells them apart by the element's name.
    if (body || !(named(n, "params") || named(n, "fault"))) {
      return std::unexpected(
          invalid("invalid response: unexpected element <" + std::string(n.name()) + "> in <methodResponse>"));
    }
    body = n;
  }
  if (!body) return std::unexpected(invalid("invalid response: <methodResponse> without <params> or <fault>"));
  return body;
}

}  // namespace

std::string MaskXmlRpcMembers(std::string_view xml, std::span<const std::string_view> names) {
  if (names.empty()) return std::string(xml);
  pugi::xml_document doc;
  // load_buffer parses a copy, so xml is still intact for the scan of the text.
  if (!doc.load_buffer(xml.data(), xml.size())) return maskBrokenMembers(xml, names);
  // Returning the input spares it the changes in layout that saving the tree could bring.
  if (!maskMembers(doc, names)) return std::string(xml);
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw);
  return out.str();
}

std::string EncodeMethodCall(std::string_view method, const std::vector<Value>& params, bool maskSecrets) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node call = doc.append_child("methodCall");
  // The view need not end in a null character, so it is copied into a string first.
  call.append_child("methodName").append_child(pugi::node_pcdata).set_value(std::string(method).c_str());
  pugi::xml_node list = call.append_child("params");
  // Parameters are matched by position, so their order must be kept.
  for (const Value& p : params) writeValue(list.append_child("param").append_child("value"), p, maskSecrets);
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// Held through a pointer, so that moving a reply leaves the document, and the text the tokens
// point to, where they are.
struct MethodReply::Data {
  pugi::xml_document doc;
  std::vector<detail::Token> tokens;  // the value, when the response has one
};

// Defined here, where Data is complete, as destroying it through its owning pointer requires.
MethodReply::MethodReply() = default;
MethodReply::MethodReply(MethodReply&&) noexcept = default;
MethodReply& MethodReply::operator=(MethodReply&&) noexcept = default;
MethodReply::~MethodReply() = default;

Source MethodReply::Result() const {
  if (!data_ || data_->tokens.empty()) {
    // Serves a reply that is default-made, moved from or a fault. It is static because the Source
    // returned keeps a pointer to it.
    static const Value kNull;
    return Source(kNull);
  }
  return Source(data_->tokens.data());
}

errs::Result<MethodReply> ReadMethodResponse(std::string_view xml) {
  MethodReply out;
  out.data_ = std::make_unique<MethodReply::Data>();
  pugi::xml_document& doc = out.data_->doc;
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) return std::unexpected(invalid(std::string("invalid response: ") + parsed.description()));
  auto body = responseBody(doc);
  if (!body) return std::unexpected(body.error());
  std::vector<detail::Token>& tokens = out.data_->tokens;
  if (named(*body, "fault")) {
    auto value = onlyChild(*body, "value");
    if (!value) return std::unexpected(value.error());
    if (auto read = TokenWriter(tokens).Value(*value); !read) return std::unexpected(read.error());
    // Copies the fault out of the tokens, which are then cleared so that Result gives null for a
    // fault.
    const Value v = Source(tokens.data()).ToValue();
    tokens.clear();
    datatypes::Fault f;
    // The code is taken in whatever kind it arrives, the text only if it is a string; a member
    // that is absent leaves its default.
    if (const Value* code = v.Find("faultCode")) f.Code = *code;
    if (const Value* text = v.Find("faultString"); text != nullptr && text->kind() == Value::Kind::String) {
      f.String = text->AsString();
    }
    out.Fault = std::move(f);
    return out;
  }
  // Exactly one param is accepted; a response with none or with several is an error.
  auto param = onlyChild(*body, "param");
  if (!param) return std::unexpected(param.error());
  auto value = onlyChild(*param, "value");
  if (!value) return std::unexpected(value.error());
  // An estimate to save reallocations, not a limit: 4800 bytes of XML reserve room for 108 tokens.
  tokens.reserve(xml.size() / 48 + 8);
  if (auto read = TokenWriter(tokens).Value(*value); !read) return std::unexpected(read.error());
  return out;
}

errs::Result<MethodResponse> DecodeMethodResponse(std::string_view xml) {
  auto reply = ReadMethodResponse(xml);
  if (!reply) return std::unexpected(reply.error());
  MethodResponse out;
  out.Fault = std::move(reply->Fault);
  // ToValue copies everything out, because the reply and its document end with this function.
  if (!out.Fault) out.Result = reply->Result().ToValue();
  return out;
}

namespace detail {

// Text that does not parse gives a default Time. Tokens made by TokenWriter were checked when
// read, so the fallback does not arise for them.
Time xmlTime(std::string_view text) { return readDateTime(text).value_or(Time()); }
Bytes xmlBytes(std::string_view text) { return readBase64(text).value_or(Bytes()); }

}  // namespace detail

}  // namespace datatypes
