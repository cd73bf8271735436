// The Windows platform layer: the build's names, paths with the backslash, UTF-8 text at the system's
// UTF-16 edge (environment, paths) and the calendar times of a TZ zone in the C runtime's form.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "common/platform/environment.hpp"
#include "common/platform/local_time.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/utf8_path.hpp"
#include "common/platform/windows.hpp"
#include "support/scoped_env.hpp"

namespace {

TEST(WindowsPlatform, NamesOfTheBuild) {
  EXPECT_EQ(platform::ExecutableSuffix(), ".exe");
  EXPECT_EQ(platform::PlatformName(), "win64");
  EXPECT_EQ(platform::OSName(), "windows");
  EXPECT_EQ(platform::ArchName(), "amd64");
  EXPECT_EQ(platform::kSeparator, '\\');
}

TEST(WindowsPaths, CleanJoinAndDirTakeBothSlashesAndWriteTheBackslash) {
  const std::pair<std::string, std::string> clean[] = {
      {"", "."},          {"a/b", "a\\b"},  {"a\\\\b\\", "a\\b"}, {"\\a/./b\\..\\c", "\\a\\c"}, {"..\\..\\a", "..\\..\\a"},
      {"/../a", "\\a"},   {"a\\..\\..", ".."}, {"\\\\", "\\\\"},  {".\\", "."},
  };
  for (const auto& [in, want] : clean) EXPECT_EQ(platform::Clean(in), want) << in;
  EXPECT_EQ(platform::Join({"C:\\Users\\ann", ".talvanecloud", "plugins/x"}), "C:\\Users\\ann\\.talvanecloud\\plugins\\x");
  EXPECT_EQ(platform::Join({"C:\\cfg\\", "\\plugins\\", "abc"}), "C:\\cfg\\plugins\\abc");
  const std::pair<std::string, std::string> dir[] = {
      {"C:\\a\\b\\config.json", "C:\\a\\b"}, {"C:/a/config.json", "C:\\a"}, {"config.json", "."}, {"\\config.json", "\\"},
  };
  for (const auto& [in, want] : dir) EXPECT_EQ(platform::Dir(in), want) << in;
}

// A drive, a share and a device path are roots of their own: ".." stops at them and they keep their form.
TEST(WindowsPaths, DrivesSharesAndDevicePathsStayRoots) {
  const std::pair<std::string, std::string> clean[] = {
      {"C:\\..\\x", "C:\\x"},
      {"c:/a/../../b/", "c:\\b"},
      {"C:\\", "C:\\"},
      {"C:..\\x", "C:..\\x"},  // relative to the drive's current folder
      {"C:", "C:."},
      {"\\\\server\\share\\x", "\\\\server\\share\\x"},
      {"//server/share/x/../..", "\\\\server\\share\\"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"\\\\server\\share\\.talvanecloud\\..\\..\\other", "\\\\server\\share\\other"},
      {"\\\\?\\C:\\a\\..\\..\\b", "\\\\?\\C:\\b"},
      {"\\\\?\\UNC\\server\\share\\..\\x", "\\\\?\\UNC\\server\\share\\x"},
      {"\\\\.\\pipe\\..\\name", "\\\\.\\pipe\\name"},
  };
  for (const auto& [in, want] : clean) EXPECT_EQ(platform::Clean(in), want) << in;
  EXPECT_EQ(platform::Join({"\\\\server\\share", ".talvanecloud", "plugins"}), "\\\\server\\share\\.talvanecloud\\plugins");
  EXPECT_EQ(platform::Join({"\\\\server\\share\\app", "cfcli", "cf.exe"}), "\\\\server\\share\\app\\cfcli\\cf.exe");
  EXPECT_EQ(platform::Dir("\\\\server\\share\\config.json"), "\\\\server\\share\\");
  EXPECT_EQ(platform::Dir("C:\\config.json"), "C:\\");
}

// HOMEDRIVE and HOMEPATH, else USERPROFILE even when empty: HOME is not the Windows profile.
TEST(WindowsPaths, TheHomeFolderIsTheProfiles) {
  struct Case {
    std::optional<std::string> drive, path, profile;
    std::string want;
  };
  const Case cases[] = {
      {"C:", "\\Users\\ann", "D:\\p", "C:\\Users\\ann"},
      {std::nullopt, "\\Users\\ann", "D:\\p", "\\Users\\ann"},
      {std::nullopt, std::nullopt, "D:\\p", "D:\\p"},
      {std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    test_support::ScopedEnv env;
    env.Put("HOMEDRIVE", c.drive).Put("HOMEPATH", c.path).Put("USERPROFILE", c.profile).Put("HOME", "C:\\home\\ann");
    EXPECT_EQ(platform::UserHomeDir(), c.want);
  }
}

// Outside the ANSI code page of any one language: the system's narrow conversions cannot hold it.
const std::string kWideName = "Z\xC3\xBCrich-\xCE\xA9\xCE\xBC-\xE6\x97\xA5\xE6\x9C\xAC";  // Zürich-Ωμ-日本

TEST(WindowsText, EnvironmentValuesAreUTF8) {
  const std::string name = "TC_WINDOWS_TEST_" + kWideName;
  ASSERT_TRUE(platform::SetEnv(name, kWideName + " value"));
  EXPECT_EQ(platform::GetEnv(name), kWideName + " value");
  ASSERT_TRUE(platform::SetEnv(name, ""));
  EXPECT_EQ(platform::GetEnv(name), std::nullopt) << "an empty value removes the variable";
}

TEST(WindowsText, PathsAreMadeFromAndGiveUTF8) {
  const std::filesystem::path path = platform::PathFromUTF8("C:\\" + kWideName + "\\config.json");
  EXPECT_EQ(path.native(), L"C:\\Z\u00FCrich-\u03A9\u03BC-\u65E5\u672C\\config.json");
  EXPECT_EQ(platform::PathToUTF8(path), "C:\\" + kWideName + "\\config.json");
  EXPECT_EQ(platform::PathToUTF8(path.parent_path().filename()), kWideName);

  test_support::ScopedTempDir tmp;
  const std::string folder = platform::Join({platform::PathToUTF8(tmp.Path()), kWideName, "plugins"});
  ASSERT_TRUE(platform::MkdirAll(folder, 0700));
  std::string listed;
  for (const auto& entry : std::filesystem::directory_iterator(tmp.Path())) listed += platform::PathToUTF8(entry.path().filename());
  EXPECT_EQ(listed, kWideName);
  EXPECT_TRUE(std::filesystem::is_directory(platform::PathFromUTF8(folder)));
}

// Missing folders under a device path ("\\?\C:\...", "\\.\C:\...") and under a drive are made below the
// volume, which is the root and never made itself: here the first folder below the volume is missing too.
TEST(WindowsFolders, MissingFoldersUnderADevicePathOrADriveAreMade) {
  test_support::ScopedTempDir tmp;
  const std::string drive = platform::PathToUTF8(tmp.Path()).substr(0, 2);  // the temporary folder's, "C:"
  ASSERT_EQ(drive[1], ':') << drive;
  const std::string unique = platform::PathToUTF8(tmp.Path().filename());
  for (const std::string device : {"\\\\?\\", "\\\\.\\", ""}) {
    SCOPED_TRACE(device);
    const std::string top = drive + "\\" + unique + (device.empty() ? "-drive" : device[2] == '?' ? "-long" : "-local");
    struct Removed {
      std::filesystem::path path;
      ~Removed() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
      }
    } made{platform::PathFromUTF8(top)};
    ASSERT_FALSE(std::filesystem::exists(made.path));
    const std::string folder = device + top + "\\plugins";
    const auto result = platform::MkdirAll(folder, 0700);
    ASSERT_TRUE(result) << result.error().Text();
    EXPECT_TRUE(std::filesystem::is_directory(made.path / "plugins"));
    EXPECT_TRUE(platform::MkdirAll(folder, 0700)) << "an existing folder";
  }
  EXPECT_EQ(platform::VolumeLength("\\\\?\\C:\\tc"), 6u);
  EXPECT_EQ(platform::VolumeLength("\\\\.\\C:\\tc"), 6u);
  EXPECT_EQ(platform::VolumeLength("C:\\tc"), 2u);
  EXPECT_TRUE(platform::MkdirAll(drive + "\\", 0700)) << "a drive's root";
}

// A code with an errno value is worded as on Linux; one without keeps the system's text and its number,
// never a bare "invalid argument".
TEST(WindowsErrors, SystemCodesAreWordedByTheirErrnoValueOrTheSystemsText) {
  EXPECT_EQ(platform::windows::FromSystemError(ERROR_FILE_NOT_FOUND, "open x").Text(), "open x: no such file or directory");
  EXPECT_EQ(platform::windows::FromSystemError(ERROR_INVALID_PARAMETER, "f").Text(), "f: invalid argument");
  const std::string unmapped = platform::windows::FromSystemError(ERROR_NOT_ENOUGH_QUOTA, "fork/exec c.exe").Text();
  EXPECT_TRUE(unmapped.starts_with("fork/exec c.exe: ")) << unmapped;
  EXPECT_TRUE(unmapped.ends_with("(system error 1816)")) << unmapped;
  EXPECT_EQ(unmapped.find("invalid argument"), std::string::npos) << unmapped;
  EXPECT_EQ(platform::windows::ErrnoOf(ERROR_NOT_ENOUGH_QUOTA), EINVAL);
}

// The C runtime reads TZ in its own form: a name, the hours west of UTC, an optional daylight name.
TEST(WindowsLocalTime, OffsetFollowsTheZoneOfTheRuntime) {
  const struct {
    const char* zone;
    int hour;
    long offset;
  } cases[] = {{"UTC0", 12, 0}, {"CET-1", 13, 3600}, {"EST5", 7, -18000}};
  for (const auto& c : cases) {
    test_support::ScopedEnv env("TZ", c.zone);
    ::_tzset();
    const auto local = platform::LocalTime(1583064000);  // 2020-03-01 12:00 UTC
    ASSERT_TRUE(local.has_value()) << c.zone;
    EXPECT_EQ(local->parts.tm_hour, c.hour) << c.zone;
    EXPECT_EQ(local->offset, c.offset) << c.zone;
  }
  ::_tzset();  // the zone of the run again
}

// The client splits its own command line; the system's CommandLineToArgvW is the reference.
TEST(WindowsCommandLine, SplitLikeTheSystem) {
  const std::wstring lines[] = {
      L"prog",
      L"prog a b\tc",
      L"\"C:\\Program Files\\x.exe\" one",
      L"C:\\dir\\x.exe  \"two words\"   three",
      L"prog \"\"",
      L"prog \"a\"\"b c\" d",
      L"prog \"\"\"\"",
      L"prog a\\\\b c\\",
      L"prog \\\\\"x y\" \\\"q",
      L"prog \"unterminated arg",
      L"prog ab\"cd ef\"gh",
      L"prog \"ends in \\\\\"",
      L"prog \t \t",
      L"\"quoted\"name arg",
  };
  for (const std::wstring& line : lines) {
    int count = 0;
    wchar_t** system = ::CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(system, nullptr);
    const std::vector<std::wstring> expected(system, system + count);
    ::LocalFree(system);
    EXPECT_EQ(platform::windows::SplitCommandLine(line), expected) << platform::windows::Narrow(line);
  }
}

}  // namespace
