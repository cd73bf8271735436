// The disk persistor: load with repair, whole-file saves, modes, and what a failed step leaves behind.
#include "configuration/persistor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_lock.hpp"
#include "common/jsonrec/codec.hpp"
#include "configuration/merge.hpp"
#include "support/scoped_env.hpp"

namespace {

using test_support::ScopedTempDir;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

unsigned mode(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A document that holds text; "bad" bytes do not decode, but leave a mark of the partial decode.
struct textDoc : configuration::DataInterface {
  std::string value = "default";
  bool failMarshal = false;
  errs::Result<std::string> Marshal() override {
    if (failMarshal) return errs::Fail("cannot marshal");
    return value;
  }
  errs::Result<> Unmarshal(std::string_view bytes) override {
    if (bytes.starts_with("bad")) {
      value = "partly decoded";
      return errs::Fail("undecodable");
    }
    value = std::string(bytes);
    return {};
  }
};

// A JSON document with two fields, decoded as the configuration documents are.
struct jsonDoc : configuration::DataInterface {
  struct Record {
    std::string Name = "default";
    int Count = 0;
    static constexpr auto JSONFields() {
      return jsonrec::Fields{jsonrec::Field{"Name", &Record::Name}, jsonrec::Field{"Count", &Record::Count}};
    }
  } record;
  errs::Result<std::string> Marshal() override { return jsonrec::Marshal(record); }
  errs::Result<> Unmarshal(std::string_view bytes) override { return jsonrec::Unmarshal(bytes, record); }
};

std::vector<std::string> named(const std::filesystem::path& dir, std::string_view prefix) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) found.push_back(name);
  }
  return found;
}

std::size_t entries(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(DiskPersistor, LoadCreatesTheFolderAndTheFile) {
  ScopedTempDir tmp;
  configuration::DiskPersistor persistor(tmp.Sub("a/b/config.json"));
  EXPECT_FALSE(persistor.Exists());
  textDoc doc;
  ASSERT_TRUE(persistor.Load(doc));
  EXPECT_TRUE(persistor.Exists());
  EXPECT_EQ(slurp(tmp.Sub("a/b/config.json")), "default");
  EXPECT_EQ(mode(tmp.Sub("a")), 0700u);
  EXPECT_EQ(mode(tmp.Sub("a/b")), 0700u);
  EXPECT_EQ(mode(tmp.Sub("a/b/config.json")), 0600u);
}

TEST(DiskPersistor, LoadReadsOrRepairs) {
  ScopedTempDir tmp;
  std::string path = tmp.Sub("config.json");
  configuration::DiskPersistor persistor(path);

  std::ofstream(path) << "stored";
  textDoc good;
  ASSERT_TRUE(persistor.Load(good));
  EXPECT_EQ(good.value, "stored");

  std::ofstream(path) << "bad bytes";
  textDoc repaired;
  ASSERT_TRUE(persistor.Load(repaired));
  EXPECT_EQ(slurp(path), "partly decoded");  // the record as the failed decode left it

  std::filesystem::remove(path);
  std::filesystem::create_directory(path);  // unreadable as a file, and cannot be replaced either
  textDoc folder;
  EXPECT_FALSE(persistor.Load(folder));
}

TEST(DiskPersistor, SaveReplacesTheWholeFileAndNarrowsItsMode) {
  ScopedTempDir tmp;
  std::string path = tmp.Sub("config.json");
  std::ofstream(path) << std::string(10000, 'x');
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  configuration::DiskPersistor persistor(path);
  textDoc doc;
  doc.value = "short";
  ASSERT_TRUE(persistor.Save(doc));
  EXPECT_EQ(slurp(path), "short");
  EXPECT_EQ(mode(path), 0600u);  // narrowed to the owner, never widened
  ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
  ASSERT_TRUE(persistor.Save(doc));
  EXPECT_EQ(mode(path), 0400u);
  EXPECT_EQ(entries(tmp.Path()), 1u);  // no temporary file left

  doc.failMarshal = true;
  auto failed = persistor.Save(doc);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Text(), "cannot marshal");
  EXPECT_EQ(slurp(path), "short");
}

