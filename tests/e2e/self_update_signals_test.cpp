// The Linux client's self-update asked to end, and refused by the release's start: an interrupt, termination
// or hang-up signal at each stage of "update -f" (the download, its checksum, the copy beside the
// executable, the copy's start, the commit) leaves nothing the update made and the executable whole, and the
// run ends by that signal; each way the release fails its start has its own message.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "self_update_fixture.hpp"
#include "support/hang_limit.hpp"
#include "support/process_ends.hpp"
#include "support/read_file.hpp"
#include "support/run_process.hpp"
#include "support/stall_server.hpp"

namespace self_update_signals_test {
namespace {

namespace fs = std::filesystem;
using test_support::EndsSoon;
using test_support::ReadWholeFile;
using ::testing::HasSubstr;

class SelfUpdateSignals : public self_update_fixture::SelfUpdate {
 protected:
  // The download's file under "tmp", if there is one.
  fs::path downloadFile() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(cli_.ConfigHome() / "tmp", ec)) {
      const fs::path file = entry.path() / "talvanecloud-installer";
      if (entry.path().filename().string().starts_with("vt_") && fs::exists(file, ec)) return file;
    }
    return {};
  }
  bool downloadFolderThere() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(cli_.ConfigHome() / "tmp", ec)) {
      if (entry.path().filename().string().starts_with("vt_")) return true;
    }
    return false;
  }
  // The new files beside the executable.
  std::vector<fs::path> newFiles() const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(copy_.parent_path(), ec)) {
      if (entry.path().filename().string().starts_with(".talvanecloud.new-")) found.push_back(entry.path());
    }
    return found;
  }
};

// A descriptor the process holds: where it leads and how it was opened.
struct Held {
  fs::path path;
  unsigned long flags = 0;
};

std::vector<Held> heldBy(int pid) {
  std::vector<Held> held;
  std::error_code ec;
  const fs::path proc = "/proc/" + std::to_string(pid);
  for (const auto& fd : fs::directory_iterator(proc / "fd", ec)) {
    std::error_code gone;
    Held one{fs::read_symlink(fd.path(), gone)};
    if (gone) continue;
    std::ifstream info(proc / "fdinfo" / fd.path().filename());
    std::string field;
    while (info >> field) {
      if (field == "flags:" && info >> std::oct >> one.flags) break;
    }
    held.push_back(std::move(one));
  }
  return held;
}

bool holds(int pid, const fs::path& path, bool writing) {
  std::error_code ec;
  const fs::path named = fs::weakly_canonical(path, ec);
  for (const Held& one : heldBy(pid)) {
    if (one.path == named && ((one.flags & O_ACCMODE) != O_RDONLY) == writing) return true;
  }
  return false;
}

// Whether every thread of the process stands still (stopped), or the process is gone.
bool standsStill(int pid) {
  std::error_code ec;
  bool any = false;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    const std::string line = ReadWholeFile(task.path() / "stat");
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) continue;
    const char state = line[close + 2];
    if (state != 'T' && state != 't') return false;
    any = true;
  }
  return any || ec;
}

// Sends a signal to the client once `at` holds: checked over and over while the client runs. With `still`,
// `at` is a moment that passes: the client is stopped first and asked again while it stands still, and only
// then given the signal, which it takes as soon as it goes on (otherwise it goes on, and so does the watch).
class SignalAt {
 public:
  SignalAt(int sig, std::function<bool(int pid)> at, bool still) : sig_(sig), at_(std::move(at)), still_(still) {}
  ~SignalAt() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  SignalAt(const SignalAt&) = delete;
  SignalAt& operator=(const SignalAt&) = delete;

