// Tests of WriteFileAtomic: whole replacement or nothing, modes before the first byte, only a regular file
// replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <vector>

#include "common/file_helpers/file_helpers.hpp"
#include "support/facility.hpp"
#include "support/file_size_limit.hpp"
#include "support/read_file.hpp"
#include "support/scoped_env.hpp"

namespace {

using file_helpers::AtomicWrite;
using test_support::ReadWholeFile;
using test_support::ScopedTempDir;

unsigned modeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 01000000;
}

std::vector<std::string> names(const ScopedTempDir& dir) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) out.push_back(entry.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

TEST(WriteFileAtomic, ReplacesTheWholeFileWithTheAskedMode) {
  ScopedUmask mask(022);
  const struct {
    const char* name;
    int existing;  // mode of the file already there, -1 for none
    AtomicWrite how;
    unsigned want;
  } cases[] = {
      {"exact new", -1, {.mode = 0640}, 0640},
      {"exact over wider", 0666, {.mode = 0600}, 0600},
      {"exact ignores umask", -1, {.mode = 0666}, 0666},
      {"narrowed new", -1, {.mode = 0666, .narrowByUmask = true}, 0644},
      {"kept", 0604, {.mode = 0644, .narrowByUmask = true, .keepExistingMode = true}, 0604},
      {"nothing to keep", -1, {.mode = 0644, .narrowByUmask = true, .keepExistingMode = true}, 0644},
      {"executable", 0700, {.mode = 0755, .tempTag = "new"}, 0755},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir tmp;
    const std::string path = tmp.Sub("f");
    if (c.existing >= 0) {
      std::ofstream(path) << std::string(5000, 'o');  // longer than the new content
      ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.existing)), 0);
    }
    const std::string bytes("n\0w", 3);
    auto written = file_helpers::WriteFileAtomic(path, bytes, c.how);
    ASSERT_TRUE(written) << written.error().Text();
    EXPECT_EQ(ReadWholeFile(path), bytes);
    EXPECT_EQ(modeOf(path), c.want);
    EXPECT_EQ(names(tmp), std::vector<std::string>{"f"});
  }
}

TEST(WriteFileAtomic, AFileInTheCurrentFolderIsWrittenBesideIt) {
  ScopedTempDir tmp;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(tmp.Path());
  auto written = file_helpers::WriteFileAtomic("plain", "x");
  std::filesystem::current_path(previous);
  ASSERT_TRUE(written) << written.error().Text();
  EXPECT_EQ(ReadWholeFile(tmp.Sub("plain")), "x");
  EXPECT_EQ(names(tmp), std::vector<std::string>{"plain"});
}

// What a folder holds, every entry below it by its path from the folder: "name f=<content>" for a regular
// file, "name l><target>" for a link, "name d", "name c" (a character device), "name p" (a named pipe),
// "name s" (a socket).
std::vector<std::string> describe(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    const std::string path = it->path().string();
    std::string line = it->path().lexically_relative(dir).string();
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) continue;
    switch (info.st_mode & S_IFMT) {
      case S_IFREG: line += " f=" + ReadWholeFile(path); break;
      case S_IFLNK: line += " l>" + std::filesystem::read_symlink(it->path()).string(); break;
      case S_IFDIR: line += " d"; break;
      case S_IFCHR: line += " c"; break;
      case S_IFIFO: line += " p"; break;
      case S_IFSOCK: line += " s"; break;
      default: line += " ?"; break;
    }
    out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The read end of a named pipe that a case opened before the save, and what the save sent it.
