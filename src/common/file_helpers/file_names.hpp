// The rules of file names that every system keeps as they are, and how a system makes and finds the entry
// of a name a reply gives (file_names_posix.cpp, file_names_windows.cpp).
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
  kAlias,             // NamesAnotherEntry, judged in a folder only (PlainNameFaultIn, FolderEntryFaultIn)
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

/// How a system makes the entry of a name held to FolderEntryFault.
enum class EntryNaming {
  kAsSpelt,  // the name as it is
  kWindows,  // each character Windows refuses to create (? * " < > |) as "_": "*.example.com" is "_.example.com"
};

/// This system's: kWindows on Windows, kAsSpelt on the others.
EntryNaming SystemEntryNaming();

/// The name under which `name`, held to FolderEntryFault, is made in a folder by `naming`.
std::string FolderEntryName(std::string_view name, EntryNaming naming = SystemEntryNaming());

/// Whether this system resolves `name` in `folder` ("" for the working folder) to an existing entry of
/// another name, letter case aside: on Windows the short name of an entry with a long one ("LONG~35A.CRT" for
/// "longcertificatename.crt"), so a write would replace that entry. On the other systems a name finds only
/// the entry spelt so. A name that is nothing there, cannot be looked up, or has a fault of its own
/// (FolderEntryFault, or a character Windows refuses) is none.
bool NamesAnotherEntry(const std::string& folder, std::string_view name);

/// PlainNameFault and FolderEntryFault of `name` as an entry of `folder`: kAlias when the name has no fault
/// of its own but NamesAnotherEntry. Every name a reply gives for an entry of a folder is judged by these
/// (certificate files, download names, plug-in folders).
NameFault PlainNameFaultIn(const std::string& folder, std::string_view name);
NameFault FolderEntryFaultIn(const std::string& folder, std::string_view name);

}  // namespace file_helpers
