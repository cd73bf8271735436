// The rule of plain file names, on every system (also built for Windows, tests/windows, where each name
// the rule accepts is made in a folder and listed back as it is spelt).
#include "common/file_helpers/file_names.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/utf8_path.hpp"
#include "support/read_file.hpp"
#include "support/scoped_env.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace file_helpers {
namespace {

TEST(PlainFileNames, OneRuleRefusesWhatSomeSystemWouldNotKeepAsSpelt) {
  const struct Case {
    std::string name;
    NameFault fault;
  } cases[] = {
      {"", NameFault::kEmpty},
      // Separators, drives and streams.
      {"a/b", NameFault::kSeparator},
      {"a\\b", NameFault::kSeparator},
      {"/", NameFault::kSeparator},
      {"C:x.exe", NameFault::kSeparator},
      {"c:", NameFault::kSeparator},
      {"x.exe:stream", NameFault::kSeparator},
      {"x.exe::$DATA", NameFault::kSeparator},
      // A final dot or blank, which Windows drops.
      {".", NameFault::kFinalDotOrBlank},
      {"..", NameFault::kFinalDotOrBlank},
      {"...", NameFault::kFinalDotOrBlank},
      {" ", NameFault::kFinalDotOrBlank},
      {"x.exe.", NameFault::kFinalDotOrBlank},
      {"x.exe ", NameFault::kFinalDotOrBlank},
      {"x.exe. .", NameFault::kFinalDotOrBlank},
      {"nul.", NameFault::kFinalDotOrBlank},
      // Characters no Windows file name holds.
      {"a<b.exe", NameFault::kRefusedCharacter},
      {"a>b.exe", NameFault::kRefusedCharacter},
      {"x?.exe", NameFault::kRefusedCharacter},
      {"*.exe", NameFault::kRefusedCharacter},
      {"\"q\"uote.exe", NameFault::kRefusedCharacter},
      {"p|ipe.exe", NameFault::kRefusedCharacter},
      {std::string("nul\0.exe", 8), NameFault::kRefusedCharacter},
      {"tab\t.exe", NameFault::kRefusedCharacter},
      {"line\n.exe", NameFault::kRefusedCharacter},
      {"esc\x1b[31m.exe", NameFault::kRefusedCharacter},
      {"\x1f.exe", NameFault::kRefusedCharacter},
      {"del\x7f.exe", NameFault::kRefusedCharacter},
      // Text that is not UTF-8: a stray byte, an overlong form, a surrogate, a cut sequence.
      {"\xff.exe", NameFault::kNotUTF8},
      {"caf\xe9.exe", NameFault::kNotUTF8},
      {"\xc0\xaf.exe", NameFault::kNotUTF8},
      {"\xed\xa0\x80.exe", NameFault::kNotUTF8},
      {"x\xe2\x82", NameFault::kNotUTF8},
      // Devices, in any letter case, with extensions and blanks before them.
      {"CON", NameFault::kDevice},
      {"nul.txt", NameFault::kDevice},
      {"Aux.tar.gz", NameFault::kDevice},
      {"prn .txt", NameFault::kDevice},
      {"com0", NameFault::kDevice},
      {"COM9.exe", NameFault::kDevice},
      {"LpT1.log", NameFault::kDevice},
      {"com\xc2\xb9", NameFault::kDevice},
      {"lpt\xc2\xb3.log", NameFault::kDevice},
      {"CONIN$", NameFault::kDevice},
      {"conout$.txt", NameFault::kDevice},
      // Names that only look like one of the above.
      {"x.exe", NameFault::kNone},
      {".hidden", NameFault::kNone},
      {" lead.exe", NameFault::kNone},
      {"a..b", NameFault::kNone},
      {"name with blanks.exe", NameFault::kNone},
      {"caf\xc3\xa9.exe", NameFault::kNone},
      {"\xe6\x97\xa5\xe6\x9c\xac.txt", NameFault::kNone},
      {"\xef\xbc\x9f.exe", NameFault::kNone},  // full-width question mark
      {"a#b%c&d'e+f,g;h=i@j[k]l^m_n`o{p}q~r!s$.exe", NameFault::kNone},
      {"console.exe", NameFault::kNone},
      {"conin.txt", NameFault::kNone},
      {"nul_.txt", NameFault::kNone},
      {"com10.txt", NameFault::kNone},
      {"lpt.txt", NameFault::kNone},
      {"com\xe2\x81\xb4.txt", NameFault::kNone},  // superscript four
      {"my.con", NameFault::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    EXPECT_EQ(static_cast<int>(PlainNameFault(c.name)), static_cast<int>(c.fault));
    EXPECT_EQ(IsPlainName(c.name), c.fault == NameFault::kNone);
    if (c.fault != NameFault::kNone) continue;
    // The folder lists the file under the name it was made with.
    test_support::ScopedTempDir folder;
    const std::string path = platform::Join({platform::PathToUTF8(folder.Path()), c.name});
    const int fd = OpenFile(path, OpenFor::CreateNew, 0600);
    ASSERT_GE(fd, 0) << path;
    CloseFile(fd);
    std::string listed;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      listed += platform::PathToUTF8(entry.path().filename()) + (entry.is_regular_file() ? "" : " (not a file)");
    }
    EXPECT_EQ(listed, c.name);
  }
}

// A name a reply gives for a file of the working folder (a certificate's common name) has one verdict on
// every system. What the rule accepts is made in the folder as spelt, or, for a character Windows will not
// create, fails there; nothing ever lands beside the folder or under another name.
TEST(PlainFileNames, NamesAReplyGivesStayInTheirFolderOnEverySystem) {
  const struct Case {
    std::string name;
    NameFault entry, plain;  // FolderEntryFault, PlainNameFault
  } cases[] = {
      {"", NameFault::kEmpty, NameFault::kEmpty},
      // Ways out of the folder, or to another volume, share or stream.
      {"..\\evil", NameFault::kSeparator, NameFault::kSeparator},
      {"..\\..\\evil", NameFault::kSeparator, NameFault::kSeparator},
      {"../evil", NameFault::kSeparator, NameFault::kSeparator},
      {"/etc/evil", NameFault::kSeparator, NameFault::kSeparator},
      {"C:evil", NameFault::kSeparator, NameFault::kSeparator},
      {"\\\\server\\x", NameFault::kSeparator, NameFault::kSeparator},
      {"a:b", NameFault::kSeparator, NameFault::kSeparator},
      {"x.crt::$DATA", NameFault::kSeparator, NameFault::kSeparator},
      {"*\\evil", NameFault::kSeparator, NameFault::kSeparator},
      // The folder itself, its parent, or a name Windows shortens to another.
      {".", NameFault::kFinalDotOrBlank, NameFault::kFinalDotOrBlank},
      {"..", NameFault::kFinalDotOrBlank, NameFault::kFinalDotOrBlank},
      {"evil.", NameFault::kFinalDotOrBlank, NameFault::kFinalDotOrBlank},
      {"example.com.", NameFault::kFinalDotOrBlank, NameFault::kFinalDotOrBlank},
      {"evil ", NameFault::kFinalDotOrBlank, NameFault::kFinalDotOrBlank},
      {"evil. .", NameFault::kFinalDotOrBlank, NameFault::kFinalDotOrBlank},
      // Devices.
      {"CON", NameFault::kDevice, NameFault::kDevice},
      {"nul.txt", NameFault::kDevice, NameFault::kDevice},
      {"Com1.example.com", NameFault::kDevice, NameFault::kDevice},
      {"aux .example", NameFault::kDevice, NameFault::kDevice},
      {"lpt\xc2\xb2", NameFault::kDevice, NameFault::kDevice},
      // A NUL byte cuts the name; control characters; bytes that are no text (an overlong "..").
      {std::string("evil\0.crt", 9), NameFault::kRefusedCharacter, NameFault::kRefusedCharacter},
      {"line\nbreak", NameFault::kRefusedCharacter, NameFault::kRefusedCharacter},
      {"esc\x1b[31m", NameFault::kRefusedCharacter, NameFault::kRefusedCharacter},
      {"del\x7f", NameFault::kRefusedCharacter, NameFault::kRefusedCharacter},
      {"\xc0\xae\xc0\xae", NameFault::kNotUTF8, NameFault::kNotUTF8},
      {"caf\xe9", NameFault::kNotUTF8, NameFault::kNotUTF8},
      {"nul.*", NameFault::kDevice, NameFault::kRefusedCharacter},
      // Names of the folder: the wildcard characters Windows alone refuses to create are the system's to refuse.
      {"*.example.com", NameFault::kNone, NameFault::kRefusedCharacter},
      {"a?b", NameFault::kNone, NameFault::kRefusedCharacter},
      {"\"q\"", NameFault::kNone, NameFault::kRefusedCharacter},
      {"<a>|b", NameFault::kNone, NameFault::kRefusedCharacter},
      {"two.example", NameFault::kNone, NameFault::kNone},
      {"..crt", NameFault::kNone, NameFault::kNone},
      {".hidden", NameFault::kNone, NameFault::kNone},
      {" lead", NameFault::kNone, NameFault::kNone},
      {"caf\xc3\xa9.example", NameFault::kNone, NameFault::kNone},
      {"console.example", NameFault::kNone, NameFault::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    EXPECT_EQ(static_cast<int>(FolderEntryFault(c.name)), static_cast<int>(c.entry));
    EXPECT_EQ(static_cast<int>(PlainNameFault(c.name)), static_cast<int>(c.plain));
    if (c.entry != NameFault::kNone) continue;
    test_support::ScopedTempDir outer;
    const std::filesystem::path inner = outer.Path() / "inner";
    std::filesystem::create_directory(inner);
    const auto written = WriteFileAtomic(platform::Join({platform::PathToUTF8(inner), c.name}), "x");
    std::string listed;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outer.Path())) {
      listed += platform::PathToUTF8(std::filesystem::relative(entry.path(), outer.Path())) + "\n";
    }
#if defined(_WIN32)
    const bool creatable = c.plain == NameFault::kNone;
#else
    const bool creatable = true;
#endif
    EXPECT_EQ(written.has_value(), creatable) << (written ? "" : written.error().Text());
    EXPECT_EQ(listed, creatable ? "inner\n" + platform::PathToUTF8(std::filesystem::path("inner") / platform::PathFromUTF8(c.name)) + "\n"
                                : "inner\n");
  }
}

