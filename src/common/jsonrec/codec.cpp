// Writing JSON values (number forms and string escaping as Dump states), and the non-template parts of the codec.
#include "common/jsonrec/codec.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/jsonrec/utf8_numbers.hpp"

namespace jsonrec {

std::string UnmarshalText(std::string_view codec, std::string_view value, std::string_view type,
                          std::string_view record, std::string_view field) {
  std::string text = std::string(codec) + ": cannot unmarshal " + std::string(value) + " into ";
  if (!record.empty() || !field.empty()) {
    text += "field " + std::string(record) + "." + std::string(field);
  } else {
    text += "value";
  }
  return text + " of type " + std::string(type);
}

std::string UnmarshalTypeError::Error() const { return UnmarshalText("json", value_, type_, struct_, field_); }

namespace detail {

void AppendRune(std::string& out, int r) {
  auto put = [&](int v) { out.push_back(static_cast<char>(v)); };
  if (r < 0x80) {
    put(r);
  } else if (r < 0x800) {
    put(0xC0 | (r >> 6));
    put(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    put(0xE0 | (r >> 12));
    put(0x80 | ((r >> 6) & 0x3F));
    put(0x80 | (r & 0x3F));
  } else {
    put(0xF0 | (r >> 18));
    put(0x80 | ((r >> 12) & 0x3F));
    put(0x80 | ((r >> 6) & 0x3F));
    put(0x80 | (r & 0x3F));
  }
}

std::string FormatFloat(double value) {
  if (!std::isfinite(value)) return "null";
  double magnitude = std::fabs(value);
  bool exponent = magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string s(buf, res.ptr);
  std::size_t n = s.size();
  if (exponent) {
    if (n >= 4 && s[n - 4] == 'e' && s[n - 3] == '-' && s[n - 2] == '0') {
      s[n - 2] = s[n - 1];  // e-07 -> e-7
      s.pop_back();
    }
    return s;
  }
  // Fixed form from the shortest digits, filled with zeros (not the exact binary value).
  std::size_t e = s.find('e');
  int exp10 = std::stoi(s.substr(e + 1));
  std::string sign = s[0] == '-' ? "-" : "";
  std::string digits;
  for (std::size_t i = sign.size(); i < e; ++i) {
    if (s[i] != '.') digits.push_back(s[i]);
  }
  if (exp10 < 0) return sign + "0." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + digits;
  auto intLen = static_cast<std::size_t>(exp10) + 1;
  if (digits.size() <= intLen) return sign + digits + std::string(intLen - digits.size(), '0');
  return sign + digits.substr(0, intLen) + "." + digits.substr(intLen);
}

double FloatAsDouble(float value) {
  // A float32 is written by its own shortest form; keep the double nearest to that form.
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  double d = value;
  std::from_chars(buf, res.ptr, d);
  return d;
}

Json FloatValue(float value) { return FloatAsDouble(value); }

void CopyJson(const Json& from, Json& to) {
  std::vector<std::pair<const Json*, Json*>> todo{{&from, &to}};
  while (!todo.empty()) {
    auto [src, dst] = todo.back();
    todo.pop_back();
    if (src->is_object()) {
      *dst = Json::object();
      // Appended as they come (the source has no duplicate keys): no per-member key search.
      auto& members = static_cast<Json::object_t::Container&>(dst->get_ref<Json::object_t&>());
      members.reserve(src->size());  // the addresses taken below must stay valid
      for (auto it = src->begin(); it != src->end(); ++it) {
        todo.emplace_back(&it.value(), &members.emplace_back(it.key(), Json()).second);
      }
    } else if (src->is_array()) {
      *dst = Json::array();
      auto& items = dst->get_ref<Json::array_t&>();
      items.resize(src->size());
      for (std::size_t i = 0; i < items.size(); ++i) todo.emplace_back(&(*src)[i], &items[i]);
    } else {
      *dst = *src;
    }
  }
}

std::string RecordTypeName(std::string_view qualified) {
  std::string_view base = qualified.substr(0, qualified.find('<'));
  std::size_t last = base.rfind("::");
  if (last == std::string_view::npos) return std::string(qualified);
  std::size_t prev = last == 0 ? std::string_view::npos : base.rfind("::", last - 1);
  std::size_t from = prev == std::string_view::npos ? 0 : prev + 2;
  return std::string(base.substr(from, last - from)) + "." + std::string(qualified.substr(last + 2));
}

std::string IntTypeName(bool isSigned, std::size_t size) {
  return (isSigned ? "int" : "uint") + std::to_string(size * 8);
}

std::string KindName(const Json& in) {
  switch (in.type()) {
    case Json::value_t::string:
      return "string";
    case Json::value_t::boolean:
      return "bool";
    case Json::value_t::array:
      return "array";
    case Json::value_t::object:
      return "object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "number";
    default:
      return "null";
  }
}

std::string NumberText(const Json& in) {
  switch (in.type()) {
    case Json::value_t::number_integer:
      return "number " + std::to_string(in.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return "number " + std::to_string(in.get<std::uint64_t>());
    default: {
      double d = in.get<double>();
      if (std::isinf(d)) return d > 0 ? "number +Inf" : "number -Inf";
      return "number " + FormatFloat(d);
    }
  }
}

void DecodeState::Mismatch(std::string value, std::string type) {
  if (saved) return;
  std::string field;
  for (std::string_view name : fieldStack) {
    if (!field.empty()) field += '.';
    field += name;
  }
  saved = errs::Make<UnmarshalTypeError>(std::move(value), std::move(type), std::string(structName), std::move(field));
}

bool DecodeState::Check(const errs::Result<>& result) {
  if (result) return true;
  const errs::Error& err = result.error();
  auto* mismatch = dynamic_cast<const UnmarshalTypeError*>(&err.Base());
  if (mismatch != nullptr && (!structName.empty() || !fieldStack.empty())) {
    DecodeState context{std::nullopt, std::nullopt, structName, fieldStack, {}};
    context.Mismatch(mismatch->Value(), mismatch->Type());
    fatal = context.saved;
  } else {
    fatal = err;
  }
  return false;
}

}  // namespace detail

namespace detail {

void AppendString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Written straight into the text's room, a few KiB of the value at a time, with room for six bytes (an escape)
  // per byte read, for a character that runs up to three bytes past the piece, and for the quotes.
  static constexpr std::size_t kChunk = 4096;
  std::size_t i = 0;
  bool opened = false;
  do {
    const std::size_t limit = std::min(s.size(), i + kChunk);
    const std::size_t at = out.size();
    out.resize_and_overwrite(at + 6 * (limit - i + 3) + 2, [&](char* text, std::size_t) {
      char* w = text + at;
      auto escaped = [&w](unsigned c) {
        std::memcpy(w, "\\u00", 4);
        w[4] = kHex[c >> 4];
        w[5] = kHex[c & 0xF];
        w += 6;
      };
      if (!opened) {
        *w++ = '"';
        opened = true;
      }
      while (i < limit) {
        // A run of bytes that need no escape is copied in one piece.
        std::size_t end = i;
        // Eight bytes at a time while none is a control byte, from 0x80 up, or one of " \\ < > &.
        while (end + 8 <= limit) {
          std::uint64_t word;
          std::memcpy(&word, s.data() + end, sizeof word);
          constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
          if ((word & kHigh) != 0) break;
          // With every byte below 0x80, a subtraction sets a byte's high bit only where that byte is below the
          // subtrahend (0x20), or zero after the XOR (one of the escaped characters).
          auto is = [word](char c) { return (word ^ (kOnes * static_cast<unsigned char>(c))) - kOnes; };
          if (((word - kOnes * 0x20) | is('"') | is('\\') | is('<') | is('>') | is('&')) & kHigh) break;
          end += 8;
        }
        while (end < limit) {
          const auto b = static_cast<unsigned char>(s[end]);
          if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\' || b == '<' || b == '>' || b == '&') break;
          ++end;
        }
        if (end > i) {
          std::memcpy(w, s.data() + i, end - i);
          w += end - i;
          i = end;
          continue;
        }
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
          switch (c) {
            case '"':
            case '\\':
            case '\n':
            case '\r':
            case '\t':
              w[0] = '\\';
              w[1] = c == '\n' ? 'n' : c == '\r' ? 'r' : c == '\t' ? 't' : static_cast<char>(c);
              w += 2;
              break;
            default:
              escaped(c);  // the other controls, < > &
          }
          ++i;
          continue;
        }
        const detail::Rune r = detail::DecodeRune(s.substr(i));
        if (r.value < 0) {
          std::memcpy(w, "\\ufffd", 6);
          w += 6;
        } else if (r.value == 0x2028 || r.value == 0x2029) {
          std::memcpy(w, r.value == 0x2028 ? "\\u2028" : "\\u2029", 6);
          w += 6;
        } else if (r.value < 0xA0) {
          // A C1 control (U+0080 to U+009F) is escaped as a C0 one is: written JSON holds no control character.
          escaped(static_cast<unsigned>(r.value));
        } else {
          std::memcpy(w, s.data() + i, r.size);
          w += r.size;
        }
        i += r.size;
      }
      if (i == s.size()) *w++ = '"';
      return static_cast<std::size_t>(w - text);
    });
  } while (i < s.size());
}

}  // namespace detail

namespace {

using detail::AppendString;

void appendScalar(std::string& out, const Json& v) {
  switch (v.type()) {
    case Json::value_t::string:
      AppendString(out, v.get_ref<const std::string&>());
      break;
    case Json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      break;
    case Json::value_t::number_integer:
      out += std::to_string(v.get<std::int64_t>());
      break;
    case Json::value_t::number_unsigned:
      out += std::to_string(v.get<std::uint64_t>());
      break;
    case Json::value_t::number_float:
      out += detail::FormatFloat(v.get<double>());
      break;
    case Json::value_t::object:
      out += "{}";
      break;
    case Json::value_t::array:
      out += "[]";
      break;
    default:
      out += "null";
  }
}

// Iterative, so that deeply nested values cannot exhaust the stack. Appends to `out` as written `depth` levels
// deep (each line break followed by that many more units); `unit` is the text of one indentation level, nullopt
// writes compactly.
void dump(std::string& out, const Json& root, std::optional<std::string_view> unit, bool sorted, std::size_t depth) {
  using Member = Json::object_t::value_type;
  struct Frame {
    const Json* node;
    std::vector<const Member*> members;  // objects written sorted only
    std::size_t next = 0;
    std::size_t size() const { return node->size(); }
  };
  std::vector<Frame> stack;
  auto newline = [&](std::size_t level) {
    if (unit) detail::AppendLineBreak(out, *unit, depth + level);
  };
  auto open = [&](const Json& v) {
    if ((!v.is_object() && !v.is_array()) || v.empty()) {
      appendScalar(out, v);
      return;
    }
    Frame f{&v, {}, 0};
    if (v.is_object() && sorted) {
      for (const Member& m : v.get_ref<const Json::object_t&>()) f.members.push_back(&m);
      std::sort(f.members.begin(), f.members.end(), [](const Member* a, const Member* b) { return a->first < b->first; });
    }
    out.push_back(v.is_object() ? '{' : '[');
    stack.push_back(std::move(f));
  };
  open(root);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.size()) {
      char close = f.node->is_object() ? '}' : ']';
      stack.pop_back();
      newline(stack.size());
      out.push_back(close);
      continue;
    }
    if (f.next > 0) out.push_back(',');
    newline(stack.size());
    const Json* child;
    if (f.node->is_object()) {
      const Member& m = sorted ? *f.members[f.next] : *(f.node->get_ref<const Json::object_t&>().begin() +
                                                        static_cast<std::ptrdiff_t>(f.next));
      AppendString(out, m.first);
      out += unit ? ": " : ":";
      child = &m.second;
    } else {
      child = &(*f.node)[f.next];
    }
    ++f.next;
    open(*child);  // may grow the stack: f is not used after this
  }
}

}  // namespace

