// C++ spellings of names and types.
#include "cpp_names.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace gen {
namespace {

constexpr std::string_view kKeywords[] = {
    "alignas",   "alignof",      "and",          "and_eq",      "asm",       "auto",       "bitand",
    "bitor",     "bool",         "break",        "case",        "catch",     "char",       "char16_t",
    "char32_t",  "char8_t",      "class",        "co_await",    "co_return", "co_yield",   "compl",
    "concept",   "const",        "const_cast",   "consteval",   "constexpr", "constinit",  "continue",
    "decltype",  "default",      "delete",       "do",          "double",    "dynamic_cast", "else",
    "enum",      "explicit",     "export",       "extern",      "false",     "final",      "float",
    "for",       "friend",       "goto",         "if",          "import",    "inline",     "int",
    "long",      "module",       "mutable",      "namespace",   "new",       "noexcept",   "not",
    "not_eq",    "nullptr",      "operator",     "or",          "or_eq",     "override",   "private",
    "protected", "public",       "register",     "reinterpret_cast", "requires", "return", "short",
    "signed",    "sizeof",       "static",       "static_assert", "static_cast", "struct", "switch",
    "template",  "this",         "thread_local", "throw",       "true",      "try",        "typedef",
    "typeid",    "typename",     "union",        "unsigned",    "using",     "virtual",    "void",
    "volatile",  "wchar_t",      "while",        "xor",         "xor_eq",
};

// Names that generated record code uses inside a record: the hooks, their parameters and the
// namespaces it names.
constexpr std::string_view kRecordScope[] = {"DecodeMember", "EncodeMembers", "TypeName", "kTypeName", "datatypes",
                                             "in",           "out",           "st",       "std",       "wireName"};
constexpr std::string_view kParameterScope[] = {"datatypes", "errs", "marked", "services", "std"};

template <std::size_t N>
bool contains(const std::string_view (&list)[N], std::string_view name) {
  return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

std::string scalar(Kind k) {
  switch (k) {
    case Kind::Text: return "std::string";
    case Kind::Integer: return "std::int64_t";
    case Kind::Unsigned: return "std::uint64_t";
    case Kind::Boolean: return "bool";
    case Kind::Decimal: return "datatypes::Float64";
    case Kind::Timestamp: return "datatypes::Time";
    case Kind::Bytes: return "datatypes::Bytes";
    case Kind::Record: return "";
    case Kind::Nothing: return "";
    case Kind::OrderContainer: return "datatypes::Entity";
  }
  return "";
}

std::string valueType(const Type& t) { return t.kind == Kind::Record ? "datatypes::" + t.record : scalar(t.kind); }

// Inside namespace datatypes the prefix is not needed.
std::string unqualified(std::string s) {
  constexpr std::string_view kNs = "datatypes::";
  return s.starts_with(kNs) ? s.substr(kNs.size()) : s;
}

}  // namespace

std::string MemberName(std::string_view wire) {
  std::string out(wire);
  if (contains(kKeywords, wire) || contains(kRecordScope, wire)) out += '_';
  return out;
}

std::string ParameterName(std::string_view name) {
  std::string out(name);
  if (contains(kKeywords, name) || contains(kParameterScope, name)) out += '_';
  return out;
}

std::string SnakeCase(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (std::isupper(c) && i > 0 && (std::islower(static_cast<unsigned char>(name[i - 1])) ||
                                     std::isdigit(static_cast<unsigned char>(name[i - 1])))) {
      out += '_';
    }
    out += static_cast<char>(std::tolower(c));
  }
  return out;
}

std::string OperationName(std::string_view method) {
  std::string out(method);
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

std::string ConstructorName(std::string_view service) {
  std::string out = "Get";
  for (char c : service) {
    if (c != '_') out += c;
  }
  return out + "Service";
}

std::string ServiceFileStem(std::string_view service) { return SnakeCase(service.substr(0, service.find('_'))); }

bool IsRuntimeRecordName(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "APITypeName", "Array",      "Box",           "Bytes",          "DecodeRecord",     "DecodeState",
      "EncodeRecord", "Entity",    "Float64",       "FromValue",      "List",             "Members",
      "Out",         "Put",        "PutSecret",  "kSecretMemberNames",        "RecordType",    "SetComplexType", "SetComplexTypeOf", "Take",
      "Time",        "ToValue",    "UnmarshalFloat64", "Value",       "Void",             "detail",
      "kWriteAlways"};
  return contains(kNames, name);
}

bool IsRuntimeServiceName(std::string_view name) {
  static constexpr std::string_view kNames[] = {"Arg", "Call", "CallVoid", "Handle", "NoSessionError", "NormalizeMask"};
  return contains(kNames, name);
}

bool IsHandleMemberName(std::string_view name) {
  static constexpr std::string_view kNames[] = {"Filter", "Id", "Limit", "Make", "Mask", "Offset", "Options", "Session", "kService"};
  return contains(kNames, name);
}

std::string MemberType(const Type& t) {
  const std::string v = unqualified(valueType(t));
  if (t.list) return "List<" + v + ">";
  if (t.kind == Kind::Record) return "Box<" + v + ">";
  return "std::optional<" + v + ">";
}

std::string ParameterType(const Type& t) {
  if (t.kind == Kind::OrderContainer) return "datatypes::Entity*";
  if (t.list) return "const std::optional<std::vector<" + valueType(t) + ">>&";
  return "const std::optional<" + valueType(t) + ">&";
}

std::string ResultType(const Type& t) {
  if (t.kind == Kind::Nothing) return "";
  if (t.list) return "std::vector<" + valueType(t) + ">";
  return valueType(t);
}

}  // namespace gen