int gPipeReader = -1;
std::string drainPipeReader() {
  if (gPipeReader < 0) return "";
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = ::read(gPipeReader, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
  ::close(gPipeReader);
  gPipeReader = -1;
  ::close(100);  // the write end of a case's output pipe
  return got;
}

std::string makeNode(const std::filesystem::path& path, mode_t kind, dev_t device = 0) {
  if (::mknod(path.c_str(), kind | 0666, device) != 0) return "mknod " + path.string() + " failed";
  return "";
}

// Where a case's save runs: in the test's process, or in a child that has become a user who is not root,
// or in a child whose folder "small" is a 16 KiB file system of its own.
enum class Runs { Here, AsNobody, OnAFullDisk };

// The save's error (its temporary names' random part as XXXXXX), or "saved"; then, after a line "--", the
// folder's entries and what a pipe's reader got.
std::string saveAndLook(const std::filesystem::path& dir, const std::string& path, std::string_view bytes,
                        bool userFile) {
  auto written = file_helpers::WriteFileAtomic(path, bytes, {.mode = 0600, .userFile = userFile});
  static const std::regex random(R"(\.tmp-[A-Za-z0-9]{6})");
  std::string out = written ? "saved" : std::regex_replace(written.error().Text(), random, ".tmp-XXXXXX");
  out += "\n--\n";
  for (const auto& line : describe(dir)) out += line + "\n";
  if (const std::string read = drainPipeReader(); !read.empty()) out += "read=" + read + "\n";
  return out;
}

std::string inChild(Runs where, const std::function<std::string()>& step) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string out;
    if (where == Runs::AsNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) out = "setuid failed";
    if (out.empty()) out = step();
    (void)::write(pipeFds[1], out.data(), out.size());
    std::_Exit(0);
  }
  ::close(pipeFds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

// Mounts a file system of 16 KiB at `folder` in a mount namespace of the calling process alone.
std::string mountSmallDisk(const std::filesystem::path& folder) {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0) {
    return std::string("mount failed: ") + std::strerror(errno);
  }
  return "";
}

