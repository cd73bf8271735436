// End-to-end runs of the IAM identity commands (user API keys, service IDs, service API keys, OAuth
// tokens, dedicated-ID disconnection) against a fake identity service and a fake UAA on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/encoding/encoding.hpp"
#include "iam_identity_fake.hpp"
#include "support/cli_runner.hpp"
#include "support/facility.hpp"
#include "support/full_pipe.hpp"

namespace iam_identity_test {
namespace {

using iam_e2e::FakeIdentity;
using iam_e2e::Key;
using iam_e2e::ServiceIDRecord;
using test_support::CLIRunner;
using test_support::ProcessResult;
using test_support::Reply;
using ::testing::HasSubstr;
using ::testing::Not;

// Builds an unsigned token: an encoded header, the encoded claims and a fixed third segment,
// joined by dots. Equal claims give an equal string, so a test can compare whole tokens; nothing
// in it would pass a signature check.
std::string jwt(const nlohmann::json& claims) {
  return encoding::Base64URLEncode(R"({"alg":"none"})") + "." + encoding::Base64URLEncode(claims.dump()) + ".c2ln";
}
const std::string kIAMAccess = jwt({{"email", "user@example.com"}, {"exp", 4102444800}, {"iam_id", "iam-user"}});
// Carries a different email from the IAM token, so the disconnect tests can tell which of the two
// tokens the client took the user's name from.
const std::string kUAAAccess = jwt({{"email", "uaa@example.com"}, {"user_name", "uaa@example.com"}});

/// The lines of a table as the UI prints them: every column but the last padded to its widest cell,
/// three blanks after every cell.
std::string table(const std::vector<std::vector<std::string>>& rows) {
  // The first row fixes the number of columns. There must be at least one row, and no later row
  // may be longer than the first, because widths is indexed without a check.
  std::vector<size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  std::string out;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      out += row[i];
      // With the column "Index", "1", "2" the width is 5, so "1" gets four blanks here and three
      // more below. The last cell gets just the three, whatever its length, and expected lines
      // must keep those trailing blanks.
      if (i + 1 < row.size()) out.append(widths[i] - row[i].size(), ' ');
      out += "   ";
    }
    out += "\n";
  }
  return out;
}

// Counts overlapping matches too, since the search resumes one character after the last hit: "aa"
// in "aaa" gives 2. An empty part would match at each position and once more at the end.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Permission bits of the file a path leads to, links followed. A file that cannot be examined
// gives -1, which equals no real mode, so a missing file fails a comparison with 0600.
int mode(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// A missing or unreadable file reads as "". A positive match then fails as it should, but a check
// that some text is absent would pass, so such a check needs a positive one beside it.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The times in the form the client prints, in tables as well as in a saved key file: minutes
// without seconds, then a numeric offset.
constexpr const char* kCreated = "2024-01-01T10:00+0000";
constexpr const char* kModified = "2024-02-01T10:00+0000";

// Each test gets its own fake service, seeded records and client folder. Within one test the state
// carries over: the client's documents stay on disk between runs and the fake's request log keeps
// growing, so later checks count the earlier runs in.
class IAMIdentityTest : public ::testing::Test {
 protected:
  IAMIdentityTest() {
    // The configuration document names another IAM endpoint. This variable is what leads the
    // client to the fake, and the requests the tests find there depend on it.
    cli_.SetEnv("IAM_ENDPOINT", iam_.server.URL());
    loggedIn();
    iam_.AddKey({"k1", "ci", "build"});
    // Two user keys share the name "twin" to force the chooser or an ambiguity error. The second
    // of them is locked and has a version of its own, v-3, which the update test expects to see
    // quoted.
    iam_.AddKey({"k2", "twin", "first"});
    iam_.AddKey({"k3", "twin", "second", "self", "v-3", "", true});
    iam_.AddServiceID({"s1", "app", "main", "crn:sid:s1", iam_e2e::kAccountCRN});
    iam_.AddServiceID({"s2", "twin", "a", "crn:sid:s2", iam_e2e::kAccountCRN});
    iam_.AddServiceID({"s3", "twin", "b", "crn:sid:s3", iam_e2e::kAccountCRN, "sv-3", true});
    // Bound to a different account, so it must be missing from the account's list and yet be found
    // when asked for by its UUID.
    iam_.AddServiceID({"s9", "far", "elsewhere", "crn:sid:s9", "crn:v1:veltric:public:::a/acc-2:::"});
    iam_.AddKey({"sk1", "deploy", "d1", "crn:sid:s1"});
    iam_.AddKey({"sk2", "dup", "d2", "crn:sid:s1"});
    iam_.AddKey({"sk3", "dup", "d3", "crn:sid:s1"});
    // Its name equals the UUID of the key added next. A lookup of "sk5" that took the first match
    // of either kind would stop here and return the wrong key.
    iam_.AddKey({"sk4", "sk5", "named like the next", "crn:sid:s1"});
    iam_.AddKey({"sk5", "fifth", "d5", "crn:sid:s1", "v-5", "", true});
  }

  // Replaces the whole document. The stream is a temporary, destroyed at the end of the statement,
  // so the text is on disk before the next client run reads it.
  void writeCore(const nlohmann::json& doc) { std::ofstream(cli_.ConfigHome() / "config.json") << doc.dump(); }
  // Creates the folder first, since opening a stream for writing does not. Like the core document,
  // this one is replaced as a whole, so fields left out of doc are gone afterwards.
  void writeCF(const nlohmann::json& doc) {
    std::filesystem::create_directories(cli_.ConfigHome() / ".cf");
    std::ofstream(cli_.ConfigHome() / ".cf" / "config.json") << doc.dump();
  }
  // Puts the session back to its starting state: the first access token, the first refresh token
  // and, unless told otherwise, the account acc-1 that service IDs are listed for.
  void loggedIn(bool withAccount = true) {
    nlohmann::json doc = endpoints();
    doc["IAMToken"] = "Bearer " + kIAMAccess;
    doc["IAMRefreshToken"] = "iam-refresh-1";
    if (withAccount) doc["Account"] = {{"GUID", "acc-1"}, {"Name", "Account One"}, {"Owner", "owner@example.com"}};
    writeCore(doc);
  }
  // Keeps the endpoints but drops the tokens and the account, so a command that needs a login
  // fails for that reason and not for lack of configuration.
  void loggedOut() { writeCore(endpoints()); }
  // A complete endpoint configuration, which the core then leaves alone.
  static nlohmann::json endpoints() {
    return {{"APIEndpoint", "https://api.example.com"},
            {"ConsoleEndpoint", "https://console.example.com"},
            {"IAMEndpoint", "https://iam.example.com"},
            {"CloudName", "veltric"},
            {"CloudType", "public"}};
  }
  /// A value of the core or the Cloud Foundry document, "" when absent.
  std::string core(const std::string& pointer) const { return value("config.json", pointer); }
  std::string cf(const std::string& pointer) const { return value(".cf/config.json", pointer); }
  // Takes a JSON pointer such as "/Account/GUID". The default covers a path that does not exist; a
  // file that is not valid JSON, or a value that is not a string, throws and so fails the test.
  std::string value(const std::string& file, const std::string& pointer) const {
    return nlohmann::json::parse(cli_.ReadConfigFile(file)).value(nlohmann::json::json_pointer(pointer), "");
  }

  // Runs one "iam" subcommand with input as its standard input. With no input the client meets the
  // end of input at its first question, which the tests use to provoke "Could not read from
  // input". The arguments are taken by value, so the caller's list stays unchanged and can be run
  // again.
  ProcessResult run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "iam");
    return cli_.Run(args, input);
  }

  FakeIdentity iam_;
  CLIRunner cli_;
};