namespace detail {

namespace {

// `prefix` (a comma or nothing), a line break and `levels` indentations of `unit`, in a few block copies.
void appendBreak(std::string& out, std::string_view prefix, std::string_view unit, std::size_t levels) {
  const std::size_t start = out.size();
  const std::size_t size = levels * unit.size();
  const std::size_t length = start + prefix.size() + 1 + size;
  // The length is given back as computed here: the library's second argument may be the grown capacity.
  out.resize_and_overwrite(length, [&](char* text, std::size_t) {
    char* w = text + start;
    if (!prefix.empty()) std::memcpy(w, prefix.data(), prefix.size());
    w += prefix.size();
    *w++ = '\n';
    if (size != 0) {
      std::memcpy(w, unit.data(), unit.size());
      // Each copy doubles the indentation written so far.
      for (std::size_t done = unit.size(); done < size;) {
        const std::size_t n = std::min(done, size - done);
        std::memcpy(w + done, w, n);
        done += n;
      }
    }
    return length;
  });
}

}  // namespace

void AppendLineBreak(std::string& out, std::string_view unit, std::size_t levels) { appendBreak(out, {}, unit, levels); }

void Writer::Next(bool first) {
  if (compact) {
    if (!first) out.push_back(',');
    return;
  }
  appendBreak(out, first ? std::string_view() : std::string_view(","), unit, depth + 1);
}

void Writer::Key(std::string_view name) {
  AppendString(out, name);
  out.append(compact ? ":" : ": ");
}

void Writer::Float(double value) {
  if (!std::isfinite(value) && !unsupported) unsupported = std::isnan(value) ? "NaN" : value > 0 ? "+Inf" : "-Inf";
  out += FormatFloat(value);
}

void Writer::Value(const Json& value) {
  if (!unsupported && (value.is_structured() || value.is_number_float())) unsupported = UnsupportedNumber(value);
  dump(out, value, compact ? std::nullopt : std::optional<std::string_view>(unit), false, depth);
}

void AppendInteger(std::string& out, std::int64_t value) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

void AppendUnsigned(std::string& out, std::uint64_t value) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

}  // namespace detail