// A name a reply gives is made as the system can make it: on Windows each character it refuses to create
// becomes "_", elsewhere the name stays as spelt; the file made is listed back under that name.
TEST(PlainFileNames, EachSystemMakesAReplysNameItsOwnWay) {
  const struct Case {
    std::string name, asSpelt, windows;
  } cases[] = {
      {"*.example.com", "*.example.com", "_.example.com"},
      {"a?b*c", "a?b*c", "a_b_c"},
      {"\"q\"<a>|b", "\"q\"<a>|b", "_q__a__b"},
      {"caf\xc3\xa9.example", "caf\xc3\xa9.example", "caf\xc3\xa9.example"},
      {"\xef\xbc\x8a.example", "\xef\xbc\x8a.example", "\xef\xbc\x8a.example"},  // full-width asterisk
      {"two.example", "two.example", "two.example"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    EXPECT_EQ(FolderEntryName(c.name, EntryNaming::kAsSpelt), c.asSpelt);
    EXPECT_EQ(FolderEntryName(c.name, EntryNaming::kWindows), c.windows);
    const std::string made = FolderEntryName(c.name);
#if defined(_WIN32)
    EXPECT_EQ(made, c.windows);
#else
    EXPECT_EQ(made, c.asSpelt);
#endif
    test_support::ScopedTempDir folder;
    ASSERT_TRUE(WriteFileAtomic(platform::Join({platform::PathToUTF8(folder.Path()), made + ".crt"}), "x"));
    std::string listed;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      listed += platform::PathToUTF8(entry.path().filename()) + "\n";
    }
    EXPECT_EQ(listed, made + ".crt\n");
  }
}

