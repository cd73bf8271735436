// The rules of file names that every system keeps as they are.
#pragma once

#include <string>
#include <string_view>

namespace file_helpers {

/// The form in which a case-insensitive file system compares a name: ASCII letters in upper case, and
/// the two other characters whose capital is an ASCII letter (dotless i and long s) as that letter.
std::string UpperForCompare(std::string_view name);

/// Whether Windows opens a device for the name in every folder: CON, PRN, AUX, NUL, CONIN$, CONOUT$,
/// COM0 to COM9, COM¹, COM², COM³, LPT0 to LPT9, LPT¹, LPT², LPT³, in any letter case, also followed by
/// an extension (whatever follows the first ".") and with blanks before it, which Windows drops. The
/// rule holds on every system, since a configuration folder moves between them.
bool NamesADevice(std::string_view name);

/// Why a name is not one plain file name, one that every system creates in a folder as it is spelt.
enum class NameFault {
  kNone,
  kEmpty,
  kSeparator,         // "/", "\" or ":" (a drive or a stream: "x.exe:stream")
  kFinalDotOrBlank,   // Windows drops a final "." or blank: "x.exe." is "x.exe", "." and ".." the folders
  kRefusedCharacter,  // ? * " < > | and the control characters, which no Windows file name holds
  kNotUTF8,
  kDevice,            // NamesADevice
};

/// The first of the faults above that the name has, in the order listed, or kNone.
NameFault PlainNameFault(std::string_view name);
inline bool IsPlainName(std::string_view name) { return PlainNameFault(name) == NameFault::kNone; }

/// Why a name is not one entry of the folder it is written in, under the name as spelt, on any system: the
/// faults of PlainNameFault but for the characters ? * " < > |, which only Windows refuses to create (the
/// write fails there) and which lead nowhere else on any system; so a file named after a wildcard name
/// ("*.example.com") is made where the system can make it. For a name that is written once, on this
/// system, into a folder the user chose (not moved with a configuration folder).
NameFault FolderEntryFault(std::string_view name);

}  // namespace file_helpers
