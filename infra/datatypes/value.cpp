// The wire value: structs from records and tables, lookup and kind names.
#include "infra/datatypes/value.hpp"

namespace datatypes {

// Builds struct Values and looks up their members. Record and Table differ only in the record_
// flag, which equality compares and the XML-RPC writer consults when leaving out empty members.
Value Value::Record(Members members) {
  Value v;
  v.v_ = std::move(members);
  v.record_ = true;
  return v;
}

Value Value::Table(Members members) {
  Value v;
  v.v_ = std::move(members);
  return v;
}

const Value* Value::Find(std::string_view name) const {
  // AsStruct would throw on another kind. The pointer returned below leads into the map and is
  // valid while that entry exists.
  if (kind() != Kind::Struct) return nullptr;
  const Members& members = AsStruct();
  auto it = members.find(name);
  return it == members.end() ? nullptr : &it->second;
}

std::string_view Value::KindName() const {
  switch (kind()) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "bool";
    case Kind::Int:
    case Kind::Uint:
    case Kind::Double:
      return "number";
    case Kind::String:
      return "string";
    case Kind::Time:
      return "time";
    case Kind::Bytes:
      return "bytes";
    case Kind::Array:
      return "array";
    case Kind::Struct:
      return "object";
  }
  return "value";
}

}  // namespace datatypes
