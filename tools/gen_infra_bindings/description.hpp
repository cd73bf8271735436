// The API description as the generator sees it: records, services and the types they use, read
// from infra/api_description and checked for consistency.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gen {

/// OrderContainer (parameters only): any record by pointer, marked by datatypes::SetComplexType
/// before it is sent.
enum class Kind { Text, Integer, Unsigned, Boolean, Decimal, Timestamp, Bytes, Record, Nothing, OrderContainer };

/// A member, parameter or result type: one value of a kind, or a list of them.
struct Type {
  Kind kind = Kind::Text;
  bool list = false;
  std::string record;  // Kind::Record: the record name ("Entity" for the empty base)
};

struct Member {
  std::string name;   // wire name
  Type type;
  std::string count;  // wire name of the count companion of a list member; empty: none
  bool alwaysInJson = false;
  bool secret = false;  // masked in the debug log (arguments and replies)
};

struct Record {
  std::string name;
  std::string base;   // "Entity" when the description names none
  std::string group;  // the description file it came from ("Account" for datatypes/Account.json)
  std::vector<Member> members;  // own members, in description order
};

struct Parameter {
  std::string name;
  Type type;
  bool secret = false;  // carries a password or a one-time code
};

struct Method {
  std::string name;  // API method name
  std::vector<Parameter> parameters;
  Type result;
  bool getter = false;  // a property getter: the result is the type of the service record's member
  std::string checkedNoSecret;  // why a method whose name names a secret sends none; empty: not checked
};

struct Service {
  std::string name;  // handle name: the API service name without the type prefix
  std::vector<Method> methods;  // in the service's order
};

struct Description {
  std::string typePrefix;                 // "Dravine_"
  std::map<std::string, Record> records;  // by name
  std::vector<std::string> groups;        // the datatypes/*.json file names without ".json", sorted
  std::vector<Service> services;          // by name
};

/// Parses a type word of the description: "text", "integer", "unsigned integer", "boolean",
/// "decimal", "timestamp", "bytes", "nothing", a record name, "list of <word>", with the aliases
/// listed in infra/api_description/README.md. Record names are not checked here.
std::optional<Type> ParseType(std::string_view word);

/// Reads <dir>/api.json, <dir>/datatypes/*.json and <dir>/services/*.json. On failure the
/// returned text says what is wrong and where.
struct LoadResult {
  Description description;
  std::string error;
};
LoadResult LoadDescription(const std::string& dir);

/// The wire names of every member marked secret, sorted, each once.
std::vector<std::string> SecretMemberNames(const Description& d);

/// A parameter that is masked in the debug log: marked secret, or named like a password or a
/// passcode.
bool IsSecret(const Parameter& parameter);

/// Whether a method's name names a secret that its arguments would carry: one of its words (split
/// at capitals) is password, passcode, key, credential or answer (each also plural), except a key
/// after "Ssh" or "Public" (a public key) and a key before "Name" (a key name).
bool NamesASecret(std::string_view methodName);

}  // namespace gen
