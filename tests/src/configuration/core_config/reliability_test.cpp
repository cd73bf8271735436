// Several processes saving the core document at once, and a writer killed in the middle of its saves.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <random>
#include <thread>

#include "config_fixture.hpp"

extern char** environ;

namespace {

using core_config_test::ReadFile;

// Starts the writer helper; with `out` set, its standard output is the returned pipe end.
pid_t startWriter(const std::string& home, const std::string& mode, int n, int* out = nullptr) {
  std::string number = std::to_string(n);
  std::vector<char*> argv = {const_cast<char*>(TC_CONFIG_WRITER), const_cast<char*>(home.c_str()),
                             const_cast<char*>(mode.c_str()), number.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeFds[2] = {-1, -1};
  if (out != nullptr) {
    if (::pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  }
  pid_t pid = -1;
  if (posix_spawn(&pid, TC_CONFIG_WRITER, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (out != nullptr) {
    ::close(pipeFds[1]);
    *out = pipeFds[0];
  }
  return pid;
}

int waitExit(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The writer tag of an account ("<n>." or "<n>.<i>.") when GUID, Name and Owner were all written
// together by one writer; "" when they were not.
std::string wholeAccountTag(const nlohmann::json& account) {
  auto part = [&](const char* key, const std::string& prefix, char filler) -> std::pair<std::string, size_t> {
    std::string value = account.at(key).get<std::string>();
    if (value.rfind(prefix, 0) != 0) return {"?", 0};
    size_t end = value.find_last_not_of(filler);
    size_t fill = value.size() - end - 1;
    return {value.substr(prefix.size(), end + 1 - prefix.size()), fill};
  };
  auto guid = part("GUID", "guid-", 'g');
  auto name = part("Name", "name-", 'n');
  auto owner = part("Owner", "owner-", 'o');
  if (guid != name || guid != owner || guid.first == "?") return "";
  return guid.first;
}

TEST(Reliability, ConcurrentWritersLeaveOneWritersWholeAccount) {
  test_support::ScopedTempDir home;
  constexpr int kWriters = 32;
  std::vector<pid_t> pids;
  for (int n = 0; n < kWriters; ++n) pids.push_back(startWriter(home.Path().string(), "once", n));
  for (pid_t pid : pids) {
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitExit(pid), 0);
  }

  std::string bytes = ReadFile(home.Sub("config.json"));
  auto doc = nlohmann::json::parse(bytes, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << bytes.substr(0, 200);
  std::string tag = wholeAccountTag(doc.at("Account"));
  ASSERT_FALSE(tag.empty()) << doc.at("Account").dump().substr(0, 200);
  int writer = std::stoi(tag);
  EXPECT_GE(writer, 0);
  EXPECT_LT(writer, kWriters);
  EXPECT_EQ(doc.at("SDKVersion"), "0.2.0");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Path()), {}), 1);  // only config.json
}

TEST(Reliability, AWriterKilledMidSaveLeavesAWholeDocument) {
  test_support::ScopedTempDir home;
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 25; ++round) {
    int out = -1;
    pid_t pid = startWriter(home.Path().string(), "loop", round, &out);
    ASSERT_GT(pid, 0);
    char line[16] = {};
    ASSERT_GT(::read(out, line, sizeof line), 0);  // the first save is done
    ::close(out);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
    ::kill(pid, SIGKILL);
    EXPECT_EQ(waitExit(pid), 128 + SIGKILL);

    std::string bytes = ReadFile(home.Sub("config.json"));
    auto doc = nlohmann::json::parse(bytes, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "round " << round << ": " << bytes.size() << " bytes";
    std::string tag = wholeAccountTag(doc.at("Account"));
    EXPECT_EQ(tag.rfind(std::to_string(round) + ".", 0), 0u) << "round " << round;
  }

  // Whatever temporary files the kills left, the next run loads the document without a repair.
  std::vector<std::string> errors;
  auto config = core_config::NewCoreConfigFromPath(home.Sub(".cf/config.json"), home.Sub("config.json"),
                                                   [&](const errs::Error& e) { errors.push_back(e.Text()); });
  auto account = config->CurrentAccount();
  EXPECT_EQ(account.GUID.rfind("guid-24.", 0), 0u);
  EXPECT_TRUE(errors.empty());
  config->SetLocale("en_US");
  EXPECT_EQ(nlohmann::json::parse(ReadFile(home.Sub("config.json"))).at("Locale"), "en_US");
}

}  // namespace