// Every kind of node a saved path can lead to, each in a folder of its own (device nodes made there),
// saved as a store's document and as a file the user named: only a regular file or nothing is replaced,
// a link is written through and stays, a device or a named pipe the user named gets the bytes in place.
TEST(WriteFileAtomic, ASaveReplacesOnlyARegularFileOrNothingAndWritesADeviceTheUserNamedInPlace) {
  TC_REQUIRE_FACILITY(::geteuid() == 0, "root (device nodes, a mount namespace, a user to become)");
  namespace fs = std::filesystem;
  using Make = std::function<std::string(const fs::path& dir)>;  // a failure's text, or ""
  const auto link = [](const std::string& from, const std::string& to) {
    return [from, to](const fs::path& dir) {
      fs::create_symlink(to, dir / from);
      return std::string();
    };
  };
  const auto both = [](Make first, Make second) {
    return [first, second](const fs::path& dir) {
      std::string made = first(dir);
      return made + second(dir);
    };
  };
  const Make null = [](const fs::path& dir) { return makeNode(dir / "null", S_IFCHR, ::makedev(1, 3)); };
  const Make full = [](const fs::path& dir) { return makeNode(dir / "full", S_IFCHR, ::makedev(1, 7)); };
  const Make fifo = [](const fs::path& dir) { return makeNode(dir / "fifo", S_IFIFO); };
  const Make readFifo = [](const fs::path& dir) {
    if (std::string made = makeNode(dir / "fifo", S_IFIFO); !made.empty()) return made;
    gPipeReader = ::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    return std::string(gPipeReader < 0 ? "no reader" : "");
  };
  // A pipe as the standard output is one, at descriptor 100, and a link to the name the system makes up
  // for it (as /dev/stdout leads to /proc/self/fd/1).
  const Make outputPipe = [](const fs::path& dir) {
    int fds[2];
    if (::pipe(fds) != 0 || ::dup2(fds[1], 100) != 100) return std::string("no pipe");
    ::close(fds[1]);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    gPipeReader = fds[0];
    fs::create_symlink("/proc/self/fd/100", dir / "out");
    return std::string();
  };
  const Make file = [](const fs::path& dir) {
    std::ofstream(dir / "target") << "old";
    return std::string();
  };
  const Make socket = [](const fs::path& dir) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (dir / "sock").string();
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return std::string(bound ? "" : "no socket");
  };
  const Make readOnlyFolder = [](const fs::path& dir) {
    fs::create_directory(dir / "ro");
    std::ofstream(dir / "ro" / "f") << "old";
    return std::string(::chown(dir.c_str(), 65534, 65534) == 0 && ::chown((dir / "ro").c_str(), 65534, 65534) == 0 &&
                               ::chown((dir / "ro" / "f").c_str(), 65534, 65534) == 0 && ::chmod((dir / "ro").c_str(), 0555) == 0
                           ? ""
                           : "chown failed");
  };
  const Make smallDisk = [](const fs::path& dir) {
    fs::create_directory(dir / "small");
    return std::string();
  };
  const Make nothing = [](const fs::path&) { return std::string(); };
  const std::string bytes = "new bytes";
  const std::string large(64 * 1024, 'x');

  const struct Case {
    const char* name;
    Make make;
    const char* path;  // saved, in the case's folder
    bool userFile;
    std::string want;  // the save's error ("%D" the folder) or "saved", then "--" and the folder's entries
    Runs where = Runs::Here;
  } cases[] = {
      {"a character device", null, "null", false, "%D/null is not a regular file.\n--\nnull c\n"},
      {"a character device the user names", null, "null", true, "saved\n--\nnull c\n"},
      {"a full device the user names", full, "full", true, "write %D/full: no space left on device\n--\nfull c\n"},
      {"a link to a character device", both(null, link("config.json", "null")), "config.json", false,
       "%D/config.json is not a regular file.\n--\nconfig.json l>null\nnull c\n"},
      {"a link to a character device the user names", both(null, link("key", "null")), "key", true,
       "saved\n--\nkey l>null\nnull c\n"},
      {"a named pipe with a reader", readFifo, "fifo", false, "%D/fifo is not a regular file.\n--\nfifo p\n"},
      {"a named pipe with a reader the user names", readFifo, "fifo", true, "saved\n--\nfifo p\nread=new bytes\n"},
      {"a link to a named pipe with a reader the user names", both(readFifo, link("key", "fifo")), "key", true,
       "saved\n--\nfifo p\nkey l>fifo\nread=new bytes\n"},
      {"a named pipe without a reader the user names", fifo, "fifo", true,
       "open %D/fifo: no such device or address\n--\nfifo p\n"},
      {"a link to the pipe of the output the user names", outputPipe, "out", true,
       "saved\n--\nout l>/proc/self/fd/100\nread=new bytes\n"},
      {"a link to the pipe of the output", outputPipe, "out", false,
       "%D/out is not a regular file.\n--\nout l>/proc/self/fd/100\n"},
      {"a socket the user names", socket, "sock", true, "%D/sock is not a regular file.\n--\nsock s\n"},
      {"a folder", [](const fs::path& dir) { return std::string(fs::create_directory(dir / "folder") ? "" : "no folder"); },
       "folder", false, "open %D/folder: is a directory\n--\nfolder d\n"},
      {"a link to a folder the user names", link("link", "."), "link", true, "open %D/link: is a directory\n--\nlink l>.\n"},
      {"a dangling link", link("link", "nowhere"), "link", false, "saved\n--\nlink l>nowhere\nnowhere f=new bytes\n"},
      {"a dangling link into a missing folder", link("link", "missing/f"), "link", true,
       "open %D/missing/.f.tmp-XXXXXX: no such file or directory\n--\nlink l>missing/f\n"},
      {"a link loop", both(link("a", "b"), link("b", "a")), "a", true,
       "open %D/a: too many levels of symbolic links\n--\na l>b\nb l>a\n"},
      {"a link to a regular file", both(file, link("link", "target")), "link", false,
       "saved\n--\nlink l>target\ntarget f=new bytes\n"},
      {"a link to a link to a regular file the user names",
       [&](const fs::path& dir) {
         std::string made = both(file, link("second", "target"))(dir);
         return made + link("first", (dir / "second").string())(dir);
       },
       "first", true, "saved\n--\nfirst l>%D/second\nsecond l>target\ntarget f=new bytes\n"},
      {"a regular file", file, "target", false, "saved\n--\ntarget f=new bytes\n"},
      {"a hard link to another document",
       [&](const fs::path& dir) {
         file(dir);
         fs::create_hard_link(dir / "target", dir / "twin");
         return std::string();
       },
       "twin", false, "saved\n--\ntarget f=old\ntwin f=new bytes\n"},
      {"nothing", nothing, "new", true, "saved\n--\nnew f=new bytes\n"},
      {"a file in a read-only folder", readOnlyFolder, "ro/f", true,
       "open %D/ro/.f.tmp-XXXXXX: permission denied\n--\nro d\nro/f f=old\n", Runs::AsNobody},
      {"a full disk", smallDisk, "small/f", false,
       "write %D/small/.f.tmp-XXXXXX: no space left on device\n--\nsmall d\nsmall/f f=old\n", Runs::OnAFullDisk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir tmp;
    const std::string dir = tmp.Path().string();
    ASSERT_EQ(c.make(tmp.Path()), "");
    const std::string path = tmp.Sub(c.path);
    const std::string_view saved = c.where == Runs::OnAFullDisk ? std::string_view(large) : std::string_view(bytes);
    const std::function<std::string()> step = [&] { return saveAndLook(tmp.Path(), path, saved, c.userFile); };
    std::string got;
    if (c.where == Runs::Here) {
      got = step();
    } else {
      got = inChild(c.where, [&] {
        if (c.where != Runs::OnAFullDisk) return step();
        if (std::string mounted = mountSmallDisk(tmp.Path() / "small"); !mounted.empty()) return mounted;
        std::ofstream(tmp.Path() / "small" / "f") << "old";
        return step();
      });
    }
    std::string want = c.want;
    for (std::size_t at; (at = want.find("%D")) != std::string::npos;) want.replace(at, 2, dir);
    EXPECT_EQ(got, want);
    drainPipeReader();
  }
}

