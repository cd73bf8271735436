// End-to-end runs of the built client, as a user who is not root, over store documents of every kind a
// path can lead to: a document that cannot be read fails the commands that need its store and is left
// exactly as it was, one that reads but does not decode is replaced and its bytes kept aside, and no run
// hangs on a named pipe or reads a device without end.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/cli_runner.hpp"
#include "support/facility.hpp"

namespace store_documents {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using test_support::CLIRunner;
using test_support::ProcessResult;

// The user the client runs as when the suite runs as root, which would read a file of mode 0200.
constexpr uid_t kNobody = 65534;
constexpr const char* kSetpriv = "/usr/bin/setpriv";

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every entry below `root`, links not followed: its kind, and a regular file's bytes (its size when
// large) or a link's target. Two equal snapshots mean nothing was written, made or moved.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::file_status status = it->symlink_status();
    std::string what;
    switch (status.type()) {
      case fs::file_type::regular: {
        const auto size = fs::file_size(it->path());
        what = size > (1u << 20) ? "file of " + std::to_string(size) + " bytes" : "file: " + slurp(it->path());
        break;
      }
      case fs::file_type::symlink: what = "link to " + fs::read_symlink(it->path()).string(); break;
      case fs::file_type::directory: what = "folder"; break;
      default: what = "kind " + std::to_string(static_cast<int>(status.type())); break;
    }
    entries[it->path().lexically_relative(root).string()] = what;
  }
  return entries;
}

void makeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  ::close(fd);
}

// A character device node of our own in the test's folder (never the system's): 1,3 null, 1,5 zero, 1,7 full.
void makeDevice(const fs::path& path, unsigned minor) {
  ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, minor)), 0) << std::strerror(errno);
}

// What a form leaves of the document, besides failing or not.
enum class Outcome {
  Refused,   // the store cannot be read: commands that need it fail, the entry stays as it was
  KeptAside, // read but no document: replaced by the defaults, the bytes kept as "<name>.corrupt-<time>"
  Replaced,  // read, and holds nothing to keep: replaced by the defaults
};

struct Form {
  const char* name;
  // Makes the entry at `path` (the store's document) with `folder` free for the things it links to.
  std::function<void(const fs::path& path, const fs::path& folder)> make;
  Outcome outcome;
};

void writeBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

