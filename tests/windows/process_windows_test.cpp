// The Windows launcher: every argument reaches the child as one word, unchanged, through the command line
// (quoted for spaces, tabs and quotes, backslashes doubled only before a quote), with its exit status; through
// the command processor ("cmd /c") too, where what it cannot pass unchanged is refused before any start.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/platform/platform.hpp"
#include "common/platform/utf8_path.hpp"
#include "common/platform/windows.hpp"
#include "common/process/process.hpp"
#include "common/process/process_windows.hpp"
#include "support/scoped_env.hpp"

namespace {

// The echo program built beside this test program.
std::string echoProgram() {
  // The echo program is looked up in the folder of the running test program, so the tests do not
  // depend on the current directory.
  const auto self = process::Executable();
  return platform::Join({platform::Dir(self.value()), "windows_args_echo.exe"});
}

TEST(WindowsCommandLine, EveryArgumentArrivesAsOneWordUnchanged) {
  // A word with a space goes in quotes, so a backslash at its end would escape the closing quote
  // unless doubled: "trail space\" travels as "trail space\\" within its quotes. In the word
  // ending in two backslashes and a quote, the two become four and one more escapes the quote,
  // five in all.
  const std::vector<std::string> words = {
      "plain",          "two words",        "",               "quote\"d",        "\"",
      "\"\"",           "trailing\\",       "trail space\\",  "\\\\server\\share\\", "back\\\\slash",
      "\\\"",           "ends in \\\\\"",   "tab\there",      "new\nline",       "a&b|c^<d>",
      "%PATH%",         "*?",               "Z\xC3\xBCrich \xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
  };
  process::Program program{echoProgram(), words, {}, process::Stdio::Null};
  auto ran = process::RunAndCapture(program, std::chrono::seconds(60), 1 << 20);
  ASSERT_TRUE(ran) << ran.error().Text();
  std::string expected;
  // The brackets show where each argument begins and ends: an empty word still gives the line
  // "[]", and a word split at its space would give two bracketed lines instead of one.
  for (const auto& word : words) expected += "[" + word + "]\n";
  EXPECT_EQ(ran->Output, expected);
  // The echo program's exit status is its argument count, here 18, which checks the number of
  // words apart from the printed text.
  EXPECT_EQ(ran->ExitCode, static_cast<int>(words.size()));
}

TEST(WindowsCommandLine, AProgramInAFolderWithSpacesAndItsExitStatus) {
  test_support::ScopedTempDir tmp;
  const auto folder = tmp.Path() / "echo program";
  std::filesystem::create_directory(folder);
  std::filesystem::copy_file(platform::PathFromUTF8(echoProgram()), folder / "echo.exe");
  const std::string copy = platform::PathToUTF8(folder / "echo.exe");

  // With no arguments both output and count must be empty, so the program's own path, split at its
  // space, would show up here as an extra argument.
  auto none = process::RunAndCapture({copy, {}, {}, process::Stdio::Null}, std::chrono::seconds(60), 1024);
  ASSERT_TRUE(none) << none.error().Text();
  EXPECT_EQ(none->Output, "");
  EXPECT_EQ(none->ExitCode, 0);

  // Run yields the exit status as its value: a child that ends with 3 is a successful run, not an
  // error.
  auto waited = process::Run({copy, {"a", "b c", "d"}, {}, process::Stdio::Null});
  ASSERT_TRUE(waited) << waited.error().Text();
  EXPECT_EQ(*waited, 3);
}

TEST(WindowsCommandLine, TheCommandProcessorRunsTheProgramWithItsArgumentsExactly) {
  test_support::ScopedTempDir tmp;
  // Every special character here is legal in a folder name but means something to the command
  // processor. Left unquoted, "&" would end the command and the space, comma, semicolon or equals
  // sign would split the path.
  const auto folder = tmp.Path() / "a&b (c) ^d,e;f=g !h@i";
  std::filesystem::create_directory(folder);
  std::filesystem::copy_file(platform::PathFromUTF8(echoProgram()), folder / "echo.exe");
  const std::string copy = platform::PathToUTF8(folder / "echo.exe");

  // "/S" is also a switch of cmd itself, so these rows check that it reaches the program when it
  // stands after the program's path. The last row runs the program with no arguments at all.
  const std::vector<std::vector<std::string>> commands = {
      {"/S", "x&y|z", "two words", "(p)"},
      {"/S", "/v/qn", "/v/norestart"},
      {"<in>", "a^b", "k=v;w,x", "@at", "!bang!", "", "tab\there", "C:\\dir with space\\"},
      {},
  };
  for (const auto& words : commands) {
    // "/c" and the program's path are consumed on the way, so the expected output and count cover
    // only the words after them.
    std::vector<std::string> args{"/c", copy};
    args.insert(args.end(), words.begin(), words.end());
    auto ran = process::RunAndCapture({"cmd", args, {}, process::Stdio::Null}, std::chrono::seconds(60), 1 << 20);
    ASSERT_TRUE(ran) << ran.error().Text();
    std::string expected;
    for (const auto& word : words) expected += "[" + word + "]\n";
    EXPECT_EQ(ran->Output, expected);
    EXPECT_EQ(ran->ExitCode, static_cast<int>(words.size()));
  }

  // Quotes, percent signs and line breaks pass in a direct start but are refused here, even the
  // lone percent sign of "100%". The refusal is an error result, so a value means that the
  // argument was let through.
  for (const std::string bad : {"100%", "%PATH%", "a\"b", "\"", "line\nbreak", "cr\r"}) {
    auto refused = process::RunAndCapture({"cmd", {"/c", copy, "/S", bad}, {}, process::Stdio::Null},
                                          std::chrono::seconds(60), 1 << 20);
    ASSERT_FALSE(refused) << bad << " reached the program as " << refused->Output;
    EXPECT_THAT(refused.error().Text(), ::testing::HasSubstr("cannot hand the argument " + bad + " to cmd /c"));
  }
}

TEST(WindowsStart, OnlyAStartThatDiedInTheSystemsSetUpIsTriedAgain) {
  struct Case {
    std::vector<unsigned long> failures;  // the error of each failing call, then success
    int attempts;
    unsigned long result;
    std::size_t calls;
  };
  // The limit counts all calls, not the repeats: two set-up failures and a success use up the
  // three attempts, while a third failure ends the loop with its error after three calls. Another
  // error ends it at once, also when it follows a set-up failure.
  const Case cases[] = {
      {{}, 3, 0, 1},
      {{ERROR_INTERNAL_ERROR}, 3, 0, 2},
      {{ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR}, 3, 0, 3},
      {{ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR}, 3, ERROR_INTERNAL_ERROR, 3},
      {{ERROR_FILE_NOT_FOUND}, 3, ERROR_FILE_NOT_FOUND, 1},
      {{ERROR_INTERNAL_ERROR, ERROR_ACCESS_DENIED}, 3, ERROR_ACCESS_DENIED, 2},
  };
  for (const Case& c : cases) {
    std::size_t calls = 0;
    const unsigned long got = process::StartRetryingSetupFailures(
        [&] {
          // The error is set directly before returning false, so no other call can overwrite it. A
          // success leaves the last error as it was, so after a retry the expected 0 has to come
          // from the success itself.
          if (calls < c.failures.size()) {
            ::SetLastError(c.failures[calls++]);
            return false;
          }
          ++calls;
          return true;
        },
        c.attempts);
    EXPECT_EQ(got, c.result) << "after " << c.failures.size() << " failures";
    EXPECT_EQ(calls, c.calls) << "after " << c.failures.size() << " failures";
  }
}

// The command processor is handed only what the system starts: a program's name on a program image, a
// path whose plain spelling names it and that fits MAX_PATH with its null and the command processor's
// quotes; the resolved path of a file under a name whose final dot only a device path keeps is that path.
TEST(WindowsStart, TheSystemStartsOnlyProgramImagesFromPathsItTakes) {
  test_support::ScopedTempDir tmp;
  const std::string root = platform::PathToUTF8(tmp.Path());
  const auto write = [&](const std::string& name, const std::string& bytes) {
    const std::string path = platform::Join({root, name});
    // The stream is a temporary that closes at the end of this statement, so the file is
    // completely written before the path is returned and examined.
    std::ofstream(platform::PathFromUTF8(path), std::ios::binary) << bytes;
    return path;
  };
  std::ifstream echo(platform::PathFromUTF8(echoProgram()), std::ios::binary);
  const std::string program((std::istreambuf_iterator<char>(echo)), std::istreambuf_iterator<char>());
  // More than 64 bytes are needed for "header.exe" to be a cut-off image rather than the whole
  // program.
  ASSERT_GT(program.size(), 64u);
  struct Case {
    std::string name, bytes;
    bool starts;
  } cases[] = {
      {"setup.exe", program, true},
      {"text.exe", "@echo off\r\n", false},
      {"mz.exe", "MZ", false},
      {"header.exe", program.substr(0, 64), false},
      {"setup.com", "MZ", false},
      {"script.cmd", "@echo off\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write(c.name, c.bytes);
    auto starts = process::SystemStarts(path);
    EXPECT_EQ(static_cast<bool>(starts), c.starts);
    if (!starts) {
      EXPECT_THAT(starts.error().Text(), ::testing::StartsWith("fork/exec " + path + ": "));
    }
  }

  const std::string drive = root.substr(0, 3);  // "C:\"
  // 257 characters are the most that fit: with the null and two quotes they make 260, which is
  // MAX_PATH. 258 would make 261. The test creates no files of these names.
  for (std::size_t length : {3u, 200u, 256u, 257u}) {
    EXPECT_TRUE(process::StartsFrom(drive + std::string(length - 3, 'a'))) << length;
  }
  for (std::size_t length : {258u, 259u, 260u, 400u}) {
    EXPECT_FALSE(process::StartsFrom(drive + std::string(length - 3, 'a'))) << length;
  }
  for (const std::string device : {"\\\\?\\", "\\\\.\\", "//?/"}) {
    EXPECT_TRUE(process::StartsFrom(device + drive + "a\\setup.exe")) << device;
    EXPECT_FALSE(process::StartsFrom(device + drive + "tc.\\setup.exe")) << device << ": the plain path drops the dot";
  }
  // NUL names a device in whatever folder it is written, so this path does not name a file in the
  // folder "a".
  EXPECT_FALSE(process::StartsFrom(drive + "a\\NUL"));

  // The device prefix switches off the system's path clean-up. Without it the final dot would be
  // dropped and the folder created as "tc".
  const std::string dotted = "\\\\?\\" + root + "\\tc.";
  ASSERT_TRUE(::CreateDirectoryW(platform::PathFromUTF8(dotted).c_str(), nullptr));
  const std::string inside = dotted + "\\setup.exe";
  std::ofstream(platform::PathFromUTF8(inside), std::ios::binary) << program;
  auto resolved = process::EvalSymlinks(inside);
  ASSERT_TRUE(resolved) << resolved.error().Text();
  // The prefix has to survive here because the path without it would name "tc", another folder.
  // The root further down has no such name, so there the prefix is expected to go.
  EXPECT_TRUE(resolved->starts_with("\\\\?\\")) << *resolved;
  EXPECT_TRUE(resolved->ends_with("\\tc.\\setup.exe")) << *resolved;
  EXPECT_FALSE(process::StartsFrom(*resolved));
  auto plain = process::EvalSymlinks("\\\\?\\" + root);
  ASSERT_TRUE(plain) << plain.error().Text();
  EXPECT_FALSE(plain->starts_with("\\\\?\\")) << *plain;
  ::DeleteFileW(platform::PathFromUTF8(inside).c_str());
  ::RemoveDirectoryW(platform::PathFromUTF8(dotted).c_str());
}

// A path is measured as the full long path it names: a spelling by short "8.3" names, or a relative one, is
// refused where the long form it stands for is past the limit, and taken where that form fits.
TEST(WindowsStart, APathIsMeasuredByTheFullLongPathItNames) {
  test_support::ScopedTempDir tmp;
  const std::wstring root = platform::PathFromUTF8(platform::PathToUTF8(tmp.Path())).wstring();
  // Folders of long names, nested until their long form is past the limit.
  std::vector<std::wstring> folders;
  // The prefix lets CreateDirectoryW go past MAX_PATH; its four characters are taken off again
  // wherever the plain length is measured.
  std::wstring deep = L"\\\\?\\" + root;
  std::wstring relativeLong;
  std::wstring relativeShort;
  std::wstring shortDeep;  // the deepest folder's short spelling
  // Each level adds 37 characters to the long form but at most 13 to the short one, so eight
  // levels are 296 against 104 and only the long form passes the limit.
  while (deep.size() - 4 < MAX_PATH + 40) {
    const std::wstring name = L"a folder whose long name is number " + std::to_wstring(folders.size());
    deep += L"\\" + name;
    ASSERT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr)) << ::GetLastError();
    folders.push_back(deep);
    wchar_t spelt[4 * MAX_PATH];
    const DWORD n = ::GetShortPathNameW(deep.c_str(), spelt, std::size(spelt));
    // GetShortPathNameW returns 0 on failure and the needed size when the buffer is too small;
    // only a smaller value is the length of the text written.
    ASSERT_TRUE(n > 0 && n < std::size(spelt)) << ::GetLastError();
    shortDeep.assign(spelt, n);
    const std::wstring shortName = shortDeep.substr(shortDeep.find_last_of(L'\\') + 1);
    // An 8.3 name has at most 12 characters, dot included. On a volume that makes no short names
    // the long name comes back, and the test stops here instead of failing later for an unclear
    // reason.
    ASSERT_LE(shortName.size(), 12u) << platform::windows::Narrow(shortName);
    relativeLong += (relativeLong.empty() ? L"" : L"\\") + name;
    relativeShort += (relativeShort.empty() ? L"" : L"\\") + shortName;
  }
  if (shortDeep.starts_with(L"\\\\?\\")) shortDeep.erase(0, 4);
  const std::string shortProgram = platform::windows::Narrow(shortDeep) + "\\setup.exe";
  // The short spelling with its null and two quotes must itself fit, so that the refusal below can
  // only come from the long form.
  ASSERT_LT(shortProgram.size() + 3, static_cast<std::size_t>(MAX_PATH)) << shortProgram;
  EXPECT_FALSE(process::StartsFrom(shortProgram)) << shortProgram;
  const std::string firstShort = platform::windows::Narrow(root) + "\\" +
                                 platform::windows::Narrow(relativeShort.substr(0, relativeShort.find(L'\\')));
  EXPECT_TRUE(process::StartsFrom(firstShort + "\\setup.exe")) << firstShort;