TEST(DiskPersistor, SaveWritesThroughASymbolicLink) {
  ScopedTempDir tmp;
  std::filesystem::create_directory(tmp.Sub("real"));
  std::ofstream(tmp.Sub("real/config.json")) << "old";
  std::filesystem::create_symlink(tmp.Sub("real/config.json"), tmp.Sub("config.json"));
  configuration::DiskPersistor persistor(tmp.Sub("config.json"));
  textDoc doc;
  doc.value = "new";
  ASSERT_TRUE(persistor.Save(doc));
  EXPECT_TRUE(std::filesystem::is_symlink(tmp.Sub("config.json")));
  EXPECT_EQ(slurp(tmp.Sub("real/config.json")), "new");
}

TEST(DiskPersistor, SaveDoesNotCreateTheFolder) {
  ScopedTempDir tmp;
  configuration::DiskPersistor persistor(tmp.Sub("missing/config.json"));
  textDoc doc;
  auto saved = persistor.Save(doc);
  ASSERT_FALSE(saved);
  // The error names the document, never the temporary copy that could not be made.
  EXPECT_EQ(saved.error().Text(), "open " + tmp.Sub("missing/config.json") + ": no such file or directory");
  EXPECT_FALSE(std::filesystem::exists(tmp.Sub("missing")));
}

