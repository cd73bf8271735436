// Masking of the secrets a client sent in an exchange wherever the traced reply of that exchange holds them
// (a server that echoes a password in its error text).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace text {

/// The shortest value MaskKnownValues searches for, in bytes: a shorter one ("1", "abc") would blank
/// ordinary words and numbers of a reply.
inline constexpr std::size_t kShortestMaskedValue = 4;

/// `text` with every stretch that reads as one of the values replaced by `mask`: the value as it is, as a
/// JSON string's content after its escapes (any escape, \uXXXX in either case, surrogate pairs), as XML text
/// after its references (decimal and hexadecimal character references with any leading zeros, the named
/// entities), as a form or query value after its percent-escapes ("+" a blank or itself), or after the
/// escapes of all three at once (a query in a JSON string). An opener that opens no escape ("\q", a lone
/// "&") reads as itself. Stretches that overlap are masked as one; values shorter than kShortestMaskedValue
/// are not searched for. Time grows with the text's length times the number of values, memory with its length.
std::string MaskKnownValues(std::string_view text, std::span<const std::string> values, std::string_view mask);

}  // namespace text