TEST(WriteFileAtomic, FailuresLeaveThePathAsItWasAndNoTemporaryFile) {
  ScopedTempDir tmp;
  std::filesystem::create_directories(tmp.Sub("folder/inside"));

  auto missing = file_helpers::WriteFileAtomic(tmp.Sub("none/f"), "x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "open " + tmp.Sub("none/.f.tmp-XXXXXX") + ": no such file or directory");

  auto slash = file_helpers::WriteFileAtomic(tmp.Sub("folder/"), "x");
  ASSERT_FALSE(slash);
  EXPECT_EQ(slash.error().Text(), "open " + tmp.Sub("folder/") + ": is a directory");
  EXPECT_EQ(names(tmp), std::vector<std::string>{"folder"});
}

// A prepared copy changes nothing until its commit, and dropped it leaves nothing behind; what
// WriteFileAtomic refuses, and a device even when the user named it, is refused before any byte.
TEST(PrepareFileAtomic, TheFileChangesOnlyAtTheCommit) {
  ScopedTempDir tmp;
  std::ofstream(tmp.Sub("doc")) << "old";
  {
    auto dropped = file_helpers::PrepareFileAtomic(tmp.Sub("doc"), "dropped");
    ASSERT_TRUE(dropped) << dropped.error().Text();
    EXPECT_EQ(ReadWholeFile(tmp.Sub("doc")), "old");
    EXPECT_EQ(names(tmp).size(), 2u);  // the copy beside it
  }
  EXPECT_EQ(names(tmp), std::vector<std::string>{"doc"});
  auto kept = file_helpers::PrepareFileAtomic(tmp.Sub("doc"), "new", {.mode = 0640});
  ASSERT_TRUE(kept) << kept.error().Text();
  EXPECT_EQ(ReadWholeFile(tmp.Sub("doc")), "old");
  ASSERT_TRUE(kept->Commit());
  EXPECT_EQ(ReadWholeFile(tmp.Sub("doc")), "new");
  EXPECT_EQ(modeOf(tmp.Sub("doc")), 0640u);
  EXPECT_EQ(names(tmp), std::vector<std::string>{"doc"});

  std::filesystem::create_directories(tmp.Sub("folder"));
  auto folder = file_helpers::PrepareFileAtomic(tmp.Sub("folder"), "x");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().Text(), file_helpers::WriteFileAtomic(tmp.Sub("folder"), "x").error().Text());
  EXPECT_FALSE(file_helpers::PrepareFileAtomic("/dev/null", "x", {.userFile = true}));
  EXPECT_EQ(names(tmp), (std::vector<std::string>{"doc", "folder"}));
}