// A name that the system resolves to another existing entry (on Windows the short name of a long-named
// file) is no name of its own in that folder: a write under it would replace the other file.
TEST(PlainFileNames, TheShortNameOfAnotherEntryIsRefusedInItsFolder) {
  test_support::ScopedTempDir folder;
  const std::string dir = platform::PathToUTF8(folder.Path());
  const std::string longName = "longcertificatename.crt";
  ASSERT_TRUE(WriteFileAtomic(platform::Join({dir, longName}), "kept"));
#if defined(_WIN32)
  const std::wstring longPath = platform::PathFromUTF8(platform::Join({dir, longName})).wstring();
  std::wstring shortPath(MAX_PATH, L'\0');
  shortPath.resize(::GetShortPathNameW(longPath.c_str(), shortPath.data(), MAX_PATH));
  const std::string shortName = platform::PathToUTF8(std::filesystem::path(shortPath).filename());
  ASSERT_NE(shortName, longName);
  const bool aliases = true;
#else
  const std::string shortName = "LONGCE~1.CRT";
  const bool aliases = false;
#endif
  const struct Case {
    std::string name;
    NameFault plain, entry;  // PlainNameFaultIn, FolderEntryFaultIn
  } cases[] = {
      {longName, NameFault::kNone, NameFault::kNone},
      {"LONGCERTIFICATENAME.CRT", NameFault::kNone, NameFault::kNone},  // letter case alone
      {shortName, aliases ? NameFault::kAlias : NameFault::kNone, aliases ? NameFault::kAlias : NameFault::kNone},
      {"missing.crt", NameFault::kNone, NameFault::kNone},
      {"*.crt", NameFault::kRefusedCharacter, NameFault::kNone},  // a pattern finds no entry of its own
      {"..", NameFault::kFinalDotOrBlank, NameFault::kFinalDotOrBlank},  // the folder's parent: a fault of its own
      {".", NameFault::kFinalDotOrBlank, NameFault::kFinalDotOrBlank},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    EXPECT_EQ(NamesAnotherEntry(dir, c.name), c.plain == NameFault::kAlias);
    EXPECT_EQ(static_cast<int>(PlainNameFaultIn(dir, c.name)), static_cast<int>(c.plain));
    EXPECT_EQ(static_cast<int>(FolderEntryFaultIn(dir, c.name)), static_cast<int>(c.entry));
  }
  EXPECT_EQ(test_support::ReadWholeFile(platform::Join({dir, longName})), "kept");
}

}  // namespace
}  // namespace file_helpers
