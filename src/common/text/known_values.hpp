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

/// What one masking cost, for tests and the bench: its steps (each byte a reading took and each move of the
/// search), and the most bytes it held at once besides the text and its result.
struct MaskWork {
  std::size_t steps = 0;
  std::size_t heldBytes = 0;
};

/// `text` with every stretch that reads as one of the values replaced by `mask`. A stretch is read as it is,
/// as a JSON string's content after its escapes (any escape, \uXXXX in either case, surrogate pairs), as XML
/// text after its references (decimal and hexadecimal character references with any leading zeros, the named
/// entities), as HTML reads text (every named reference of HTML, those it reads without ";" too, numeric ones
/// with or without ";"), as a form or query value after its percent-escapes ("+" a blank or itself), after the
/// escapes of JSON, HTML and percent-escapes at once (a query in a JSON string), and each of these twice
/// (JSON text in a JSON string, a value percent-encoded twice). An opener that opens no escape ("\q", a lone
/// "&") reads as itself. A text whose `contentType`, or whose own text (an HTML meta, an XML declaration),
/// names ISO-8859-1 or windows-1252 (any label HTML reads as windows-1252), or whose bytes are no UTF-8, is
/// read in windows-1252 too, and so are the bytes of its percent-escapes. A value is also searched for with its
/// line breaks as XML folds them and as CR LF, and one whose bytes are no UTF-8 as windows-1252 and ISO-8859-1
/// read them. Stretches that overlap are masked as one; values shorter than kShortestMaskedValue are not
/// searched for. One search finds all the values at once: time grows with the text's length (and the values'
/// total length), memory with the text's length, whatever the number and length of the values.
std::string MaskKnownValues(std::string_view text, std::span<const std::string> values, std::string_view mask,
                            std::string_view contentType = {}, MaskWork* work = nullptr);

}  // namespace text