TEST(DiskPersistor, LoadMovesAnUndecodableDocumentAside) {
  struct Case {
    std::string bytes;
    bool movedAside;
  };
  const std::vector<Case> cases = {
      {R"({"Name":"kept","Count":1)", true},              // truncated
      {R"({"Name":"kept",})", true},                      // trailing comma
      {R"([{"Name":"kept"}])", true},                     // not an object
      {std::string(10001, '[') + std::string(10001, ']'), true},  // deeper than the reader takes
      {R"({"Name":"kept","Count":"two"})", false},        // a field of the wrong type: the rest decodes
      {"  \n", false},                                    // nothing to keep
      {std::string("\xFF\xFE{\0}", 5), true},                // UTF-16 of an odd number of bytes: kept as read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 40));
    ScopedTempDir tmp;
    const std::string path = tmp.Sub("config.json");
    std::ofstream(path) << c.bytes;
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    configuration::DiskPersistor persistor(path);
    jsonDoc doc;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(persistor.Load(doc));
    const std::string err = ::testing::internal::GetCapturedStderr();
    const auto aside = named(tmp.Path(), "config.json.corrupt-");
    if (!c.movedAside) {
      EXPECT_TRUE(aside.empty());
      EXPECT_EQ(err, "");
      continue;
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_THAT(aside[0], ::testing::MatchesRegex(R"(config\.json\.corrupt-[0-9]{8}T[0-9]{6}Z)"));
    EXPECT_EQ(slurp(tmp.Sub(aside[0])), c.bytes);
    EXPECT_EQ(mode(tmp.Sub(aside[0])), 0600u);
    EXPECT_EQ(slurp(path), R"({"Name":"default","Count":0})");
    EXPECT_EQ(mode(path), 0600u);
    // One warning naming both files.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_THAT(err, ::testing::HasSubstr("'" + path + "' could not be read"));
    EXPECT_THAT(err, ::testing::HasSubstr("moved to '" + tmp.Sub(aside[0]) + "'"));
  }
}

// A document an editor saved behind a byte-order mark, or in UTF-16 behind its mark, is the document it holds:
// loaded as it is, nothing moved aside; a save writes it without the mark, merged with what it held.
TEST(DiskPersistor, ADocumentBehindAMarkIsTheDocumentItHolds) {
  const std::string text = "{\"Name\":\"kept\",\"Count\":1}\r\n";
  auto utf16 = [&](bool bigEndian) {
    std::string out;
    for (char c : text) out += bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
    return out;
  };
  const std::pair<const char*, std::string> saved[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF" + text}, {"UTF-16 LE mark", "\xFF\xFE" + utf16(false)}, {"UTF-16 BE mark", "\xFE\xFF" + utf16(true)}};
  for (const auto& [name, bytes] : saved) {
    SCOPED_TRACE(name);
    ScopedTempDir tmp;
    const std::string path = tmp.Sub("config.json");
    std::ofstream(path, std::ios::binary) << bytes;
    configuration::DiskPersistor persistor(path);
    jsonDoc doc;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(persistor.Load(doc));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(doc.record.Name, "kept");
    EXPECT_EQ(doc.record.Count, 1);
    EXPECT_EQ(slurp(path), bytes);
    EXPECT_TRUE(named(tmp.Path(), "config.json.corrupt-").empty());
    auto onDisk = configuration::ReadDocument(path);
    ASSERT_TRUE(onDisk && *onDisk);
    EXPECT_EQ(**onDisk, text);
    doc.record.Count = 2;
    ASSERT_TRUE(persistor.Save(doc));
    EXPECT_EQ(slurp(path), R"({"Name":"kept","Count":2})");
  }
}

TEST(DiskPersistor, AnUndecodableLinkedDocumentIsMovedAsALink) {
  ScopedTempDir tmp;
  std::filesystem::create_directory(tmp.Sub("real"));
  std::ofstream(tmp.Sub("real/config.json")) << "{broken";
  std::filesystem::create_symlink(tmp.Sub("real/config.json"), tmp.Sub("config.json"));
  configuration::DiskPersistor persistor(tmp.Sub("config.json"));
  jsonDoc doc;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(persistor.Load(doc));
  (void)::testing::internal::GetCapturedStderr();
  const auto aside = named(tmp.Path(), "config.json.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_symlink(tmp.Sub(aside[0])));
  EXPECT_EQ(slurp(tmp.Sub("real/config.json")), "{broken");
  EXPECT_FALSE(std::filesystem::is_symlink(tmp.Sub("config.json")));
  EXPECT_EQ(slurp(tmp.Sub("config.json")), R"({"Name":"default","Count":0})");
}

TEST(DiskPersistor, SaveRemovesItsOwnStaleTemporaryFiles) {
  ScopedTempDir tmp;
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
  auto leave = [&](const std::string& name, bool stale) {
    std::ofstream(tmp.Sub(name)) << "partial copy";
    if (stale) std::filesystem::last_write_time(tmp.Sub(name), old);
  };
  leave(".config.json.tmp-abc123", true);
  leave(".config.json.tmp-def456", false);  // may be a save running now
  leave(".other.json.tmp-abc123", true);    // another document's
  leave(".config.json.tmp-abc1234", true);  // not a name a save makes
  configuration::DiskPersistor persistor(tmp.Sub("config.json"));
  textDoc doc;
  ASSERT_TRUE(persistor.Save(doc));
  auto left = named(tmp.Path(), ".");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".config.json.tmp-abc1234", ".config.json.tmp-def456",
                                            ".other.json.tmp-abc123"}));
}

// A text document that notes what each save found on disk, and takes it in as "<disk>+<own>".
struct rebasingDoc : textDoc {
  std::vector<std::optional<std::string>> found;
  void Rebase(const std::optional<std::string>& onDisk) override {
    found.push_back(onDisk);
    if (onDisk) value = *onDisk + "+" + value;
  }
};

// The kind and bytes of every entry of `dir`, links not followed.
std::vector<std::string> listing(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const auto status = entry.symlink_status();
    std::string what = entry.path().filename().string() + " " + std::to_string(static_cast<int>(status.type()));
    if (status.type() == std::filesystem::file_type::regular) what += " " + std::to_string(entry.file_size());
    found.push_back(std::move(what));
  }
  std::sort(found.begin(), found.end());
  return found;
}