TEST_F(IAMIdentityTest, WrongArgumentCountShowsHelpBeforeAnyPrecondition) {
  // Being logged out makes the order visible: if the login were checked first, these runs would
  // fail for that reason and not show the usage text.
  loggedOut();
  // The first element spells out its type because the loop deduces the list's element type from
  // it; the bare braces that follow have no type of their own to deduce from.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"api-keys", "x"},
                                               {"api-key-delete"},
                                               {"service-ids", "x"},
                                               {"service-id-lock"},
                                               {"service-api-keys"},
                                               {"service-api-key-lock", "only-one"},
                                               {"service-api-key-create", "a", "b", "c"}}) {
    auto result = run(args);
    // Exit code 2 marks wrong usage and 1 a command that failed. The two kinds of refusal in this
    // test differ in just that.
    EXPECT_EQ(result.exitCode, 2) << args[0];
    EXPECT_THAT(result.out + result.err, HasSubstr("Incorrect Usage.")) << args[0];
  }
  // The update commands refuse an empty change before the precondition as well, as a plain failure.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"service-id-update", "app"}, {"service-api-key-update", "deploy", "app"}}) {
    auto result = run(args);
    EXPECT_EQ(result.exitCode, 1) << args[0];
    EXPECT_THAT(result.err, HasSubstr("No content to update. Specify either name or description.")) << args[0];
  }
  EXPECT_TRUE(iam_.server.Requests().empty());
}

TEST_F(IAMIdentityTest, ApiKeysFollowsEveryPageAndMovesTheUUIDFirst) {
  // Three keys take two requests, so a client that stopped after the first page would print a
  // shorter table.
  auto listed = run({"api-keys"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, "Retrieving all API keys...\nOK\n" +
                            table({{"Name", "Description", "Created At", "Last Updated", "Locked", "UUID"},
                                   {"ci", "build", kCreated, kModified, "false", "k1"},
                                   {"twin", "first", kCreated, kModified, "false", "k2"},
                                   {"twin", "second", kCreated, kModified, "true", "k3"}}));
  auto pages = iam_.Requests("GET", "/apikeys");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].Query, "boundTo=self");
  EXPECT_THAT(pages[1].Query, HasSubstr("pagetoken=2"));

  // For this command the option moves a column and keeps the table. For service-ids and service-id
  // the same option prints bare UUIDs instead.
  auto uuidFirst = run({"api-keys", "--uuid"});
  EXPECT_EQ(uuidFirst.out, "Retrieving all API keys...\nOK\n" +
                               table({{"UUID", "Name", "Description", "Created At", "Last Updated", "Locked"},
                                      {"k1", "ci", "build", kCreated, kModified, "false"},
                                      {"k2", "twin", "first", kCreated, kModified, "false"},
                                      {"k3", "twin", "second", kCreated, kModified, "true"}}));
}