const std::vector<Form>& forms() {
  static const std::vector<Form> all{
      {"a folder", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }, Outcome::Refused},
      {"a named pipe", [](const fs::path& p, const fs::path&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       Outcome::Refused},
      {"a socket", [](const fs::path& p, const fs::path&) { makeSocket(p); }, Outcome::Refused},
      {"a character device", [](const fs::path& p, const fs::path&) { makeDevice(p, 5); }, Outcome::Refused},
      {"a link to a folder",
       [](const fs::path& p, const fs::path& f) {
         fs::create_directory(f / "dir");
         fs::create_symlink(f / "dir", p);
       },
       Outcome::Refused},
      {"a link to a named pipe",
       [](const fs::path& p, const fs::path& f) {
         ASSERT_EQ(::mkfifo((f / "fifo").c_str(), 0600), 0);
         fs::create_symlink(f / "fifo", p);
       },
       Outcome::Refused},
      {"a link to a socket",
       [](const fs::path& p, const fs::path& f) {
         makeSocket(f / "sock");
         fs::create_symlink(f / "sock", p);
       },
       Outcome::Refused},
      {"a link to a zero device",
       [](const fs::path& p, const fs::path& f) {
         makeDevice(f / "zero", 5);
         fs::create_symlink(f / "zero", p);
       },
       Outcome::Refused},
      {"a link to a null device",
       [](const fs::path& p, const fs::path& f) {
         makeDevice(f / "null", 3);
         fs::create_symlink(f / "null", p);
       },
       Outcome::Refused},
      {"a link to a full device",
       [](const fs::path& p, const fs::path& f) {
         makeDevice(f / "full", 7);
         fs::create_symlink(f / "full", p);
       },
       Outcome::Refused},
      {"a dangling link", [](const fs::path& p, const fs::path& f) { fs::create_symlink(f / "missing", p); },
       Outcome::Refused},
      {"a link loop", [](const fs::path& p, const fs::path&) { fs::create_symlink(p.filename(), p); },
       Outcome::Refused},
      {"unreadable (0200)",
       [](const fs::path& p, const fs::path&) {
         writeBytes(p, R"({"APIEndpoint": "https://kept.example.test"})");
         fs::permissions(p, fs::perms::owner_write);
       },
       Outcome::Refused},
      {"larger than the reader's bound",
       [](const fs::path& p, const fs::path&) {
         writeBytes(p, "{}");
         fs::resize_file(p, (std::uintmax_t{16} << 20) + 1);
       },
       Outcome::Refused},
      {"empty", [](const fs::path& p, const fs::path&) { writeBytes(p, ""); }, Outcome::Replaced},
      {"null", [](const fs::path& p, const fs::path&) { writeBytes(p, "null"); }, Outcome::Replaced},
      {"truncated", [](const fs::path& p, const fs::path&) { writeBytes(p, R"({"APIEndpoint": "https://x.test",)"); },
       Outcome::KeptAside},
      // Behind a byte-order mark, the document it holds (user_text_files_test reads each store behind each mark).
      {"a byte-order mark", [](const fs::path& p, const fs::path&) { writeBytes(p, "\xEF\xBB\xBF{}"); },
       Outcome::Replaced},
      {"truncated behind a byte-order mark",
       [](const fs::path& p, const fs::path&) { writeBytes(p, "\xEF\xBB\xBF{\"APIEndpoint\": \"https://x.test\","); },
       Outcome::KeptAside},
      {"a list at the top", [](const fs::path& p, const fs::path&) { writeBytes(p, R"([{"Plugins": {}}])"); },
       Outcome::KeptAside},
  };
  return all;
}

struct Store {
  const char* document;  // below the configuration folder
  // Command lines that need the store (a failure names it); the version line and help need none.
  std::vector<std::vector<std::string>> needing;
};

class StoreDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() == 0) {
      TC_REQUIRE_FACILITY(::access(kSetpriv, X_OK) == 0, "setpriv (util-linux), to run the client as nobody");
      fs::permissions(cli_.ConfigHome(), fs::perms::others_exec, fs::perm_options::add);
      // Nobody may be unable to reach the build folder (a clone below root's home); a plug-in's process is
      // started from the client's own path, so the client runs from a folder nobody can reach.
      const fs::path bin = cli_.ConfigHome() / "bin";
      fs::create_directory(bin);
      client_ = test_support::LaunchCommand(test_support::PlaceClient(bin).string());
    }
  }

  // A run of the client in the configuration folder `home`, as nobody when the suite is root.
  ProcessResult run(const fs::path& home, const std::vector<std::string>& args) {
    std::vector<std::string> argv;
    if (::geteuid() == 0) {
      argv = {kSetpriv, "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody), "--clear-groups",
              "--"};
    }
    argv.insert(argv.end(), client_.begin(), client_.end());
    argv.insert(argv.end(), args.begin(), args.end());
    test_support::ProcessOptions options = cli_.Options();
    options.env["TALVANECLOUD_CONFIG_HOME"] = home.string();
    options.env["HOME"] = home.string();
    return test_support::RunProcess(argv, options);
  }

  // A fresh configuration folder that nobody owns, with the documents that first runs write (made once, then
  // copied).
  fs::path freshHome(const std::string& name) {
    const fs::path first = cli_.ConfigHome() / "first-runs";
    if (!fs::exists(first)) {
      fs::create_directories(first / "plugins" / "dravine");
      giveAway(first);
      const auto version = run(first, {"--version"});
      EXPECT_EQ(version.exitCode, 0) << version.err;
      (void)run(first, {"dv", "vs", "list"});  // and the Cloud Foundry document, which the plug-in reads
      EXPECT_TRUE(fs::is_regular_file(first / ".cf" / "config.json"));
    }
    const fs::path home = cli_.ConfigHome() / name;
    fs::copy(first, home, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    giveAway(home);
    return home;
  }

  static void giveAway(const fs::path& root) {
    if (::geteuid() != 0) return;
    ASSERT_EQ(::lchown(root.c_str(), kNobody, kNobody), 0);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    }
  }

  CLIRunner cli_;
  std::vector<std::string> client_ = test_support::ClientCommand();
};

