// The rules of file names: the one every system keeps (Windows'), each system's own for a name written
// there once, and how a system makes and finds the entry of a name a reply gives (file_names_posix.cpp,
// file_names_windows.cpp).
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
  kSeparator,         // "/", "\" or ":" (a drive or a stream: "x.exe:stream"); on POSIX systems "/" alone
  kFinalDotOrBlank,   // Windows drops a final "." or blank: "x.exe." is "x.exe", "." and ".." the folders
  kFolderItself,      // "." or "..", the folder or its parent (POSIX systems; Windows' rule finds the final dot)
  kRefusedCharacter,  // the control characters (NUL among them), and ? * " < > |, which no Windows file name holds
  kNotUTF8,
  kDevice,            // NamesADevice
  kAlias,             // NamesAnotherEntry, judged in a folder only (PlainNameFaultIn, FolderEntryFaultIn)
};

/// The first of the faults above that the name has, in the order listed, or kNone: Windows' rule of a file
/// name, which every other system can keep too. For a name that moves with a configuration folder between
/// systems (a plug-in's).
NameFault PlainNameFault(std::string_view name);
inline bool IsPlainName(std::string_view name) { return PlainNameFault(name) == NameFault::kNone; }

/// The systems whose rules of a file name differ.
enum class NamingSystem {
  kPosix,    // one path component: not empty, ".", or "..", no "/" and no control character
  kWindows,  // PlainNameFault
};

/// This system's: kWindows on Windows, kPosix on the others.
NamingSystem SystemNaming();

/// Why `name`, as spelt, is no bare file name of a folder on `system`, by that system's rule (the control
/// characters refused on both). For a name written once, on this system, into a folder the user chose (not
/// moved with a configuration folder): a name a reply gives, made by FolderEntryName first.
NameFault FolderEntryFault(std::string_view name, NamingSystem system = SystemNaming());

/// The name under which `system` makes the file of a name a reply gives: on Windows each character it
/// refuses to create (? * " < > |) as "_" ("*.example.com" is "_.example.com"), elsewhere the name as spelt.
/// What is made is then judged by FolderEntryFault.
std::string FolderEntryName(std::string_view name, NamingSystem system = SystemNaming());

/// Whether this system resolves `name` in `folder` ("" for the working folder) to an existing entry of
/// another name, letter case aside: on Windows the short name of an entry with a long one ("LONG~35A.CRT" for
/// "longcertificatename.crt"), so a write would replace that entry. On the other systems a name finds only
/// the entry spelt so. A name that is nothing there, cannot be looked up, or has a fault of its own
/// (PlainNameFault) is none.
bool NamesAnotherEntry(const std::string& folder, std::string_view name);

/// PlainNameFault and FolderEntryFault of `name` as an entry of `folder`: kAlias when the name has no fault
/// of its own but NamesAnotherEntry. Every name a reply gives for an entry of a folder is judged by these
/// (certificate files and download names by FolderEntryFaultIn, plug-in folders by PlainNameFaultIn).
NameFault PlainNameFaultIn(const std::string& folder, std::string_view name);
NameFault FolderEntryFaultIn(const std::string& folder, std::string_view name);

}  // namespace file_helpers