TEST_F(IAMIdentityTest, ApiKeyCreateShowsTheNewKeyOnce) {
  auto created = run({"api-key-create", "ci-key", "-d", "nightly"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  // The details table opens with a row of two empty cells. It prints as a line of 17 blanks: 11 to
  // match "Description", the widest label, then three after each of the two cells.
  EXPECT_EQ(created.out,
            "Creating API key ci-key as user@example.com...\nOK\nAPI key ci-key was created\n\n"
            "Please preserve the API key! It cannot be retrieved after it's created.\n" +
                table({{"", ""},
                       {"Name", "ci-key"},
                       {"Description", "nightly"},
                       {"Created At", kCreated},
                       {"API Key", "SECRET-KEY-VALUE-1234"},
                       {"Locked", "false"},
                       {"UUID", "new-key-uuid"}}));
  auto posts = iam_.Requests("POST", "/apikeys");
  ASSERT_EQ(posts.size(), 1u);
  // Parsed before comparing, so the order of the fields does not matter, while an extra or missing
  // field still fails.
  EXPECT_EQ(nlohmann::json::parse(posts[0].Body),
            nlohmann::json({{"name", "ci-key"}, {"description", "nightly"}, {"boundTo", "self"}}));
  // Without --lock the header must be absent altogether, not present with the value "false".
  EXPECT_FALSE(posts[0].HasHeader("Entity-Lock"));

  ASSERT_EQ(run({"api-key-create", "locked-key", "--lock"}).exitCode, 0);
  auto locked = iam_.Requests("POST", "/apikeys");
  // The log still holds the first creation, so the locked one is the second entry.
  ASSERT_EQ(locked.size(), 2u);
  EXPECT_EQ(locked[1].Header("Entity-Lock"), "true");
}

TEST_F(IAMIdentityTest, ApiKeyFileHoldsTheKeyForItsOwnerAlone) {
  const auto dir = cli_.ConfigHome() / "keys";
  std::filesystem::create_directories(dir);
  const auto path = dir / "key.json";

  auto saved = run({"api-key-create", "ci-key", "-d", "<b>&", "--file", test_support::ClientPath(path)});
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_EQ(saved.out,
            "Creating API key ci-key as user@example.com...\nOK\nAPI key ci-key was created\n"
            "Successfully save API key information to " +
                test_support::ClientPath(path) + "\n");
  EXPECT_EQ(readFile(path),
            "{\n\t\"name\": \"ci-key\",\n\t\"description\": \"\\u003cb\\u003e\\u0026\",\n"
            "\t\"apikey\": \"SECRET-KEY-VALUE-1234\",\n\t\"createdAt\": \"2024-01-01T10:00+0000\",\n"
            "\t\"locked\": false,\n\t\"uuid\": \"new-key-uuid\"\n}");
  EXPECT_EQ(mode(path), 0600);

  // A wider existing file is replaced by an owner-only one.
  std::ofstream(path) << "old";
  ::chmod(path.c_str(), 0644);
  // The file now exists with mode 0644. Writing into it as it stands would leave the new key
  // readable to others, hence the second check of the mode below.
  ASSERT_EQ(run({"api-key-create", "again", "--file", test_support::ClientPath(path)}).exitCode, 0);
  EXPECT_THAT(readFile(path), HasSubstr("\"name\": \"again\""));
  EXPECT_EQ(mode(path), 0600);
  // Has to come before home.json is saved to the same folder. At this point key.json should be the
  // single entry, and a leftover temporary file would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";

  // "~/" is the home folder; the path is reported as typed.
  auto home = run({"api-key-create", "home-key", "--file", "~/keys/home.json"});
  ASSERT_EQ(home.exitCode, 0) << home.err;
  EXPECT_THAT(home.out, HasSubstr("Successfully save API key information to ~/keys/home.json\n"));
  EXPECT_THAT(readFile(dir / "home.json"), HasSubstr("\"name\": \"home-key\""));
}

// The service hands out a key's value once, at creation. A path that cannot be written must
// therefore be refused before the request is sent, or the key would exist with its value lost.
TEST_F(IAMIdentityTest, ApiKeyFilePathThatCannotWorkCreatesNothing) {
  const std::string folder = test_support::ClientPath(cli_.ConfigHome() / "keys");
  std::filesystem::create_directories(cli_.ConfigHome() / "keys");
  const auto api = [](const std::string& file) { return std::vector<std::string>{"api-key-create", "lost", "--file", file}; };
  const auto service = [](const std::string& file) {
    return std::vector<std::string>{"service-api-key-create", "lost", "app", "--file", file};
  };
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {api("~other/key.json"), "cannot expand user-specific home dir"},
      {api(test_support::ClientPath(cli_.ConfigHome() / "missing" / "key.json")), "no such file or directory"},
      // No file name, or one naming a folder: refused here, not by the rename after the creation.
      {api(""), "open : no such file or directory"},
      {api(folder + "/"), "open " + folder + "/: is a directory"},
      {api(folder), "open " + folder + ": is a directory"},
      {service(folder), "open " + folder + ": is a directory"},
  };
  for (const auto& c : cases) {
    // Each case puts the file last, so back() is the path under test. It is quoted in the label
    // because one case has an empty path.
    const std::string name = c.args[0] + " --file '" + c.args.back() + "'";
    auto result = run(c.args);
    EXPECT_EQ(result.exitCode, 1) << name;
    EXPECT_THAT(result.err, HasSubstr(c.error)) << name;
    EXPECT_THAT(result.err, Not(HasSubstr("rename"))) << name;
    // "OK" follows a successful request in the create commands, so its absence shows the run
    // stopped earlier. The empty request list below confirms it from the service's side.
    EXPECT_THAT(result.out, Not(HasSubstr("OK"))) << name;
  }
  EXPECT_TRUE(iam_.Requests("POST", "/apikeys").empty());
  // The refusal must not leave a trace on disk either, such as a temporary file or one made to
  // test the path.
  EXPECT_TRUE(std::filesystem::is_empty(cli_.ConfigHome() / "keys"));
}

}  // namespace