TEST_F(StoreDocuments, ADocumentThatCannotBeReadFailsItsStoreAndIsNeverWritten) {
  const std::vector<Store> stores{
      {"config.json", {{"target"}, {"config", "--list"}, {"config", "--http-timeout", "7"}}},
      {"plugins/config.json", {{"target"}, {"config", "--list"}, {"plugin", "list"}}},
      {"plugins/dravine/config.json", {{"dv", "vs", "list"}}},
  };
  const fs::path soundHome = freshHome("sound");
  const std::vector<std::vector<std::string>> needingNone{{"--version"}, {"help"}};
  std::vector<ProcessResult> sound;
  for (const auto& line : needingNone) sound.push_back(run(soundHome, line));

  int made = 0;
  for (const auto& store : stores) {
    for (const auto& form : forms()) {
      SCOPED_TRACE(std::string(store.document) + " as " + form.name);
      const fs::path home = freshHome("case-" + std::to_string(++made));
      const fs::path document = home / store.document;
      const fs::path folder = home / "things";
      fs::remove(document);
      fs::create_directory(folder);
      form.make(document, folder);
      giveAway(home);
      const std::string original = fs::is_regular_file(fs::symlink_status(document)) && form.outcome != Outcome::Refused
                                       ? slurp(document)
                                       : "";
      const auto before = snapshot(home);

      for (size_t i = 0; i < needingNone.size(); ++i) {
        const auto result = run(home, needingNone[i]);
        EXPECT_EQ(result.exitCode, 0) << needingNone[i].front() << ": " << result.err;
        EXPECT_EQ(result.out, sound[i].out) << needingNone[i].front();
        if (form.outcome == Outcome::Refused) {
          EXPECT_EQ(result.err, "") << needingNone[i].front();
        }
      }
      for (const auto& command : store.needing) {
        const auto result = run(home, command);
        EXPECT_FALSE(result.timedOut) << command.front();
        if (form.outcome != Outcome::Refused) {
          EXPECT_THAT(result.err, Not(HasSubstr("Configuration error"))) << command.front();
          continue;
        }
        EXPECT_EQ(result.exitCode, 1) << command.front() << ": " << result.out << result.err;
        EXPECT_THAT(result.err, StartsWith("FAILED\nConfiguration error: ")) << command.front();
        EXPECT_THAT(result.err, HasSubstr(document.string())) << command.front() << ": the store is named";
        EXPECT_EQ(result.out, "") << command.front();
      }

      if (form.outcome == Outcome::Refused) {
        EXPECT_EQ(snapshot(home), before) << "a run over a store it cannot read writes nothing";
        continue;
      }
      std::vector<std::string> aside;
      for (const auto& entry : fs::directory_iterator(document.parent_path())) {
        if (entry.path().filename().string().starts_with("config.json.corrupt-")) aside.push_back(slurp(entry.path()));
      }
      if (form.outcome == Outcome::KeptAside) {
        EXPECT_THAT(aside, ::testing::ElementsAre(original)) << "the bytes are kept aside";
      } else {
        EXPECT_THAT(aside, ::testing::IsEmpty());
      }
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(document))) << "the defaults replace it";
    }
  }
}

}  // namespace store_documents