// A prepared copy of a file holds its bytes, runs from where it lies before its commit, and a source that
// ReadUserFileBlocks refuses (past the limit, no regular file, missing) leaves nothing beside the target.
TEST(PrepareFileCopy, CopiesTheSourceBesideTheTargetOrNothing) {
  ScopedTempDir tmp, bin;
  std::string content(200000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  std::ofstream(tmp.Sub("source"), std::ios::binary) << content;
  std::ofstream(bin.Sub("program")) << "old";
  {
    auto copy = file_helpers::PrepareFileCopy(tmp.Sub("source"), bin.Sub("program"), content.size(), {.mode = 0755});
    ASSERT_TRUE(copy) << copy.error().Text();
    EXPECT_EQ(ReadWholeFile(copy->Path()), content);
    EXPECT_EQ(modeOf(copy->Path()), 0755u);
    EXPECT_EQ(ReadWholeFile(bin.Sub("program")), "old");
    ASSERT_TRUE(copy->Commit());
    EXPECT_EQ(copy->Path(), "");
  }
  EXPECT_EQ(ReadWholeFile(bin.Sub("program")), content);
  EXPECT_EQ(names(bin), std::vector<std::string>{"program"});

  struct Case {
    const char* name;
    std::string source;
    std::size_t limit;
    std::string error;
  } cases[] = {
      {"past the limit", tmp.Sub("source"), content.size() - 1,
       tmp.Sub("source") + " is larger than " + std::to_string(content.size() - 1) + " bytes."},
      {"a folder", bin.Path().string(), content.size(), bin.Path().string() + " is not a regular file."},
      {"missing", tmp.Sub("missing"), content.size(), "open " + tmp.Sub("missing") + ": no such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto copy = file_helpers::PrepareFileCopy(c.source, bin.Sub("program"), c.limit, {.mode = 0755});
    ASSERT_FALSE(copy);
    EXPECT_EQ(copy.error().Text(), c.error);
    EXPECT_EQ(ReadWholeFile(bin.Sub("program")), content);
    EXPECT_EQ(names(bin), std::vector<std::string>{"program"});
  }
}

TEST(WriteFileAtomic, AReadOnlyFileIsReplacedOnlyWhenAsked) {
  ScopedTempDir tmp;
  const std::string path = tmp.Sub("ro");
  std::ofstream(path) << "old";
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const auto steps = [&] {
    auto refused = file_helpers::WriteFileAtomic(path, "new");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Text(), "open " + path + ": permission denied");
    EXPECT_EQ(ReadWholeFile(path), "old");
    ASSERT_TRUE(file_helpers::WriteFileAtomic(path, "new", {.replaceReadOnly = true}));
    EXPECT_EQ(ReadWholeFile(path), "new");
  };
  if (::geteuid() != 0) {
    steps();
    return;
  }
  // The superuser may write every file: the same steps run in a child that has become "nobody".
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::chown(tmp.Path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  EXPECT_EXIT(
      {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) std::_Exit(2);
        steps();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadWholeFile(path), "new");
}

// What the file being written looked like when a write went past the file size limit.
int gWatched = -1;
struct stat gSeen {};
bool gSeenOk = false;
extern "C" void onFileTooLarge(int) { gSeenOk = ::fstat(gWatched, &gSeen) == 0; }

TEST(WriteFileAtomic, AFailedWriteKeepsTheOldFileAndTheModeWasOwnerOnlyFromTheFirstByte) {
  ScopedTempDir tmp;
  ScopedUmask mask(0);  // a file created wider than asked would show it
  const std::string path = tmp.Sub("secret");
  std::ofstream(path) << "old content";
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);

  // The temporary file gets the lowest free descriptor: the one seen when the second write fails.
  gWatched = ::dup(0);
  ASSERT_GE(gWatched, 0);
  ::close(gWatched);
  gSeenOk = false;
  auto written = test_support::WithFileSizeLimit(
      1, onFileTooLarge, [&] { return file_helpers::WriteFileAtomic(path, "new content", {.mode = 0600}); });

  ASSERT_FALSE(written);
  EXPECT_TRUE(written.error().Text().starts_with("write " + tmp.Sub(".secret.tmp-"))) << written.error().Text();
  EXPECT_TRUE(written.error().Text().ends_with(": file too large")) << written.error().Text();
  EXPECT_EQ(ReadWholeFile(path), "old content");
  EXPECT_EQ(modeOf(path), 0644u);
  EXPECT_EQ(names(tmp), std::vector<std::string>{"secret"});

  ASSERT_TRUE(gSeenOk);
  EXPECT_TRUE(S_ISREG(gSeen.st_mode));
  EXPECT_EQ(gSeen.st_size, 1);
  EXPECT_EQ(gSeen.st_mode & 07777, 0600u);
}

}  // namespace
