// The rules of file names, each system's judged on every system (also built for Windows, tests/windows):
// each name this system's rule accepts is made in a folder and listed back as it is spelt.
#include "common/file_helpers/file_names.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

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

// Each system's rule of a bare file name, both judged here whatever the system (pure functions): Windows'
// (which PlainNameFault keeps on every system) and the POSIX systems' (empty, "." or "..", a "/" or a control
// character). What this system's rule accepts is made in a folder and listed there as spelt, and nothing lands
// beside the folder or under another name.
TEST(PlainFileNames, EachSystemsRuleOfABareFileName) {
  constexpr NameFault kNone = NameFault::kNone;
  const struct Case {
    std::string name;
    NameFault windows, posix;
  } cases[] = {
      {"", NameFault::kEmpty, NameFault::kEmpty},
      // Separators, drives, shares and streams, ways out of the folder.
      {"a/b", NameFault::kSeparator, NameFault::kSeparator},
      {"/", NameFault::kSeparator, NameFault::kSeparator},
      {"../evil", NameFault::kSeparator, NameFault::kSeparator},
      {"/etc/evil", NameFault::kSeparator, NameFault::kSeparator},
      {"a\\b", NameFault::kSeparator, kNone},
      {"..\\evil", NameFault::kSeparator, kNone},
      {"..\\..\\evil", NameFault::kSeparator, kNone},
      {"\\\\server\\x", NameFault::kSeparator, kNone},
      {"*\\evil", NameFault::kSeparator, kNone},
      {"C:x.exe", NameFault::kSeparator, kNone},
      {"c:", NameFault::kSeparator, kNone},
      {"a:b", NameFault::kSeparator, kNone},
      {"x.exe:stream", NameFault::kSeparator, kNone},
      {"x.exe::$DATA", NameFault::kSeparator, kNone},
      // The folder itself, its parent, and a final dot or blank, which Windows drops.
      {".", NameFault::kFinalDotOrBlank, NameFault::kFolderItself},
      {"..", NameFault::kFinalDotOrBlank, NameFault::kFolderItself},
      {"...", NameFault::kFinalDotOrBlank, kNone},
      {" ", NameFault::kFinalDotOrBlank, kNone},
      {"x.exe.", NameFault::kFinalDotOrBlank, kNone},
      {"example.com.", NameFault::kFinalDotOrBlank, kNone},
      {"x.exe ", NameFault::kFinalDotOrBlank, kNone},
      {"x.exe. .", NameFault::kFinalDotOrBlank, kNone},
      {"nul.", NameFault::kFinalDotOrBlank, kNone},
      // Characters no Windows file name holds.
      {"a<b.exe", NameFault::kRefusedCharacter, kNone},
      {"a>b.exe", NameFault::kRefusedCharacter, kNone},
      {"x?.exe", NameFault::kRefusedCharacter, kNone},
      {"*.exe", NameFault::kRefusedCharacter, kNone},
      {"*.example.com", NameFault::kRefusedCharacter, kNone},
      {"\"q\"uote.exe", NameFault::kRefusedCharacter, kNone},
      {"p|ipe.exe", NameFault::kRefusedCharacter, kNone},
      {"nul.*", NameFault::kRefusedCharacter, kNone},
      // A NUL byte cuts the name, and the control characters, on every system.
      {std::string("nul\0.exe", 8), NameFault::kRefusedCharacter, NameFault::kRefusedCharacter},
      {std::string("\0", 1), NameFault::kRefusedCharacter, NameFault::kRefusedCharacter},
      {"tab\t.exe", NameFault::kRefusedCharacter, NameFault::kRefusedCharacter},
      {"line\n.exe", NameFault::kRefusedCharacter, NameFault::kRefusedCharacter},
      {"esc\x1b[31m.exe", NameFault::kRefusedCharacter, NameFault::kRefusedCharacter},
      {"\x1f.exe", NameFault::kRefusedCharacter, NameFault::kRefusedCharacter},
      {"del\x7f.exe", NameFault::kRefusedCharacter, NameFault::kRefusedCharacter},
      // Text that is not UTF-8: a stray byte, an overlong form (of ".."), a surrogate, a cut sequence.
      {"\xff.exe", NameFault::kNotUTF8, kNone},
      {"caf\xe9.exe", NameFault::kNotUTF8, kNone},
      {"\xc0\xaf.exe", NameFault::kNotUTF8, kNone},
      {"\xc0\xae\xc0\xae", NameFault::kNotUTF8, kNone},
      {"\xed\xa0\x80.exe", NameFault::kNotUTF8, kNone},
      {"x\xe2\x82", NameFault::kNotUTF8, kNone},
      // Devices, in any letter case, with extensions and blanks before them.
      {"CON", NameFault::kDevice, kNone},
      {"con.example.com", NameFault::kDevice, kNone},
      {"aux", NameFault::kDevice, kNone},
      {"nul.example.org", NameFault::kDevice, kNone},
      {"com1.corp.net", NameFault::kDevice, kNone},
      {"lpt1", NameFault::kDevice, kNone},
      {"nul.txt", NameFault::kDevice, kNone},
      {"Aux.tar.gz", NameFault::kDevice, kNone},
      {"prn .txt", NameFault::kDevice, kNone},
      {"aux .example", NameFault::kDevice, kNone},
      {"com0", NameFault::kDevice, kNone},
      {"COM9.exe", NameFault::kDevice, kNone},
      {"LpT1.log", NameFault::kDevice, kNone},
      {"com\xc2\xb9", NameFault::kDevice, kNone},
      {"lpt\xc2\xb2", NameFault::kDevice, kNone},
      {"lpt\xc2\xb3.log", NameFault::kDevice, kNone},
      {"CONIN$", NameFault::kDevice, kNone},
      {"conout$.txt", NameFault::kDevice, kNone},
      // Names that only look like one of the above.
      {"x.exe", kNone, kNone},
      {".hidden", kNone, kNone},
      {"..crt", kNone, kNone},
      {" lead.exe", kNone, kNone},
      {"a..b", kNone, kNone},
      {"name with blanks.exe", kNone, kNone},
      {"caf\xc3\xa9.exe", kNone, kNone},
      {"\xe6\x97\xa5\xe6\x9c\xac.txt", kNone, kNone},
      {"\xef\xbc\x9f.exe", kNone, kNone},  // full-width question mark
      {"a#b%c&d'e+f,g;h=i@j[k]l^m_n`o{p}q~r!s$.exe", kNone, kNone},
      {"console.exe", kNone, kNone},
      {"conin.txt", kNone, kNone},
      {"nul_.txt", kNone, kNone},
      {"com10.txt", kNone, kNone},
      {"lpt.txt", kNone, kNone},
      {"com\xe2\x81\xb4.txt", kNone, kNone},  // superscript four
      {"my.con", kNone, kNone},
  };
#if defined(_WIN32)
  constexpr bool windows = true;
#else
  constexpr bool windows = false;
#endif
  EXPECT_EQ(SystemNaming(), windows ? NamingSystem::kWindows : NamingSystem::kPosix);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    EXPECT_EQ(static_cast<int>(PlainNameFault(c.name)), static_cast<int>(c.windows));
    EXPECT_EQ(IsPlainName(c.name), c.windows == kNone);
    EXPECT_EQ(static_cast<int>(FolderEntryFault(c.name, NamingSystem::kWindows)), static_cast<int>(c.windows));
    EXPECT_EQ(static_cast<int>(FolderEntryFault(c.name, NamingSystem::kPosix)), static_cast<int>(c.posix));
    const NameFault here = windows ? c.windows : c.posix;
    EXPECT_EQ(static_cast<int>(FolderEntryFault(c.name)), static_cast<int>(here));
    if (here != kNone) continue;
    test_support::ScopedTempDir outer;
    const std::filesystem::path inner = outer.Path() / "inner";
    std::filesystem::create_directory(inner);
    const auto written = WriteFileAtomic(platform::Join({platform::PathToUTF8(inner), c.name}), "x");
    EXPECT_TRUE(written.has_value()) << (written ? "" : written.error().Text());
    std::string listed;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outer.Path())) {
      listed += platform::PathToUTF8(std::filesystem::relative(entry.path(), outer.Path())) +
                (entry.is_directory() || entry.is_regular_file() ? "" : " (not a file)") + "\n";
    }
    EXPECT_EQ(listed, "inner\n" + platform::PathToUTF8(std::filesystem::path("inner") / platform::PathFromUTF8(c.name)) + "\n");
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
    EXPECT_EQ(FolderEntryName(c.name, NamingSystem::kPosix), c.asSpelt);
    EXPECT_EQ(FolderEntryName(c.name, NamingSystem::kWindows), c.windows);
    EXPECT_EQ(static_cast<int>(FolderEntryFault(c.windows, NamingSystem::kWindows)), static_cast<int>(NameFault::kNone));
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

