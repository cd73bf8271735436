// The disk persistor: load with repair, whole-file saves, modes, and what a failed step leaves behind.
#include "configuration/persistor.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

TEST(DiskPersistor, SaveReplacesTheWholeFileAndKeepsItsMode) {
  ScopedTempDir tmp;
  std::string path = tmp.Sub("config.json");
  std::ofstream(path) << std::string(10000, 'x');
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  configuration::DiskPersistor persistor(path);
  textDoc doc;
  doc.value = "short";
  ASSERT_TRUE(persistor.Save(doc));
  EXPECT_EQ(slurp(path), "short");
  EXPECT_EQ(mode(path), 0640u);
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
  EXPECT_NE(saved.error().Text().find(tmp.Sub("missing/config.json")), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(tmp.Sub("missing")));
}

}  // namespace
