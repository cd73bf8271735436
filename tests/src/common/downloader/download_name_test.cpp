// The names a download is saved under, on every system (also built for Windows, tests/windows): a name
// from the reply is one plain file name inside the folder, never a drive's, a share's, a parent's or a
// device, and the file is made there, also in a folder spelt as a device path ("\\?\C:\...").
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

TEST(DownloadName, AReplysNameIsOnePlainFileInsideTheFolder) {
  struct Case {
    std::string disposition, url, want;
  } cases[] = {
      {R"(attachment; filename=C:\Windows\x.exe)", kFallbackURL, "x.exe"},
      {R"(attachment; filename=\\?\C:\x.exe)", kFallbackURL, "x.exe"},
      {R"(attachment; filename=\\server\share\x.exe)", kFallbackURL, "x.exe"},
      {R"(attachment; filename=..\..\evil.dll)", kFallbackURL, "evil.dll"},
      {"attachment; filename=sub/x.bin", kFallbackURL, "x.bin"},
      {"attachment; filename=caf\xc3\xa9.exe", kFallbackURL, "caf\xc3\xa9.exe"},
      // Nothing usable left: the URL's name. A colon names a drive or a stream, never a file of the folder.
      {"attachment; filename=C:tc-drive.exe", kFallbackURL, "fallback.bin"},
      {R"(attachment; filename="Y:x.exe")", kFallbackURL, "fallback.bin"},
      {"attachment; filename=x.exe:stream", kFallbackURL, "fallback.bin"},
      {"attachment; filename=x.exe::$DATA", kFallbackURL, "fallback.bin"},
      {R"(attachment; filename=sub\x.exe:stream)", kFallbackURL, "fallback.bin"},
      // Not UTF-8.
      {"attachment; filename=\xff\xfe.exe", kFallbackURL, "fallback.bin"},
      {"attachment; filename=caf\xe9.exe", kFallbackURL, "fallback.bin"},
      {"attachment; filename=C:", kFallbackURL, "fallback.bin"},
      {"attachment; filename=", kFallbackURL, "fallback.bin"},
      {"attachment; filename=.", kFallbackURL, "fallback.bin"},
      {"attachment; filename=..", kFallbackURL, "fallback.bin"},
      {"attachment; filename=...", kFallbackURL, "fallback.bin"},
      {R"(attachment; filename=" . ")", kFallbackURL, "fallback.bin"},
      {"attachment; filename=dir/", kFallbackURL, "fallback.bin"},
      // What Windows refuses in a name or drops from its end.
      {"attachment; filename=a<b.exe", kFallbackURL, "fallback.bin"},
      {"attachment; filename=x?.exe", kFallbackURL, "fallback.bin"},
      {"attachment; filename=*.exe", kFallbackURL, "fallback.bin"},
      {R"(attachment; filename=""q"uote.exe")", kFallbackURL, "fallback.bin"},
      {"attachment; filename=p|ipe.exe", kFallbackURL, "fallback.bin"},
      {"attachment; filename=x\x01.exe", kFallbackURL, "fallback.bin"},
      {"attachment; filename=x\x7f.exe", kFallbackURL, "fallback.bin"},
      {"attachment; filename=x.exe.", kFallbackURL, "fallback.bin"},
      {R"(attachment; filename="x.exe ")", kFallbackURL, "fallback.bin"},
      {R"(attachment; filename=sub\x.exe. .)", kFallbackURL, "fallback.bin"},
      // Device names, in any letter case and with any extension.
      {"attachment; filename=CON", kFallbackURL, "fallback.bin"},
      {"attachment; filename=nul.txt", kFallbackURL, "fallback.bin"},
      {"attachment; filename=Aux.tar.gz", kFallbackURL, "fallback.bin"},
      {"attachment; filename=prn", kFallbackURL, "fallback.bin"},
      {"attachment; filename=com1", kFallbackURL, "fallback.bin"},
      {"attachment; filename=COM9.exe", kFallbackURL, "fallback.bin"},
      {"attachment; filename=lpt1", kFallbackURL, "fallback.bin"},
      {"attachment; filename=LpT9.log", kFallbackURL, "fallback.bin"},
      {R"(attachment; filename="nul .txt")", kFallbackURL, "fallback.bin"},
      {"attachment; filename=C:con", kFallbackURL, "fallback.bin"},
      {"attachment; filename=com0.exe", kFallbackURL, "fallback.bin"},
      {"attachment; filename=LPT0", kFallbackURL, "fallback.bin"},
      {"attachment; filename=COM\xc2\xb9", kFallbackURL, "fallback.bin"},
      {"attachment; filename=com\xc2\xb2.exe", kFallbackURL, "fallback.bin"},
      {"attachment; filename=Lpt\xc2\xb3.log", kFallbackURL, "fallback.bin"},
      {"attachment; filename=CONIN$", kFallbackURL, "fallback.bin"},
      {"attachment; filename=conout$.txt", kFallbackURL, "fallback.bin"},
      {R"(attachment; filename="CON .. .txt")", kFallbackURL, "fallback.bin"},
      // Names that only look like one.
      {"attachment; filename=conin.txt", kFallbackURL, "conin.txt"},
      {"attachment; filename=com\xe2\x81\xb4.txt", kFallbackURL, "com\xe2\x81\xb4.txt"},  // superscript four
      {"attachment; filename=com10.txt", kFallbackURL, "com10.txt"},
      {"attachment; filename=lpt.txt", kFallbackURL, "lpt.txt"},
      {"attachment; filename=console.exe", kFallbackURL, "console.exe"},
      {"attachment; filename=nul_.txt", kFallbackURL, "nul_.txt"},
      // Each piece of the field is trimmed of white space, tab included.
      {"attachment;\tfilename=tab.bin", kFallbackURL, "tab.bin"},
      {"attachment;filename=tail.bin\t", kFallbackURL, "tail.bin"},
      {"\tattachment\t;\t filename=\"quoted.bin\"\t ; size=3", kFallbackURL, "quoted.bin"},
      {"attachment;\r\n\tfilename=folded.bin", kFallbackURL, "folded.bin"},
      {"inline; name=x;\v\ffilename=feed.bin", kFallbackURL, "feed.bin"},
      // The URL's name follows the same rule.
      {"", "http://127.0.0.1/dl/C:evil.exe", "index.html"},
      {"", "http://127.0.0.1/dl/x.exe:stream", "index.html"},
      {"", "http://127.0.0.1/dl/%FF.exe", "index.html"},
      {"", "http://127.0.0.1/dl/nul.exe", "index.html"},
      {"", "http://127.0.0.1/dl/a%3Cb.exe", "index.html"},
      {"", "http://127.0.0.1/dl/x.exe.", "index.html"},
      {"attachment; filename=p|ipe.exe", "http://127.0.0.1/dl/x%3F.exe", "index.html"},
      {"attachment; filename=con", "http://127.0.0.1/lpt1", "index.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disposition + " " + c.url);
    net::http::Response reply;
    reply.StatusCode = 200;
    if (!c.disposition.empty()) reply.Header.Set("Content-Disposition", c.disposition);
    reply.URL = c.url;
    const std::string name = determinOutputName(reply);
    EXPECT_EQ(name, c.want);

    for (const Spelling& spelling : folderSpellings()) {
      SCOPED_TRACE("folder spelt " + spelling.prefix + "...");
      test_support::ScopedTempDir folder;
      const std::string dir = platform::PathToUTF8(folder.Path());
      auto path = SavePath(spelling.prefix + dir, name);
      ASSERT_TRUE(path) << path.error().Text();
      EXPECT_EQ(*path, spelling.saved + dir + kSeparator + c.want);
      // The file is made in the folder, as a file.
      const int fd = file_helpers::OpenFile(*path, file_helpers::OpenFor::CreateNew, 0600);
      ASSERT_GE(fd, 0) << *path;
      file_helpers::CloseFile(fd);
      std::string listed;
      for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        listed += platform::PathToUTF8(entry.path().filename()) + (entry.is_regular_file() ? "" : " (not a file)");
      }
      EXPECT_EQ(listed, c.want);
    }
  }
}

TEST(DownloadName, AGivenNameThatIsNoPlainFileNameIsRefused) {
  test_support::ScopedTempDir folder;
  const std::string dir = platform::PathToUTF8(folder.Path());
  for (const std::string name : {"", ".", "..", "C:x.exe", "sub/x.bin", R"(sub\x.bin)", "nul", "Com1.txt", "x.exe:stream",
                                "x.exe::$DATA", "\xff.exe", "CONIN$", "com0", "a<b.exe", "x?.exe", "\"q\"uote.exe",
                                "p|ipe.exe", "x\x1f.exe", "x.exe.", "x.exe "}) {
    auto path = SavePath(dir, name);
    ASSERT_FALSE(path) << name << ": " << *path;
    EXPECT_TRUE(path.error().Text().starts_with("open ")) << path.error().Text();
    EXPECT_TRUE(path.error().Text().ends_with(": invalid argument")) << path.error().Text();
  }
  auto plain = SavePath(dir, "talvanecloud-installer.exe");
  ASSERT_TRUE(plain) << plain.error().Text();
  EXPECT_EQ(*plain, platform::PathToUTF8(folder.Path() / "talvanecloud-installer.exe"));
}

}  // namespace
}  // namespace downloader