  // The current directory belongs to the whole process, so it is saved before the relative paths
  // are tried and set back afterwards.
  wchar_t previous[MAX_PATH + 1];
  const DWORD previousSize = ::GetCurrentDirectoryW(std::size(previous), previous);
  ASSERT_TRUE(previousSize > 0 && previousSize <= MAX_PATH);
  ASSERT_TRUE(::SetCurrentDirectoryW(root.c_str()));
  // A drive without a backslash after it, as in "C:cfg", is still relative: it starts from the
  // current directory of that drive.
  const std::string drive = platform::windows::Narrow(root.substr(0, 2));  // "C:"
  struct Case {
    std::string path;
    bool starts;
  } cases[] = {
      {"cfg\\setup.exe", true},
      {drive + "cfg\\setup.exe", true},
      {".\\cfg\\..\\setup.exe", true},
      {platform::windows::Narrow(relativeShort.substr(0, relativeShort.find(L'\\'))) + "\\setup.exe", true},
      {platform::windows::Narrow(relativeShort) + "\\setup.exe", false},
      {drive + platform::windows::Narrow(relativeShort) + "\\setup.exe", false},
      {platform::windows::Narrow(relativeLong) + "\\setup.exe", false},
  };
  // EXPECT lets the loop finish after a mismatch, so the directory is still set back and the
  // folders removed.
  for (const Case& c : cases) EXPECT_EQ(process::StartsFrom(c.path), c.starts) << c.path;
  ::SetCurrentDirectoryW(previous);
  // RemoveDirectoryW takes only empty folders, so the deepest goes first.
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) ::RemoveDirectoryW(folder->c_str());
}

}  // namespace