namespace {

std::string dump(const Json& root, std::optional<std::string_view> unit, bool sorted) {
  std::string out;
  dump(out, root, unit, sorted, 0);
  return out;
}

std::optional<std::string_view> blanks(int indent, std::string& storage) {
  if (indent < 0) return std::nullopt;
  storage.assign(static_cast<std::size_t>(indent), ' ');
  return storage;
}

}  // namespace

std::optional<std::string_view> UnsupportedNumber(const Json& root) {
  std::vector<const Json*> pending{&root};
  while (!pending.empty()) {
    const Json* v = pending.back();
    pending.pop_back();
    if (v->is_number_float()) {
      const double d = v->get<double>();
      if (std::isnan(d)) return "NaN";
      if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
    } else if (v->is_structured()) {
      for (auto it = v->rbegin(); it != v->rend(); ++it) pending.push_back(&*it);
    }
  }
  return std::nullopt;
}

void SetMember(Json& object, std::string_view key, Json value) {
  if (!object.is_object()) object = Json::object();
  auto& members = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
  for (auto& member : members) {
    if (member.first == key) {
      member.second = std::move(value);
      return;
    }
  }
  if (members.size() == members.capacity()) {
    // Members hold a const key, so a growing vector would copy them; move the values instead.
    Json::object_t::Container grown;
    grown.reserve(std::max<std::size_t>(8, members.size() * 2));
    for (auto& member : members) grown.emplace_back(member.first, std::move(member.second));
    members.swap(grown);
  }
  members.emplace_back(std::string(key), std::move(value));
}