namespace iam_identity_key_files {

// What stands at each entry of a folder: "c" a character device, "p" a named pipe, "l>" and its target
// for a link, "f" a regular file.
std::vector<std::string> entries(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Filled by lstat, which describes a link itself and does not follow it; with stat a link to
    // the pipe would look like the pipe. It starts zeroed, so if the call fails no type letter is
    // added.
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    std::string line = entry.path().filename().string() + " ";
    // A node has exactly one type, so at most one of these four tests adds a mark. Any other kind,
    // a folder for instance, is listed by its name and a blank.
    if (S_ISCHR(info.st_mode)) line += "c";
    if (S_ISFIFO(info.st_mode)) line += "p";
    if (S_ISLNK(info.st_mode)) line += "l>" + std::filesystem::read_symlink(entry.path()).string();
    if (S_ISREG(info.st_mode)) line += "f";
    out.push_back(line);
  }
  // Directory iteration has no defined order, so the lines are sorted before a test compares them
  // with a fixed list.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace iam_identity_key_files

namespace {

// A --file the user names is written through its links, and into a device or a named pipe where it stands
// (a link to the output's own pipe, as /dev/stdout is, prints the key): no node is ever replaced.
TEST_F(IAMIdentityTest, ApiKeyFileIsWrittenThroughLinksAndIntoADeviceOrPipeInPlace) {
  // Making a character device takes root rights, so the test depends on them.
  TC_REQUIRE_FACILITY(::geteuid() == 0, "root (device nodes)");
  namespace fs = std::filesystem;
  const auto dir = cli_.ConfigHome() / "keys";
  fs::create_directories(dir);
  // On Linux the numbers 1 and 3 are the null device: a write succeeds and the data is gone. Had
  // the client replaced the node with a file, the final listing would show "f" in place of "c".
  ASSERT_EQ(::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::ofstream(dir / "target") << "old";
  fs::create_symlink("null", dir / "to-null");
  fs::create_symlink("fifo", dir / "to-fifo");
  fs::create_symlink("target", dir / "to-target");
  // The link is resolved by the process that opens it, so in the client it leads to the client's
  // own standard output and not to the test's.
  fs::create_symlink("/proc/self/fd/1", dir / "to-output");
  const std::string keyLine = "\"apikey\": \"SECRET-KEY-VALUE-1234\"";
  // The pipe appears directly twice: once with a reader, where the key must arrive, and last
  // without one, where opening it must fail.
  const struct {
    const char* name;
    bool readPipe;       // the pipe has a reader, which must get the key
    bool printed;        // the key's file reaches the output
    std::string error;   // the write's error, the key then shown once
  } cases[] = {
      {"null", false, false, ""},
      {"to-null", false, false, ""},
      {"fifo", true, false, ""},
      {"to-fifo", true, false, ""},
      {"to-target", false, false, ""},
      {"to-output", false, true, ""},
      {"fifo", false, false, ": no such device or address"},
  };
  for (const auto& c : cases) {
    const std::string path = (dir / c.name).string();
    SCOPED_TRACE(path + (c.readPipe ? " with a reader" : ""));
    // Opened before the client runs, so the client finds a reader. O_NONBLOCK is needed because a
    // plain read-only open of a pipe would wait here for a writer that has not been started.
    const int reader = c.readPipe ? ::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK) : -1;
    auto result = run({"api-key-create", "k", "--file", path});
    std::string got;
    char buffer[4096];
    // Reading starts after the client has ended, so the text has to fit in the pipe's buffer. With
    // no writer left the read returns 0 at the end of the data and the loop stops; without a
    // reader the loop does not run.
    for (ssize_t n; reader >= 0 && (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
    // Closed within each round, so that the last case really meets a pipe without a reader.
    if (reader >= 0) ::close(reader);
    if (!c.error.empty()) {
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_THAT(result.err, HasSubstr("open " + path + c.error));
      // The key was already created when the open failed. Printing it is the user's last chance to
      // keep it, even though the command reports a failure.
      EXPECT_THAT(result.out, HasSubstr("SECRET-KEY-VALUE-1234"));
      continue;
    }
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("Successfully save API key information to " + path + "\n"));
    // Searches for the JSON form of the field, which differs from the "API Key" row of the details
    // table. It thus shows whether the saved document itself went to the output, and that should
    // be so for the link to it and no other case.
    EXPECT_EQ(result.out.find(keyLine) != std::string::npos, c.printed) << result.out;
    if (c.readPipe) {
      EXPECT_THAT(got, HasSubstr(keyLine));
    }
  }
  EXPECT_THAT(readFile(dir / "target"), HasSubstr(keyLine));
  // The same seven entries as were created, each with its type and link target unchanged. A
  // replaced node would change a mark, and a leftover temporary file would add a line.
  EXPECT_EQ(iam_identity_key_files::entries(dir),
            (std::vector<std::string>{"fifo p", "null c", "target f", "to-fifo l>fifo", "to-null l>null",
                                      "to-output l>/proc/self/fd/1", "to-target l>target"}));
}

// A named pipe whose reader goes away while the key is written to it: the write fails as any failed write
// does (no SIGPIPE ends the client), and the one-time key is shown.
TEST_F(IAMIdentityTest, ApiKeyFileOnAPipeWhoseReaderLeftFailsTheWriteAndShowsTheKey) {
  // Unlike the previous test this one makes no device node and so does not ask for root; a user
  // may create a named pipe in their own folder.
  const auto fifo = cli_.ConfigHome() / "key.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A full pipe, so that the client's write waits until the reader has gone.
  test_support::LeavingReader reader(fifo);
  ASSERT_TRUE(reader.Ready());
  cli_.Options().killWhen = [&] { return reader.Poll(); };
  auto created = run({"api-key-create", "k", "--file", fifo.string()});
  // The condition holds a reference to the local reader, while cli_ belongs to the fixture and
  // outlives it, so it is cleared before the reader goes out of scope.
  cli_.Options().killWhen = nullptr;
  EXPECT_EQ(created.exitCode, 1) << created.err;
  // The message names "write", not "open": the pipe was opened while it still had a reader, and
  // the failure came afterwards.
  EXPECT_THAT(created.err, HasSubstr("write " + fifo.string() + ": broken pipe"));
  EXPECT_THAT(created.out, HasSubstr("SECRET-KEY-VALUE-1234"));
  EXPECT_THAT(created.out, Not(HasSubstr("Successfully save")));
}

TEST_F(IAMIdentityTest, ApiKeyChooserRefusesOutOfRangeAndWordsThenDeletesTheChosenKey) {
  // The answers in order: 0 and 3 lie outside 1..2, "word" is no number, and the empty line gets a
  // message of its own. Then 2 picks the second row, k3, and y confirms the deletion.
  auto deleted = run({"api-key-delete", "twin"}, "0\n3\nword\n\n2\ny\n");
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_THAT(deleted.out, HasSubstr("\nThere are multiple API keys with the same name. Please select an API key:\n" +
                                     table({{"Index", "UUID", "Name", "Description"},
                                            {"1", "k2", "twin", "first"},
                                            {"2", "k3", "twin", "second"}}) +
                                     "\nSelect one of the API keys above [1..2]:> 0\n"));
  // Three for 0, 3 and "word". The empty line is not counted here, because it gets "Please enter
  // value." instead.
  EXPECT_EQ(count(deleted.out, "Incorrect input. Enter a number between 1 and 2. Please try again.\n"), 3u);
  EXPECT_THAT(deleted.out, HasSubstr("Please enter value.\n"));
  EXPECT_THAT(deleted.out, HasSubstr("Really delete the API key twin (k3)? [y/N]> y\n"
                                     "Deleting API key twin as user@example.com...\nOK\nAPI key twin was deleted\n"));
  EXPECT_EQ(iam_.Changes(), std::vector<std::string>{"DELETE /apikeys/k3"});

  // With -f nothing may be asked, so an ambiguous name is an error and no table is shown. This run
  // and the next rely on "twin" still matching two keys after the deletion above.
  auto forced = run({"api-key-delete", "twin", "-f"});
  EXPECT_EQ(forced.exitCode, 1);
  EXPECT_THAT(forced.err, HasSubstr("Multiple API keys matches found with name 'twin'"));
  EXPECT_THAT(forced.out, Not(HasSubstr("Index")));

  auto closed = run({"api-key-delete", "twin"});
  EXPECT_EQ(closed.exitCode, 1);
  EXPECT_THAT(closed.err, HasSubstr("Could not read from input: "));
  // Still the one deletion from the first run; neither the refused nor the unanswered command may
  // change anything.
  EXPECT_EQ(iam_.Changes().size(), 1u);
}

TEST_F(IAMIdentityTest, QuestionsAnsweredEmptyWithAWordOrNotAtAll) {
  // Seven commands, each run with three kinds of answer. An empty line means no and ends with exit
  // code 0, a word other than yes or no is an error, and so is the end of input.
  const struct {
    std::vector<std::string> args;
    std::string cancelled;
  } commands[] = {
      {{"api-key-delete", "k1"}, "Delete cancelled"},
      {{"api-key-lock", "k1"}, "Lock cancelled"},
      {{"service-id-delete", "app"}, "Delete cancelled"},
      {{"service-id-unlock", "twin"}, "Unlock cancelled"},
      {{"service-api-key-update", "deploy", "app", "-n", "x"}, "Update cancelled"},
      {{"service-api-key-delete", "deploy", "app"}, "Delete cancelled"},
      {{"service-api-key-unlock", "fifth", "app"}, "Unlock cancelled"},
  };
  for (const auto& c : commands) {
    // "twin" names two service IDs, so the chooser's question comes first and needs an answer.
    // Choosing 2 takes s3, the locked one, which leaves something to unlock when the real question
    // is asked.
    auto empty = run(c.args, c.args[1] == "twin" ? "2\n\n" : "\n");
    EXPECT_EQ(empty.exitCode, 0) << c.args[0] << empty.err;
    EXPECT_THAT(empty.out, HasSubstr(c.cancelled + "\n")) << c.args[0];
    auto maybe = run(c.args, c.args[1] == "twin" ? "2\nmaybe\n" : "maybe\n");
    EXPECT_EQ(maybe.exitCode, 1) << c.args[0];
    EXPECT_THAT(maybe.err, HasSubstr("input must be 'y', 'n', 'yes' or 'no'")) << c.args[0];
    auto closed = run(c.args, c.args[1] == "twin" ? "2\n" : "");
    EXPECT_EQ(closed.exitCode, 1) << c.args[0];
    EXPECT_THAT(closed.err, HasSubstr("Could not read from input: ")) << c.args[0];
  }
  // Holds for the 21 runs together: none of these answers may reach the service as a change.
  EXPECT_TRUE(iam_.Changes().empty());
}

TEST_F(IAMIdentityTest, LockStateIsTestedAfterTheKeyQuestionAndBeforeTheServiceIDQuestion) {
  // k3 is locked already, yet the question is still asked first and the state reported after the
  // yes. The service ID case further down goes the other way round.
  auto afterYes = run({"api-key-lock", "k3"}, "y\n");
  ASSERT_EQ(afterYes.exitCode, 0) << afterYes.err;
  EXPECT_THAT(afterYes.out, HasSubstr("Really lock the API key twin (k3)? [y/N]> y\n"
                                      "API key k3 has already been locked, cancel operation.\n"));
  EXPECT_EQ(run({"api-key-lock", "k3", "-f"}).out, "API key k3 has already been locked, cancel operation.\n");

  // Must follow the two lock attempts, which need k3 to be locked still. The message repeats the
  // argument as typed, "k3", while the question above shows the found name and UUID.
  auto unlocked = run({"api-key-unlock", "k3", "-f"});
  EXPECT_EQ(unlocked.out, "unlocking API key k3 as user@example.com...\nOK\nAPI key k3 was unlocked\n");
  auto locked = run({"api-key-lock", "ci", "--force"});
  EXPECT_EQ(locked.out, "Locking API key ci as user@example.com...\nOK\nAPI key ci was locked\n");

  // No question at all: the service ID is already locked.
  auto already = run({"service-id-lock", "s3"});
  EXPECT_EQ(already.exitCode, 0) << already.err;
  // The run had no input, so a question would have ended it with an error. The exact output and
  // exit code 0 show that none was asked.
  EXPECT_EQ(already.out, "service ID s3 has already been locked, cancel operation.\n");
  auto sidLock = run({"service-id-lock", "app"}, "yes\n");
  EXPECT_THAT(sidLock.out, HasSubstr("Really lock the service ID app (s1)? [y/N]> yes\n"
                                     "Locking service ID app as user@example.com..\nOK\nService ID app is locked\n"));
  // The two kinds use different requests: a key is locked with PUT, a service ID with POST. The
  // runs that found the lock already in place add nothing to the list.
  EXPECT_EQ(iam_.Changes(),
            (std::vector<std::string>{"DELETE /apikeys/k3/lock", "PUT /apikeys/k1/lock", "POST /serviceids/s1/lock"}));
}

TEST_F(IAMIdentityTest, ApiKeyUpdateQuotesTheFoundVersion) {
  auto updated = run({"api-key-update", "k3", "-n", "renamed"});
  ASSERT_EQ(updated.exitCode, 0) << updated.err;
  EXPECT_EQ(updated.out, "Updating API key k3 as user@example.com...\nOK\nAPI key k3 was updated\n");
  auto puts = iam_.Requests("PUT", "/apikeys/k3");
  ASSERT_EQ(puts.size(), 1u);
  // The version comes from the key the client looked up first. Sending it as a condition lets a
  // service reject an update based on outdated data.
  EXPECT_EQ(puts[0].Header("If-Match"), "v-3");
  // The body holds just the field given on the command line. The description was not mentioned, so
  // it must not be sent, neither as an empty text nor with its old value.
  EXPECT_EQ(nlohmann::json::parse(puts[0].Body), nlohmann::json({{"name", "renamed"}}));

  // Options given with empty values count as no change. This command treats that as wrong usage
  // with exit code 2, while the service commands report an empty change with exit code 1.
  EXPECT_EQ(run({"api-key-update", "k3", "-n", "", "-d", ""}).exitCode, 2);
}

TEST_F(IAMIdentityTest, ServiceIDsOfTheAccount) {
  auto listed = run({"service-ids"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  const std::string progress = "Getting all services IDs bound to current account as user@example.com...\n";
  EXPECT_EQ(listed.out, progress + "OK\n" +
                            table({{"UUID", "Name", "Created At", "Last Updated", "Description", "Locked"},
                                   {"s1", "app", "2024-03-01T10:00+0000", "2024-03-02T10:00+0000", "main", "false"},
                                   {"s2", "twin", "2024-03-01T10:00+0000", "2024-03-02T10:00+0000", "a", "false"},
                                   {"s3", "twin", "2024-03-01T10:00+0000", "2024-03-02T10:00+0000", "b", "true"}}));
  auto pages = iam_.Requests("GET", "/serviceids");
  ASSERT_EQ(pages.size(), 2u);
  // The account's CRN must be percent-encoded as a query value: each ":" becomes %3A and the "/"
  // before acc-1 becomes %2F. It is also the filter that keeps s9, bound to acc-2, out of the
  // table.
  EXPECT_EQ(pages[0].Query, "boundTo=crn%3Av1%3Aveltric%3Apublic%3A%3A%3Aa%2Facc-1%3A%3A%3A");
  EXPECT_THAT(pages[1].Query, HasSubstr("pagetoken=2"));

  // In this form the UUIDs follow the progress line directly, with neither "OK" nor a table.
  EXPECT_EQ(run({"service-ids", "--uuid"}).out, progress + "s1\ns2\ns3\n");

  // Empties the fake for the two runs below. The table form then says that nothing was found,
  // while the --uuid form prints no message for it.
  iam_.serviceIDs.clear();
  EXPECT_EQ(run({"service-ids"}).out, progress + "OK\nNo service ID found\n");
  EXPECT_EQ(run({"service-ids", "--uuid"}).out, progress);
}

TEST_F(IAMIdentityTest, ServiceIDShowsEveryServiceIDOfASharedName) {
  // Builds one expected details table. The CRN is derived from the UUID, which works because the
  // seeded records follow that pattern, s2 with crn:sid:s2 for example.
  const auto details = [](const std::string& name, const std::string& description, const std::string& uuid,
                          const std::string& version, const std::string& locked) {
    return table({{"", ""},
                  {"Name", name},
                  {"Description", description},
                  {"CRN", "crn:sid:" + uuid},
                  {"Bound To", iam_e2e::kAccountCRN},
                  {"Version", version},
                  {"Locked", locked},
                  {"UUID", uuid}});
  };
  auto shown = run({"service-id", "twin"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  // Reading needs no choice between equal names, so both are shown, one table after the other in
  // listing order, each padded on its own.
  EXPECT_EQ(shown.out, "Getting service ID twin as user@example.com...\nOK\n" +
                           details("twin", "a", "s2", "sv-1", "false") + details("twin", "b", "s3", "sv-3", "true"));
  EXPECT_EQ(run({"service-id", "twin", "--uuid"}).out, "s2\ns3\n");
  // A UUID is fetched as it is, whatever account it is bound to.
  EXPECT_THAT(run({"service-id", "s9"}).out, HasSubstr("far"));
  // Names are compared with case: "twin" exists twice, "Twin" not at all.
  auto missing = run({"service-id", "Twin"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Service ID 'Twin' was not found."));
}

TEST_F(IAMIdentityTest, ServiceIDCreateAndUpdate) {
  auto created = run({"service-id-create", "worker", "-d", "jobs", "--lock"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_THAT(created.out, HasSubstr("Creating service ID worker bound to current account as user@example.com...\nOK\n"
                                     "Service ID worker is created successfully\n"));
  // "Locked" is padded to the 11 characters of "Description" and followed by three blanks, eight
  // in total before the value.
  EXPECT_THAT(created.out, HasSubstr("Locked        true   \n"));
  // Service IDs are created at a path with a trailing slash, unlike keys, which are posted to
  // /apikeys without one.
  auto posts = iam_.Requests("POST", "/serviceids/");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].Header("Entity-Lock"), "true");
  EXPECT_EQ(nlohmann::json::parse(posts[0].Body),
            nlohmann::json({{"name", "worker"}, {"description", "jobs"}, {"boundTo", iam_e2e::kAccountCRN}}));

  auto updated = run({"service-id-update", "app", "--name", "renamed"});
  ASSERT_EQ(updated.exitCode, 0) << updated.err;
  EXPECT_THAT(updated.out, HasSubstr("Updating service ID app as user@example.com...\nOK\n"
                                     "Service ID app is updated successfully\n"));
  // The version shown is the new one, sv-2, while the request checked below quoted the old one,
  // sv-1. The table therefore has to come from the reply and not from the record found before the
  // update.
  EXPECT_THAT(updated.out, HasSubstr("Version       sv-2   \n"));
  auto puts = iam_.Requests("PUT", "/serviceids/s1");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].Header("If-Match"), "sv-1");
  EXPECT_EQ(nlohmann::json::parse(puts[0].Body), nlohmann::json({{"name", "renamed"}}));

  auto forced = run({"service-id-update", "twin", "-d", "x", "-f"});
  EXPECT_EQ(forced.exitCode, 1);
  EXPECT_THAT(forced.err, HasSubstr("Multiple service ID matches found for name 'twin'"));
}

TEST_F(IAMIdentityTest, ServiceIDDeletePrintsItsProgressBeforeTheQuestion) {
  // 4 is outside 1..2 and is asked again, 2 picks s3, and y confirms. The chooser's wording
  // differs from that of the key commands, so its texts are checked separately.
  auto deleted = run({"service-id-delete", "twin"}, "4\n2\ny\n");
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_THAT(deleted.out, HasSubstr("\nMultiple service IDs found. Please select one:\nIndex   UUID   Name   "));
  EXPECT_THAT(deleted.out, HasSubstr("\n\nEnter a number [1..2]:> 4\n"
                                     "Incorrect input. The index must be between 1 and 2. Please try again.\n"));
  // The progress line stands before the question and "OK" after the answer, so a declined deletion
  // would also have announced itself. For keys the question comes first.
  EXPECT_THAT(deleted.out,
              HasSubstr("Deleting service ID twin as user@example.com..\n"
                        "Really delete the service ID twin (s3)? [y/N]> y\nOK\nService ID twin is deleted\n"));
  EXPECT_EQ(iam_.Changes(), std::vector<std::string>{"DELETE /serviceids/s3"});
}

TEST_F(IAMIdentityTest, ServiceAPIKeysOfAServiceID) {
  auto listed = run({"service-api-keys", "app"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, "Getting all API keys of service app as user@example.com...\nOK\n" +
                            table({{"UUID", "Name", "Description", "Created At", "Last Updated", "Locked"},
                                   {"sk1", "deploy", "d1", kCreated, kModified, "false"},
                                   {"sk2", "dup", "d2", kCreated, kModified, "false"},
                                   {"sk3", "dup", "d3", kCreated, kModified, "false"},
                                   {"sk4", "sk5", "named like the next", kCreated, kModified, "false"},
                                   {"sk5", "fifth", "d5", kCreated, kModified, "true"}}));
  // Keys are filtered by the service ID's CRN, not by the name "app" the user typed, so the client
  // has to look up the service ID first.
  EXPECT_EQ(iam_.Requests("GET", "/apikeys").front().Query, "boundTo=crn%3Asid%3As1");
  // Five keys take three requests, just as three keys took two in the user key test.
  EXPECT_EQ(iam_.Requests("GET", "/apikeys").size(), 3u);

  const struct {
    std::string key, expected;
    int exitCode;
  } lookups[] = {
      {"deploy", "sk1\n", 0},
      {"sk5", "sk5\n", 0},  // the UUID match wins over the earlier key named so
      {"dup", "Multiple API keys matches found with name 'dup'", 1},
      {"Deploy", "API Key 'Deploy' was not found.", 1},
  };
  for (const auto& l : lookups) {
    auto shown = run({"service-api-key", l.key, "app", "--uuid"});
    EXPECT_EQ(shown.exitCode, l.exitCode) << l.key;
    // A found key goes to the normal output and a refusal to the error output, so the stream to
    // search depends on the exit code.
    EXPECT_THAT(shown.exitCode == 0 ? shown.out : shown.err, HasSubstr(l.expected)) << l.key;
    // Checked for the failing lookups as well: the progress line is printed before the outcome is
    // known.
    EXPECT_THAT(shown.out, HasSubstr("Getting API key " + l.key + " of service app as user@example.com...\n"));
  }
  // The service ID is given by its UUID this time, where the lookups above used its name.
  auto details = run({"service-api-key", "deploy", "s1"});
  EXPECT_THAT(details.out, HasSubstr(table({{"", ""},
                                            {"Name", "deploy"},
                                            {"Description", "d1"},
                                            {"Bound To", "crn:sid:s1"},
                                            {"Version", "v-1"},
                                            {"Locked", "false"},
                                            {"UUID", "sk1"}})));
  EXPECT_THAT(details.out, Not(HasSubstr("OK")));
}

TEST_F(IAMIdentityTest, ServiceAPIKeyCreateShowsOrSavesTheKey) {
  auto shown = run({"service-api-key-create", "ci", "twin", "-d", "pipeline"}, "1\n");
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  // Position 0 means that the progress line comes before the chooser, not after the service ID has
  // been picked.
  EXPECT_EQ(shown.out.find("Creating API key ci of service twin as user@example.com...\n\nMultiple service IDs found."),
            0u)
      << shown.out;
  EXPECT_THAT(shown.out, HasSubstr("OK\nService API key ci is created\n\n"
                                   "Please preserve the API key! It cannot be retrieved after it's created.\n" +
                                   table({{"", ""},
                                          {"Name", "ci"},
                                          {"Description", "pipeline"},
                                          {"Bound To", "crn:sid:s2"},
                                          {"Created At", kCreated},
                                          {"API Key", "SECRET-KEY-VALUE-1234"},
                                          {"Locked", "false"},
                                          {"UUID", "new-key-uuid"}})));
  // The answer 1 chose s2, so its CRN is what the key is bound to. If no request had been made,
  // at(0) would throw and fail the test.
  EXPECT_EQ(nlohmann::json::parse(iam_.Requests("POST", "/apikeys").at(0).Body),
            nlohmann::json({{"name", "ci"}, {"description", "pipeline"}, {"boundTo", "crn:sid:s2"}}));

  const auto path = cli_.ConfigHome() / "service-key.json";
  auto saved = run({"service-api-key-create", "ci", "app", "--lock", "--file", test_support::ClientPath(path)});
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  auto file = nlohmann::json::parse(readFile(path));
  EXPECT_EQ(file["locked"], true);
  EXPECT_EQ(file["uuid"], "new-key-uuid");
  EXPECT_EQ(mode(path), 0600);
  // Once the key is safely in the file, its value must not appear on the screen as well.
  EXPECT_THAT(saved.out, Not(HasSubstr("SECRET-KEY-VALUE-1234")));

  auto forced = run({"service-api-key-create", "ci", "twin", "-f"});
  EXPECT_EQ(forced.exitCode, 1);
  EXPECT_THAT(forced.err, HasSubstr("Multiple service ID matches found for name 'twin'"));
}

TEST_F(IAMIdentityTest, ServiceAPIKeyLockAsksBeforeThePrecondition) {
  // While logged out, the question still has to appear and a no has to end with exit code 0. The
  // login is checked after a yes, which then fails without a single request.
  loggedOut();
  auto cancelled = run({"service-api-key-lock", "deploy", "app"}, "\n");
  EXPECT_EQ(cancelled.exitCode, 0) << cancelled.err;
  EXPECT_THAT(cancelled.out, HasSubstr("Really lock the service API key deploy? [y/N]> \nLock cancelled\n"));
  auto yes = run({"service-api-key-lock", "deploy", "app"}, "y\n");
  EXPECT_EQ(yes.exitCode, 1);
  EXPECT_THAT(yes.err, HasSubstr("FAILED"));
  EXPECT_TRUE(iam_.server.Requests().empty());

  // Writes the session back, so the remaining runs get past the login check against the same
  // seeded records.
  loggedIn();
  auto locked = run({"service-api-key-lock", "deploy", "app", "-f"});
  EXPECT_EQ(locked.out,
            "Locking API key deploy of service app as user@example.com...\nOK\n"
            "Service API key deploy is locked\n");
  EXPECT_EQ(run({"service-api-key-lock", "fifth", "app", "-f"}).out,
            "API key fifth has already been locked, cancel operation.\n");
  EXPECT_EQ(iam_.Changes(), std::vector<std::string>{"PUT /apikeys/sk1/lock"});
}

TEST_F(IAMIdentityTest, ServiceAPIKeyUpdateAndDelete) {
  // Here the progress line precedes the question, so it is printed even though the update is
  // declined. The deletion at the end of this test asks first.
  auto declined = run({"service-api-key-update", "deploy", "app", "-n", "x"}, "no\n");
  EXPECT_EQ(declined.exitCode, 0);
  EXPECT_EQ(declined.out,
            "Updating API key deploy of service app as user@example.com...\n"
            "Really update the service API key deploy? [y/N]> no\nUpdate cancelled\n");

  auto updated = run({"service-api-key-update", "sk5", "app", "--description", "new", "-f"});
  ASSERT_EQ(updated.exitCode, 0) << updated.err;
  // The argument was the UUID sk5. The progress line repeats it as typed, while the success line
  // gives the key's name and UUID, "fifth sk5".
  EXPECT_EQ(updated.out,
            "Updating API key sk5 of service app as user@example.com...\nOK\n"
            "Service API key fifth sk5 is updated successfully\n");
  auto puts = iam_.Requests("PUT", "/apikeys/sk5");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].Header("If-Match"), "v-5");
  EXPECT_EQ(nlohmann::json::parse(puts[0].Body), nlohmann::json({{"description", "new"}}));

  auto deleted = run({"service-api-key-delete", "deploy", "app"}, "y\n");
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  EXPECT_EQ(deleted.out,
            "Really delete the service API key deploy (sk1)? [y/N]> y\n"
            "Deleting API key deploy of service app as user@example.com..\nOK\n"
            "Service API key deploy sk1 is deleted\n");
  // Two changes, in this order: the declined update at the start left no trace.
  EXPECT_EQ(iam_.Changes(), (std::vector<std::string>{"PUT /apikeys/sk5", "DELETE /apikeys/sk1"}));
}

// Adds a second session, the Cloud Foundry one, with its own fake UAA. The base constructor has
// already logged in to IAM, and both members declared below are initialised before this
// constructor's body uses them.
class IAMTokensTest : public IAMIdentityTest {
 protected:
  IAMTokensTest() {
    writeCF({{"ConfigVersion", 3},
             {"Target", "https://cf.example.com"},
             {"APIVersion", "2.100.0"},
             {"AuthorizationEndpoint", uaa_.URL()},
             {"AccessToken", "bearer " + kUAAAccess},
             {"RefreshToken", "uaa-refresh-1"},
             {"OrganizationFields", {{"GUID", "org-1"}, {"Name", "org"}}},
             {"SpaceFields", {{"GUID", "space-1"}, {"Name", "dev"}}}});
    iam_.server.Route(
        "POST", "/identity/token",
        Reply{200,
              {{"Content-Type", "application/json"}},
              nlohmann::json(
                  {{"access_token", kIAMAccess2}, {"refresh_token", "iam-refresh-2"}, {"token_type", "Bearer"}})
                  .dump()});
    uaa_.Route("POST", "/oauth/token",
               Reply{200,
                     {{"Content-Type", "application/json"}},
                     R"({"access_token":"uaa-access-2","refresh_token":"uaa-refresh-2","token_type":"bearer"})"});
  }

  // Expires one second after the first token and lacks its iam_id, so the two strings differ and a
  // test can tell a refreshed token from a kept one.
  const std::string kIAMAccess2 = jwt({{"email", "user@example.com"}, {"exp", 4102444801}});
  test_support::FakeServer uaa_;
};

TEST_F(IAMTokensTest, OAuthTokensStoresExactlyWhatItPrints) {
  auto refreshed = run({"oauth-tokens", "ignored-argument"});
  ASSERT_EQ(refreshed.exitCode, 0) << refreshed.err;
  // The word before each token follows the token_type in the replies, "Bearer" from one service
  // and "bearer" from the other. An extra argument is ignored here, where the commands of the
  // first test refuse one.
  EXPECT_EQ(refreshed.out, "IAM token:  Bearer " + kIAMAccess2 + "\nUAA token:  bearer uaa-access-2\n");
  // The stored values must match the printed ones, and the refresh tokens must be replaced too, or
  // the next refresh would send an old one.
  EXPECT_EQ(core("/IAMToken"), "Bearer " + kIAMAccess2);
  EXPECT_EQ(core("/IAMRefreshToken"), "iam-refresh-2");
  EXPECT_EQ(cf("/AccessToken"), "bearer uaa-access-2");
  EXPECT_EQ(cf("/RefreshToken"), "uaa-refresh-2");
  ASSERT_EQ(iam_.Requests("POST", "/identity/token").size(), 1u);
  // The request carries the refresh token that was stored before the run, not the one received in
  // the reply.
  EXPECT_THAT(iam_.Requests("POST", "/identity/token")[0].Body, HasSubstr("refresh_token=iam-refresh-1"));
  EXPECT_THAT(uaa_.Requests().at(0).Body, HasSubstr("refresh_token=uaa-refresh-1"));

  // An empty UAA token is skipped silently.
  writeCF({{"ConfigVersion", 3}, {"AuthorizationEndpoint", uaa_.URL()}});
  // Without a UAA token there is no error and no UAA line. The IAM part still works, now from the
  // tokens the first run stored.
  auto iamOnly = run({"oauth-tokens"});
  EXPECT_EQ(iamOnly.exitCode, 0) << iamOnly.err;
  EXPECT_EQ(iamOnly.out, "IAM token:  Bearer " + kIAMAccess2 + "\n");
}

TEST_F(IAMTokensTest, DedicatedIDDisconnectLogsOutOnlyAfterTheDisconnect) {
  auto cancelled = run({"dedicated-id-disconnect"}, "\n");
  EXPECT_EQ(cancelled.exitCode, 0);
  EXPECT_THAT(cancelled.out,
              HasSubstr("Do you really want to disconnect uaa@example.com from public Vivuzader? [y/N]> \n"
                        "The operation was cancelled by user.\n"));

  // The service refuses, so both sessions must survive. Logging out first would take away the
  // token needed to try again while the user was still connected.
  uaa_.Route("POST", "/oauth/token/disconnect", Reply{500, {}, "refused"});
  auto refused = run({"dedicated-id-disconnect", "-f"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(core("/IAMToken"), "Bearer " + kIAMAccess);
  EXPECT_EQ(core("/Account/GUID"), "acc-1");
  EXPECT_EQ(cf("/AccessToken"), "bearer " + kUAAAccess);
  EXPECT_EQ(cf("/SpaceFields/GUID"), "space-1");
}

TEST_F(IAMTokensTest, DedicatedIDDisconnectClearsBothDocuments) {
  uaa_.Route("POST", "/oauth/token/disconnect", Reply{200, {}, ""});
  auto disconnected = run({"dedicated-id-disconnect", "--force"});
  ASSERT_EQ(disconnected.exitCode, 0) << disconnected.err;
  EXPECT_EQ(disconnected.out,
            "Disconnecting dedicated user uaa@example.com from public Vivuzader...\nOK\n\nLogging out...\nOK\n");
  auto requests = uaa_.Requests();
  // The disconnect is the one request the UAA sees: the stored access token is sent as it is, with
  // no refresh before it.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Authorization"), "bearer " + kUAAAccess);
  EXPECT_EQ(core("/IAMToken"), "");
  EXPECT_EQ(core("/Account/GUID"), "");
  // Logging out clears tokens, account and space but keeps the endpoint, so the next login need
  // not set it again.
  EXPECT_EQ(core("/APIEndpoint"), "https://api.example.com");
  EXPECT_EQ(cf("/AccessToken"), "");
  EXPECT_EQ(cf("/SpaceFields/GUID"), "");
}

TEST_F(IAMTokensTest, SecretsStayOutOfTheTrace) {
  const auto trace = cli_.ConfigHome() / "trace.log";
  cli_.SetEnv("TALVANECLOUD_TRACE", test_support::ClientPath(trace));
  // The runs below cover both ways a new key is delivered, on the screen and in a file, for user
  // keys and for service keys, and then the token refresh.
  ASSERT_EQ(run({"api-key-create", "a"}).exitCode, 0);
  ASSERT_EQ(run({"api-key-create", "b", "--file", test_support::ClientPath(cli_.ConfigHome() / "b.json")}).exitCode, 0);
  ASSERT_EQ(run({"service-api-key-create", "c", "app"}).exitCode, 0);
  ASSERT_EQ(run({"service-api-key-create", "d", "app", "--file", test_support::ClientPath(cli_.ConfigHome() / "d.json")}).exitCode, 0);
  auto tokens = run({"oauth-tokens"});
  ASSERT_EQ(tokens.exitCode, 0) << tokens.err;
  // Shows that the second token really passed through the client in this run, so its absence from
  // the trace means something.
  EXPECT_THAT(tokens.out, HasSubstr(kIAMAccess2));

  const std::string logged = readFile(trace);
  // Needed before the absence checks: a trace that was never written would read as "", and all of
  // them would pass.
  EXPECT_THAT(logged, HasSubstr("/apikeys"));
  // Takes in the created key's value, the access tokens and the refresh tokens, both the stored
  // ones and those received in replies. The plain texts are wrapped in std::string so that the
  // list has a single element type.
  for (const std::string& secret :
       {std::string("SECRET-KEY-VALUE-1234"), kIAMAccess, kIAMAccess2, kUAAAccess, std::string("uaa-access-2"),
        std::string("iam-refresh-1"), std::string("iam-refresh-2"), std::string("uaa-refresh-1"),
        std::string("uaa-refresh-2")}) {
    EXPECT_THAT(logged, Not(HasSubstr(secret))) << secret;
  }
}

}  // namespace
}  // namespace iam_identity_test