// A save's temporary file is named no longer than the file itself, or than 64, in bytes and in UTF-16 units
// (what Windows counts), its name cut at a character's start: whatever fits its folder is written by every
// writer over the prepared save. A short name keeps the whole prefix the removal of stale copies looks for.
TEST(PlainFileNames, ANameThatFitsItsFolderHasRoomForItsTemporaryFile) {
  EXPECT_EQ(AtomicTempPrefix("config.json"), ".config.json.tmp-");
  EXPECT_EQ(AtomicTempPrefix("talvanecloud", "new"), ".talvanecloud.new-");
  EXPECT_EQ(AtomicTempPrefix(std::string(52, 'n')), "." + std::string(52, 'n') + ".tmp-");  // 64 with its suffix
  EXPECT_EQ(AtomicTempPrefix(std::string(53, 'n')), "." + std::string(52, 'n') + ".tmp-");
  EXPECT_EQ(AtomicTempPrefix(std::string(255, 'n')), "." + std::string(243, 'n') + ".tmp-");
  const auto repeated = [](std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
  };
  const auto units = [](std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) count += static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1;
    }
    return count;
  };
  test_support::ScopedTempDir sources;
  const std::string source = platform::Join({platform::PathToUTF8(sources.Path()), "source"});
  ASSERT_TRUE(WriteFileAtomic(source, "copied"));
  for (const std::string& name : {std::string("x"), std::string(52, 'n'), std::string(53, 'n'), std::string(240, 'n') + ".crt",
                                 std::string(255, 'n'), repeated("\xe6\x97\xa5", 85), repeated("\xf0\x9f\x98\x80", 63) + "abc",
                                 "abc" + repeated("\xc3\xa9", 126)}) {
    SCOPED_TRACE(name.size());
    const std::string temp = AtomicTempPrefix(name) + "ABCDEF";
    EXPECT_LE(temp.size(), std::max<std::size_t>(name.size(), 64));
    EXPECT_LE(units(temp), std::max<std::size_t>(units(name), 64));
    EXPECT_EQ(static_cast<int>(PlainNameFault(temp)), static_cast<int>(NameFault::kNone));  // whole characters
    test_support::ScopedTempDir folder;
    const std::string path = platform::Join({platform::PathToUTF8(folder.Path()), name});
    // Read back through the client's own reader: the path may pass the system's short path limit.
    const auto readBack = [&path] {
      auto read = ReadUserFile(path);
      return read ? *read : std::string();
    };
    auto written = WriteFileAtomic(path, "written");
    ASSERT_TRUE(written) << written.error().Text();
    EXPECT_EQ(readBack(), "written");
    auto prepared = PrepareFileAtomic(path, "prepared");
    ASSERT_TRUE(prepared) << prepared.error().Text();
    EXPECT_EQ(platform::PathToUTF8(platform::PathFromUTF8(prepared->Path()).filename()).substr(0, temp.size() - 6),
              AtomicTempPrefix(name));
    ASSERT_TRUE(prepared->Commit());
    EXPECT_EQ(readBack(), "prepared");
    auto copy = PrepareFileCopy(source, path, 16);
    ASSERT_TRUE(copy) << copy.error().Text();
    ASSERT_TRUE(copy->Commit());
    EXPECT_EQ(readBack(), "copied");
    std::string listed;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) listed += platform::PathToUTF8(entry.path().filename());
    EXPECT_EQ(listed, name);
  }
  // One byte more than the folder takes: the write fails, naming the file asked for.
  test_support::ScopedTempDir folder;
  const std::string tooLong = platform::Join({platform::PathToUTF8(folder.Path()), std::string(256, 'n')});
  auto refused = WriteFileAtomic(tooLong, "x");
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().Text().starts_with("open " + tooLong + ": ")) << refused.error().Text();
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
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
  const bool aliases = true;  // and the Windows rule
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
      // A pattern finds no entry of its own; it is a name on POSIX systems.
      {"*.crt", NameFault::kRefusedCharacter, aliases ? NameFault::kRefusedCharacter : NameFault::kNone},
      // The folder's parent and the folder: a fault of their own.
      {"..", NameFault::kFinalDotOrBlank, aliases ? NameFault::kFinalDotOrBlank : NameFault::kFolderItself},
      {".", NameFault::kFinalDotOrBlank, aliases ? NameFault::kFinalDotOrBlank : NameFault::kFolderItself},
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
