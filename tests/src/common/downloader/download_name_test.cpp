// The names a download is saved under, on every system (also built for Windows, tests/windows): a name
// from the reply is one file name of this system inside the folder, never a parent's (nor, on Windows, a
// drive's, a share's or a device), and the file is made there, also in a folder spelt as a device path
// ("\\?\C:\...").
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/downloader/downloader.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/utf8_path.hpp"
#include "support/scoped_env.hpp"

namespace downloader {
namespace {

constexpr const char* kFallbackURL = "http://127.0.0.1/dl/fallback.bin";

// A prefix a folder is spelt with, and the saved path's spelling of it.
struct Spelling {
  std::string prefix, saved;
};

#ifdef _WIN32
constexpr char kSeparator = '\\';
// None, and the device paths of Windows.
std::vector<Spelling> folderSpellings() { return {{"", ""}, {"\\\\?\\", "\\\\?\\"}, {"\\\\.\\", "\\\\.\\"}, {"//?/", "\\\\?\\"}}; }
#else
constexpr char kSeparator = '/';
std::vector<Spelling> folderSpellings() { return {{"", ""}}; }
#endif

// A reply's name is judged by the rule of the system it is saved on: as Windows makes it ("_" for each
// character it refuses to create) and by its rule there, as spelt and by the POSIX rule elsewhere. Each row
// gives the name saved on a POSIX system and on Windows.
TEST(DownloadName, AReplysNameIsOnePlainFileInsideTheFolder) {
  struct Case {
    std::string disposition, url, posix, windows;
  } cases[] = {
      {R"(attachment; filename=C:\Windows\x.exe)", kFallbackURL, "x.exe", "x.exe"},
      {R"(attachment; filename=\\?\C:\x.exe)", kFallbackURL, "x.exe", "x.exe"},
      {R"(attachment; filename=\\server\share\x.exe)", kFallbackURL, "x.exe", "x.exe"},
      {R"(attachment; filename=..\..\evil.dll)", kFallbackURL, "evil.dll", "evil.dll"},
      {"attachment; filename=sub/x.bin", kFallbackURL, "x.bin", "x.bin"},
      {"attachment; filename=caf\xc3\xa9.exe", kFallbackURL, "caf\xc3\xa9.exe", "caf\xc3\xa9.exe"},
      // A colon names a drive or a stream on Windows, never a file of the folder; elsewhere it is a character.
      {"attachment; filename=C:tc-drive.exe", kFallbackURL, "C:tc-drive.exe", "fallback.bin"},
      {R"(attachment; filename="Y:x.exe")", kFallbackURL, "Y:x.exe", "fallback.bin"},
      {"attachment; filename=x.exe:stream", kFallbackURL, "x.exe:stream", "fallback.bin"},
      {"attachment; filename=x.exe::$DATA", kFallbackURL, "x.exe::$DATA", "fallback.bin"},
      {R"(attachment; filename=sub\x.exe:stream)", kFallbackURL, "x.exe:stream", "fallback.bin"},
      {"attachment; filename=C:", kFallbackURL, "C:", "fallback.bin"},
      // Not UTF-8: bytes of a name on POSIX systems, none on Windows.
      {"attachment; filename=\xff\xfe.exe", kFallbackURL, "\xff\xfe.exe", "fallback.bin"},
      {"attachment; filename=caf\xe9.exe", kFallbackURL, "caf\xe9.exe", "fallback.bin"},
      // No name at all on any system: the URL's name.
      {"attachment; filename=", kFallbackURL, "fallback.bin", "fallback.bin"},
      {"attachment; filename=.", kFallbackURL, "fallback.bin", "fallback.bin"},
      {"attachment; filename=..", kFallbackURL, "fallback.bin", "fallback.bin"},
      {"attachment; filename=dir/", kFallbackURL, "fallback.bin", "fallback.bin"},
      {"attachment; filename=x\x01.exe", kFallbackURL, "fallback.bin", "fallback.bin"},
      {"attachment; filename=x\x7f.exe", kFallbackURL, "fallback.bin", "fallback.bin"},
      // What Windows refuses to create is "_" there; what it drops from a name's end makes it none.
      {"attachment; filename=a<b.exe", kFallbackURL, "a<b.exe", "a_b.exe"},
      {"attachment; filename=x?.exe", kFallbackURL, "x?.exe", "x_.exe"},
      {"attachment; filename=*.exe", kFallbackURL, "*.exe", "_.exe"},
      {R"(attachment; filename=""q"uote.exe")", kFallbackURL, "q\"uote.exe", "q_uote.exe"},
      {"attachment; filename=p|ipe.exe", kFallbackURL, "p|ipe.exe", "p_ipe.exe"},
      {"attachment; filename=...", kFallbackURL, "...", "fallback.bin"},
      {R"(attachment; filename=" . ")", kFallbackURL, " . ", "fallback.bin"},
      {"attachment; filename=x.exe.", kFallbackURL, "x.exe.", "fallback.bin"},
      {R"(attachment; filename="x.exe ")", kFallbackURL, "x.exe ", "fallback.bin"},
      {R"(attachment; filename=sub\x.exe. .)", kFallbackURL, "x.exe. .", "fallback.bin"},
      // Device names of Windows, in any letter case and with any extension: names elsewhere.
      {"attachment; filename=CON", kFallbackURL, "CON", "fallback.bin"},
      {"attachment; filename=nul.txt", kFallbackURL, "nul.txt", "fallback.bin"},
      {"attachment; filename=Aux.tar.gz", kFallbackURL, "Aux.tar.gz", "fallback.bin"},
      {"attachment; filename=prn", kFallbackURL, "prn", "fallback.bin"},
      {"attachment; filename=com1", kFallbackURL, "com1", "fallback.bin"},
      {"attachment; filename=COM9.exe", kFallbackURL, "COM9.exe", "fallback.bin"},
      {"attachment; filename=lpt1", kFallbackURL, "lpt1", "fallback.bin"},
      {"attachment; filename=LpT9.log", kFallbackURL, "LpT9.log", "fallback.bin"},
      {R"(attachment; filename="nul .txt")", kFallbackURL, "nul .txt", "fallback.bin"},
      {"attachment; filename=C:con", kFallbackURL, "C:con", "fallback.bin"},
      {"attachment; filename=com0.exe", kFallbackURL, "com0.exe", "fallback.bin"},
      {"attachment; filename=LPT0", kFallbackURL, "LPT0", "fallback.bin"},
      {"attachment; filename=COM\xc2\xb9", kFallbackURL, "COM\xc2\xb9", "fallback.bin"},
      {"attachment; filename=com\xc2\xb2.exe", kFallbackURL, "com\xc2\xb2.exe", "fallback.bin"},
      {"attachment; filename=Lpt\xc2\xb3.log", kFallbackURL, "Lpt\xc2\xb3.log", "fallback.bin"},
      {"attachment; filename=CONIN$", kFallbackURL, "CONIN$", "fallback.bin"},
      {"attachment; filename=conout$.txt", kFallbackURL, "conout$.txt", "fallback.bin"},
      {R"(attachment; filename="CON .. .txt")", kFallbackURL, "CON .. .txt", "fallback.bin"},
      // Names that only look like one.
      {"attachment; filename=conin.txt", kFallbackURL, "conin.txt", "conin.txt"},
      {"attachment; filename=com\xe2\x81\xb4.txt", kFallbackURL, "com\xe2\x81\xb4.txt", "com\xe2\x81\xb4.txt"},  // superscript four
      {"attachment; filename=com10.txt", kFallbackURL, "com10.txt", "com10.txt"},
      {"attachment; filename=lpt.txt", kFallbackURL, "lpt.txt", "lpt.txt"},
      {"attachment; filename=console.exe", kFallbackURL, "console.exe", "console.exe"},
      {"attachment; filename=nul_.txt", kFallbackURL, "nul_.txt", "nul_.txt"},
      // Each piece of the field is trimmed of white space, tab included.
      {"attachment;\tfilename=tab.bin", kFallbackURL, "tab.bin", "tab.bin"},
      {"attachment;filename=tail.bin\t", kFallbackURL, "tail.bin", "tail.bin"},
      {"\tattachment\t;\t filename=\"quoted.bin\"\t ; size=3", kFallbackURL, "quoted.bin", "quoted.bin"},
      {"attachment;\r\n\tfilename=folded.bin", kFallbackURL, "folded.bin", "folded.bin"},
      {"inline; name=x;\v\ffilename=feed.bin", kFallbackURL, "feed.bin", "feed.bin"},
      // The URL's name follows the same rule.
      {"", "http://127.0.0.1/dl/C:evil.exe", "C:evil.exe", "index.html"},
      {"", "http://127.0.0.1/dl/x.exe:stream", "x.exe:stream", "index.html"},
      {"", "http://127.0.0.1/dl/%FF.exe", "\xff.exe", "index.html"},
      {"", "http://127.0.0.1/dl/nul.exe", "nul.exe", "index.html"},
      {"", "http://127.0.0.1/dl/a%3Cb.exe", "a<b.exe", "a_b.exe"},
      {"", "http://127.0.0.1/dl/x.exe.", "x.exe.", "index.html"},
      {"", "http://127.0.0.1/dl/%01.exe", "index.html", "index.html"},
      {"attachment; filename=p|ipe.exe", "http://127.0.0.1/dl/x%3F.exe", "p|ipe.exe", "p_ipe.exe"},
      {"attachment; filename=con", "http://127.0.0.1/lpt1", "con", "index.html"},
      {"attachment; filename=..", "http://127.0.0.1/dl/..%2F..", "index.html", "index.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disposition + " " + c.url);
    net::http::Response reply;
    reply.StatusCode = 200;
    if (!c.disposition.empty()) reply.Header.Set("Content-Disposition", c.disposition);
    reply.URL = c.url;
    const std::string name = determinOutputName(reply);
#ifdef _WIN32
    const std::string& want = c.windows;
#else
    const std::string& want = c.posix;
#endif
    EXPECT_EQ(name, want);

    for (const Spelling& spelling : folderSpellings()) {
      SCOPED_TRACE("folder spelt " + spelling.prefix + "...");
      test_support::ScopedTempDir folder;
      const std::string dir = platform::PathToUTF8(folder.Path());
      auto path = SavePath(spelling.prefix + dir, name);
      ASSERT_TRUE(path) << path.error().Text();
      EXPECT_EQ(*path, spelling.saved + dir + kSeparator + want);
      // The file is made in the folder, as a file.
      const int fd = file_helpers::OpenFile(*path, file_helpers::OpenFor::CreateNew, 0600);
      ASSERT_GE(fd, 0) << *path;
      file_helpers::CloseFile(fd);
      std::string listed;
      for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        listed += platform::PathToUTF8(entry.path().filename()) + (entry.is_regular_file() ? "" : " (not a file)");
      }
      EXPECT_EQ(listed, want);
    }
  }
}

// A name the caller gives is saved as spelt: refused where it is no bare file name of this system.
TEST(DownloadName, AGivenNameThatIsNoFileNameOfThisSystemIsRefused) {
  test_support::ScopedTempDir folder;
  const std::string dir = platform::PathToUTF8(folder.Path());
  const struct Case {
    std::string name;
    bool posix, windows;  // refused there
  } cases[] = {
      {"", true, true},           {".", true, true},          {"..", true, true},          {"sub/x.bin", true, true},
      {"x\x1f.exe", true, true},  {R"(sub\x.bin)", false, true}, {"C:x.exe", false, true},   {"nul", false, true},
      {"Com1.txt", false, true},  {"x.exe:stream", false, true}, {"x.exe::$DATA", false, true}, {"\xff.exe", false, true},
      {"CONIN$", false, true},    {"com0", false, true},      {"a<b.exe", false, true},    {"x?.exe", false, true},
      {"\"q\"uote.exe", false, true}, {"p|ipe.exe", false, true}, {"x.exe.", false, true}, {"x.exe ", false, true},
      {"talvanecloud-installer.exe", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
#ifdef _WIN32
    const bool refused = c.windows;
#else
    const bool refused = c.posix;
#endif
    auto path = SavePath(dir, c.name);
    if (!refused) {
      ASSERT_TRUE(path) << path.error().Text();
      EXPECT_EQ(*path, platform::PathToUTF8(folder.Path() / platform::PathFromUTF8(c.name)));
      continue;
    }
    ASSERT_FALSE(path) << *path;
    EXPECT_TRUE(path.error().Text().starts_with("open ")) << path.error().Text();
    EXPECT_TRUE(path.error().Text().ends_with(": invalid argument")) << path.error().Text();
  }
}

}  // namespace
}  // namespace downloader