  test_support::ProcessOptions Options(test_support::ProcessOptions options) {
    options.started = [this](int pid) { thread_ = std::thread([this, pid] { watch(pid); }); };
    return options;
  }
  /// Once the run has ended: whether the signal was sent.
  bool Sent() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    return sent_;
  }

 private:
  void watch(int pid) {
    while (!done_) {
      if (at_(pid)) {
        if (!still_) {
          ::kill(pid, sig_);
          sent_ = true;
          return;
        }
        ::kill(pid, SIGSTOP);
        const auto limit = std::chrono::steady_clock::now() + test_support::kHangLimit;
        while (!standsStill(pid) && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
        const bool there = at_(pid);
        if (there) ::kill(pid, sig_);
        ::kill(pid, SIGCONT);
        if (there) {
          sent_ = true;
          return;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  int sig_;
  std::function<bool(int pid)> at_;
  bool still_;
  std::atomic<bool> done_{false};
  bool sent_ = false;
  std::thread thread_;
};

// Each stage of the update, held by what the test controls (the reply that never ends, the release's start
// that waits) or caught while it lasts (a release of 32 MiB), each end signal: the run ends by that signal,
// leaving no new file beside the executable and nothing in "tmp"; the executable is the client as it was, or
// the release once the commit is done, and runs.
TEST_F(SelfUpdateSignals, AnEndSignalAtEachStageLeavesNothingAndEndsTheRun) {
  enum class Stage { Download, Checksum, Copy, StartCheck, Commit };
  struct Row {
    const char* name;
    Stage stage;
  } stages[] = {
      {"the download", Stage::Download},   {"its checksum", Stage::Checksum}, {"the copy", Stage::Copy},
      {"the start check", Stage::StartCheck}, {"the commit", Stage::Commit},
  };
  struct Signal {
    const char* name;
    int sig;
  } signals[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};

  std::string large = ReadWholeFile(TC_E2E_RELEASE_VERSION);
  ASSERT_FALSE(large.empty());
  large.resize(large.size() + (std::size_t{32} << 20), '\0');  // bytes after the program's segments
  const std::string marking = ReadWholeFile(TC_E2E_RELEASE_MARKS);
  ASSERT_FALSE(marking.empty());
  const fs::path marker = cli_.ConfigHome() / "release-started";
  cli_.SetEnv("TC_E2E_RELEASE_MARKER", marker.string());
  // A reply that sends 4 KiB of a larger release and then nothing more.
  test_support::StallServer stall("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                  std::to_string(large.size()) + "\r\n\r\n" + std::string(4096, 'r'));

  for (const Row& row : stages) {
    const std::string& release = row.stage == Stage::StartCheck ? marking : large;
    publish(release, row.stage == Stage::Download ? stall.URL() + "/releases/99.0.0/talvanecloud" : "");
    std::function<bool(int)> at;
    bool still = true;
    switch (row.stage) {
      case Stage::Download:
        at = [&](int) {
          const fs::path file = downloadFile();
          std::error_code ec;
          return !file.empty() && fs::file_size(file, ec) >= 4096 && !ec;
        };
        still = false;
        break;
      case Stage::Checksum:
        at = [&](int pid) {
          const fs::path file = downloadFile();
          return !file.empty() && holds(pid, file, false) && newFiles().empty();
        };
        break;
      case Stage::Copy:
        at = [&](int pid) {
          for (const fs::path& file : newFiles()) {
            if (holds(pid, file, true)) return true;
          }
          return false;
        };
        break;
      case Stage::StartCheck:
        at = [&](int) { return fs::exists(marker); };
        still = false;
        break;
      case Stage::Commit:
        at = [&](int) {
          std::error_code ec;
          return !fs::equivalent(copy_, test_support::ClientFile(), ec) && !ec && downloadFolderThere();
        };
        break;
    }
    for (const Signal& signal : signals) {
      SCOPED_TRACE(std::string(row.name) + ", " + signal.name);
      // A stage that passes by itself is caught in one of a few runs.
      bool caught = false;
      for (int run = 0; run < 5 && !caught; ++run) {
        fs::remove(marker);
        SignalAt watch(signal.sig, at, still);
        auto r = updateCopy(watch.Options(cli_.Options()));
        caught = watch.Sent();
        if (!caught) continue;
        EXPECT_EQ(r.signal, signal.sig) << r.exitCode << "\n" << r.out << r.err;
        EXPECT_EQ(tempArea(), std::vector<std::string>{});
        EXPECT_EQ(binFolder(), std::vector<std::string>{"talvanecloud"});
        if (row.stage == Stage::Commit) {
          EXPECT_TRUE(ReadWholeFile(copy_) == release) << "the release is not whole";
        } else {
          EXPECT_TRUE(fs::equivalent(copy_, test_support::ClientFile())) << "the client was replaced";
        }
        if (fs::exists(marker)) {
          const std::string pid = ReadWholeFile(marker).substr(0, ReadWholeFile(marker).find('\n'));
          EXPECT_TRUE(EndsSoon(std::stoi(pid))) << "the release " << pid << " runs on";
        }
        auto version = runCopy({"--version"});
        EXPECT_EQ(version.exitCode, 0) << version.err;
      }
      EXPECT_TRUE(caught) << "the stage was never caught";
    }
  }
}

// A release that does not tell its version when started here replaces nothing, each cause with its message:
// one that runs past the 10 s, writes more than 64 KiB, ends with another exit status, writes nothing or is
// ended by a signal, and one this system cannot start (its interpreter or a library it needs is not there)
// fails as a start of it would. The client stays byte for byte and runs; nothing is left in "tmp" nor beside it.
TEST_F(SelfUpdateSignals, AReleaseThatFailsItsStartSaysWhy) {
  struct Case {
    const char* name;
    const char* program;
    std::string message;  // after the release's path
  } cases[] = {
      {"a program that never ends", TC_E2E_RELEASE_HANGS, " did not tell its version within 10 seconds."},
      {"a program that writes more than 64 KiB", TC_E2E_RELEASE_FLOODS,
       " wrote more than 65536 bytes when asked for its version."},
      {"a program whose --version fails", TC_E2E_RELEASE_FAILS,
       " ended with exit status 3 when asked for its version."},
      {"a program that writes nothing", TC_E2E_RELEASE_SILENT, " wrote nothing when asked for its version."},
      {"a program killed by a signal", TC_E2E_RELEASE_KILLED,
       " was ended by signal 9 when asked for its version."},
      {"a program whose interpreter is not there", TC_E2E_RELEASE_FOREIGN_INTERPRETER, ""},
      {"a program that needs a library that is not there", TC_E2E_RELEASE_MISSING_LIBRARY, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string release = ReadWholeFile(c.program);
    ASSERT_FALSE(release.empty());
    publish(release);
    auto r = updateCopy();
    const std::string saved = savedIn(r.out);
    EXPECT_THAT(saved, ::testing::EndsWith("/talvanecloud-installer")) << r.out;
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr(std::to_string(release.size()) + " bytes downloaded\n"));
    const std::string message =
        c.message.empty() ? "fork/exec " + saved + ": exec format error" : "The new version " + saved + c.message;
    EXPECT_EQ(r.err, "FAILED\n" + message + "\n\n");
    EXPECT_EQ(tempArea(), std::vector<std::string>{});
    EXPECT_EQ(binFolder(), std::vector<std::string>{"talvanecloud"});
    EXPECT_TRUE(fs::equivalent(copy_, test_support::ClientFile())) << "the client was replaced";
    auto version = runCopy({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_THAT(version.out, HasSubstr("version 0.13.1"));
  }
}

}  // namespace
}  // namespace self_update_signals_test
