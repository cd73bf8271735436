// C++ spellings of the description's names and types in the generated code.
#pragma once

#include <string>
#include <string_view>

#include "description.hpp"

namespace gen {

/// The C++ name of a record member: the wire name, with "_" appended when it is a C++ keyword or a
/// name the generated record code uses itself (`template` becomes `template_`).
std::string MemberName(std::string_view wire);
/// The C++ name of an operation parameter, by the same rule.
std::string ParameterName(std::string_view name);

/// "FlexibleCredit" -> "flexible_credit", "Dns" -> "dns".
std::string SnakeCase(std::string_view name);

/// The binding operation: the API method name with its first letter in upper case.
std::string OperationName(std::string_view method);
/// "Dns_Domain_ResourceRecord" -> "GetDnsDomainResourceRecordService".
std::string ConstructorName(std::string_view service);
/// The handle header of a service, after the service name's first word: "dns" for "Dns_Domain".
std::string ServiceFileStem(std::string_view service);

/// Records and handles may not take these names (the runtime's own names in their namespaces).
bool IsRuntimeRecordName(std::string_view name);
bool IsRuntimeServiceName(std::string_view name);
/// Operations may not take the names of the handle's fields and setters.
bool IsHandleMemberName(std::string_view name);

/// C++ types, written for use inside namespace datatypes (records) or services (handles).
std::string MemberType(const Type& t);
std::string ParameterType(const Type& t);  // the declared parameter type, "const ...&"
std::string ResultType(const Type& t);     // R of Call<R>; "" for nothing

}  // namespace gen