// What cannot be read as a document (no regular file, a link to none, a dangling link or a loop, more
// than the reader's bound) is the error of a load and of a save, the load's naming the path, and is left
// as it was: no named pipe is waited on, no device read, nothing written or moved.
TEST(DiskPersistor, WhatCannotBeReadIsNeitherLoadedNorReplaced) {
  struct Form {
    const char* name;
    std::function<void(const std::string& path, const ScopedTempDir& tmp)> make;
  };
  const auto device = [](const std::string& path) {  // a node of our own: /dev/zero's numbers
    ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0) << std::strerror(errno);
  };
  const std::vector<Form> forms{
      {"a folder", [](const std::string& p, const ScopedTempDir&) { std::filesystem::create_directory(p); }},
      {"a named pipe", [](const std::string& p, const ScopedTempDir&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a character device", [&](const std::string& p, const ScopedTempDir&) { device(p); }},
      {"a link to a character device",
       [&](const std::string& p, const ScopedTempDir& tmp) {
         device(tmp.Sub("zero"));
         std::filesystem::create_symlink(tmp.Sub("zero"), p);
       }},
      {"a link to a named pipe",
       [](const std::string& p, const ScopedTempDir& tmp) {
         ASSERT_EQ(::mkfifo(tmp.Sub("fifo").c_str(), 0600), 0);
         std::filesystem::create_symlink(tmp.Sub("fifo"), p);
       }},
      {"a dangling link",
       [](const std::string& p, const ScopedTempDir& tmp) { std::filesystem::create_symlink(tmp.Sub("gone"), p); }},
      {"a link loop", [](const std::string& p, const ScopedTempDir&) { std::filesystem::create_symlink("config.json", p); }},
      {"larger than the bound",
       [](const std::string& p, const ScopedTempDir&) {
         std::ofstream(p) << "stored";
         std::filesystem::resize_file(p, file_helpers::kMaxUserFileSize + 1);
       }},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    ScopedTempDir tmp;
    const std::string path = tmp.Sub("config.json");
    form.make(path, tmp);
    const auto before = listing(tmp.Path());
    configuration::DiskPersistor persistor(path);
    textDoc doc;
    auto loaded = persistor.Load(doc);
    ASSERT_FALSE(loaded);
    EXPECT_THAT(loaded.error().Text(), ::testing::HasSubstr(path));
    EXPECT_EQ(doc.value, "default");
    rebasingDoc saving;
    EXPECT_FALSE(persistor.Save(saving));
    EXPECT_THAT(saving.found, ::testing::IsEmpty()) << "nothing is saved over what could not be read";
    EXPECT_EQ(listing(tmp.Path()), before);
  }
}

// A document another process saves for the first time, its bytes renamed into place while this run reads:
// each read gives no document or the saved one, never an error (the failed open and the look at the path
// straddle the rename).
TEST(DiskPersistor, ADocumentSavedForTheFirstTimeDuringAReadIsMissingOrRead) {
  ScopedTempDir tmp;
  constexpr int kRounds = 2000;
  std::atomic<int> round{-1};
  std::thread writer([&] {
    for (int i = 0; i < kRounds; ++i) {
      const std::string temp = tmp.Sub("temp-" + std::to_string(i));
      std::ofstream(temp) << "stored";
      while (round.load() != i) std::this_thread::yield();
      std::filesystem::rename(temp, tmp.Sub("doc-" + std::to_string(i)));
    }
  });
  int failures = 0;
  std::string firstFailure;
  for (int i = 0; i < kRounds; ++i) {
    const std::string path = tmp.Sub("doc-" + std::to_string(i));
    round.store(i);
    for (;;) {
      auto read = configuration::ReadDocument(path);
      if (!read) {
        if (failures++ == 0) firstFailure = read.error().Text();
        continue;
      }
      if (*read) {
        EXPECT_EQ(**read, "stored");
        break;
      }
    }
  }
  writer.join();
  EXPECT_EQ(failures, 0) << firstFailure;
}

TEST(DiskPersistor, SaveHandsTheDocumentOnDiskToTheDocumentFirst) {
  ScopedTempDir tmp;
  const std::string path = tmp.Sub("config.json");
  configuration::DiskPersistor persistor(path);
  rebasingDoc doc;
  doc.value = "a";
  ASSERT_TRUE(persistor.Save(doc));
  std::ofstream(path) << "theirs";
  doc.value = "b";
  ASSERT_TRUE(persistor.Save(doc));
  EXPECT_EQ(doc.found, (std::vector<std::optional<std::string>>{std::nullopt, "theirs"}));
  EXPECT_EQ(slurp(path), "theirs+b");
  EXPECT_EQ(entries(tmp.Path()), 1u);  // the lock file goes with the lock
}

TEST(DiskPersistor, ASaveWaitsForTheDocumentsLock) {
  ScopedTempDir tmp;
  const std::string path = tmp.Sub("config.json");
  auto held = file_helpers::FileLock::Acquire(path);
  ASSERT_TRUE(held);
  std::atomic<bool> saved{false};
  std::thread saver([&] {
    configuration::DiskPersistor persistor(path);
    textDoc doc;
    doc.value = "mine";
    saved = static_cast<bool>(persistor.Save(doc));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(saved);
  EXPECT_FALSE(std::filesystem::exists(path));
  { file_helpers::FileLock gone = std::move(*held); }
  saver.join();
  EXPECT_TRUE(saved);
  EXPECT_EQ(slurp(path), "mine");
}

TEST(MergeChanges, TakesThisRunsChangedMembersOnly) {
  struct Case {
    const char* name;
    const char* base;
    const char* ours;
    const char* theirs;
    const char* want;
  };
  const Case cases[] = {
      {"each side's own member", R"({"a":1,"b":1})", R"({"a":2,"b":1})", R"({"a":1,"b":3})", R"({"a":2,"b":3})"},
      {"added by both", R"({})", R"({"x":1})", R"({"y":2})", R"({"y":2,"x":1})"},
      {"removed by us", R"({"a":1,"b":1})", R"({"b":1})", R"({"a":5,"b":2})", R"({"b":2})"},
      {"removed by them, unchanged by us", R"({"a":1,"b":1})", R"({"a":1,"b":1})", R"({"b":1})", R"({"b":1})"},
      {"both changed one member: ours", R"({"a":1})", R"({"a":2})", R"({"a":3})", R"({"a":2})"},
      {"members compared whole, in any order", R"({"o":{"x":1,"y":2}})", R"({"o":{"y":2,"x":1}})",
       R"({"o":{"x":9}})", R"({"o":{"x":9}})"},
      {"a changed object replaces theirs whole", R"({"o":{"x":1,"y":2}})", R"({"o":{"x":1,"y":3}})",
       R"({"o":{"x":9,"y":2}})", R"({"o":{"x":1,"y":3}})"},
      {"numbers by value", R"({"n":1})", R"({"n":1.0})", R"({"n":7})", R"({"n":7})"},
      {"their extra members stay", R"({"a":1})", R"({"a":2})", R"({"a":1,"Foo":true})", R"({"a":2,"Foo":true})"},
      {"theirs no object", R"({"a":1})", R"({"a":2})", R"([1])", R"({"a":2})"},
      // The list L merges entry by entry, entries named by "Name".
      {"each side's addition", R"({"L":[{"Name":"a"}]})", R"({"L":[{"Name":"a"},{"Name":"b"}]})",
       R"({"L":[{"Name":"a"},{"Name":"c"}]})", R"({"L":[{"Name":"a"},{"Name":"c"},{"Name":"b"}]})"},
      {"each side's removal", R"({"L":[{"Name":"a"},{"Name":"b"},{"Name":"c"}]})", R"({"L":[{"Name":"a"},{"Name":"c"}]})",
       R"({"L":[{"Name":"b"},{"Name":"c"}]})", R"({"L":[{"Name":"c"}]})"},
      {"removed by name in any case, the first only", R"({"L":[{"Name":"x","URL":"u"}]})", R"({"L":[]})",
       R"({"L":[{"Name":"X","URL":"v","More":1},{"Name":"x","URL":"u"}]})", R"({"L":[{"Name":"x","URL":"u"}]})"},
      {"a removal another run made too", R"({"L":[{"Name":"a"},{"Name":"b"}]})", R"({"L":[{"Name":"b"}]})",
       R"({"L":[{"Name":"b"}]})", R"({"L":[{"Name":"b"}]})"},
      {"the same addition by both runs, once", R"({"L":[]})", R"({"L":[{"Name":"a","URL":"u"}]})",
       R"({"L":[{"Name":"a","URL":"u","More":1}]})", R"({"L":[{"Name":"a","URL":"u","More":1}]})"},
      {"one name added with two addresses: the first saved", R"({"L":[]})", R"({"L":[{"Name":"a","URL":"u"}]})",
       R"({"L":[{"Name":"a","URL":"v"}]})", R"({"L":[{"Name":"a","URL":"v"}]})"},
      {"one name added in two letter cases: the first saved", R"({"L":[{"Name":"b"}]})",
       R"({"L":[{"Name":"b"},{"Name":"foo","URL":"u"}]})", R"({"L":[{"Name":"b"},{"Name":"Foo","URL":"v"}]})",
       R"({"L":[{"Name":"b"},{"Name":"Foo","URL":"v"}]})"},
      {"an entry added twice by one run", R"({"L":[]})", R"({"L":[{"Name":"a"},{"Name":"a"}]})",
       R"({"L":[{"Name":"c"}]})", R"({"L":[{"Name":"c"},{"Name":"a"},{"Name":"a"}]})"},
      {"an entry replaced: removed by name, the new one added", R"({"L":[{"Name":"x","URL":"u"}]})",
       R"({"L":[{"Name":"x","URL":"v"}]})", R"({"L":[{"Name":"x","URL":"u"},{"Name":"c"}]})",
       R"({"L":[{"Name":"c"},{"Name":"x","URL":"v"}]})"},
      {"replaced by both runs, once", R"({"L":[{"Name":"x","URL":"u"}]})", R"({"L":[{"Name":"x","URL":"v"}]})",
       R"({"L":[{"Name":"x","URL":"v"}]})", R"({"L":[{"Name":"x","URL":"v"}]})"},
      {"an unchanged list keeps theirs", R"({"L":[{"Name":"a"}]})", R"({"L":[{"Name":"a"}]})",
       R"({"L":[{"Name":"a"},{"Name":"c"}]})", R"({"L":[{"Name":"a"},{"Name":"c"}]})"},
      {"no list yet on either side", R"({"L":null})", R"({"L":[{"Name":"a"}]})", R"({"L":null})",
       R"({"L":[{"Name":"a"}]})"},
      {"their list under a name in another case", R"({"L":null})", R"({"L":[{"Name":"a"}]})",
       R"({"l":[{"Name":"c"}]})", R"({"l":[{"Name":"c"}],"L":[{"Name":"c"},{"Name":"a"}]})"},
      {"other lists whole", R"({"M":[1]})", R"({"M":[1,2]})", R"({"M":[1,3]})", R"({"M":[1,2]})"},
  };
  const configuration::ListByEntry lists[] = {{"L", "Name"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto merged = configuration::MergeChanges(*jsonrec::Parse(c.base), *jsonrec::Parse(c.ours),
                                              *jsonrec::Parse(c.theirs), lists);
    EXPECT_EQ(jsonrec::Dump(merged), jsonrec::Dump(*jsonrec::Parse(c.want)));  // members and entries in order
  }
}

}  // namespace