Json Copy(const Json& value) {
  Json out;
  detail::CopyJson(value, out);
  return out;
}

std::string Dump(const Json& value, int indent) {
  std::string unit;
  return dump(value, blanks(indent, unit), false);
}

std::string DumpSorted(const Json& value, int indent) {
  std::string unit;
  return dump(value, blanks(indent, unit), true);
}

std::string DumpIndented(const Json& value, std::string_view unit) { return dump(value, unit, false); }

void AppendDump(std::string& out, const Json& value, int indent, std::size_t depth) {
  std::string unit;
  dump(out, value, blanks(indent, unit), false, depth);
}

}  // namespace jsonrec

namespace paging {

std::uint64_t HeapOf<jsonrec::Json>::Bytes(const jsonrec::Json& tree) {
  using Json = jsonrec::Json;
  // A block of `size` bytes, none when empty.
  const auto block = [](std::uint64_t size) { return size == 0 ? 0 : size + kBlockHeaderBytes; };
  std::uint64_t bytes = 0;
  std::vector<const Json*> pending{&tree};  // walked without recursion: a tree may be deep
  while (!pending.empty()) {
    const Json& node = *pending.back();
    pending.pop_back();
    switch (node.type()) {
      case Json::value_t::object: {
        const auto& members = static_cast<const Json::object_t::Container&>(node.get_ref<const Json::object_t&>());
        bytes += block(sizeof(Json::object_t)) + block(members.capacity() * sizeof(Json::object_t::value_type));
        for (const auto& [key, value] : members) {
          bytes += TextBlockBytes(key);
          pending.push_back(&value);
        }
        break;
      }
      case Json::value_t::array: {
        const auto& items = node.get_ref<const Json::array_t&>();
        bytes += block(sizeof(Json::array_t)) + block(items.capacity() * sizeof(Json));
        for (const auto& item : items) pending.push_back(&item);
        break;
      }
      case Json::value_t::string:
        bytes += block(sizeof(Json::string_t)) + TextBlockBytes(node.get_ref<const Json::string_t&>());
        break;
      case Json::value_t::binary:
        bytes += block(sizeof(Json::binary_t)) + block(node.get_binary().capacity());
        break;
      default:
        break;
    }
  }
  return bytes;
}

}  // namespace paging
