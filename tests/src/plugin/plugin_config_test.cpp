// Tests of a plug-in's private settings: the typed getters' conversions and the document on disk.
#include "plugin/plugin_config.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "common/text/strconv.hpp"
#include "configuration/persistor.hpp"
#include "support/scoped_env.hpp"

namespace plugin {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& content) { std::ofstream(path) << content; }

template <class T>
std::string show(const errs::Result<T>& r, std::function<std::string(const T&)> format) {
  return r ? format(*r) : "error: " + r.error().Text();
}

// A result's error, without its value.
template <class T>
errs::Result<> errorOf(const errs::Result<T>& r) {
  if (r) return {};
  return errs::Fail(r.error());
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
  return "[" + out + "]";
}

TEST(PluginConfig, TypedGettersConvertStoredValues) {
  test_support::ScopedTempDir dir;
  writeFile(dir.Sub("config.json"), R"({
    "n3": 3, "f29": 2.9, "fm29": -2.9, "hex": "0x1F", "oct": "017", "neg": "-12", "exp": "1e3",
    "True": "True", "yes": "yes", "t": true, "list": [1, "a", true], "nums": ["2", 3.5], "nil": null,
    "big": 1e21, "s15": 1.5, "map": {"a": 1, "b": "x", "c": false}, "mapbad": {"a": [1]},
    "inf": "-Infinity", "huge": "1e400", "tiny": "1e-400", "toobig": "9223372036854775808"
  })");
  auto config = NewPluginConfigAt(dir.Sub("config.json"));
  auto str = [&](const std::string& key) {
    return show<std::string>(config->GetString(key), [](auto& v) { return v; });
  };
  auto num = [&](const std::string& key) {
    return show<int64_t>(config->GetInt(key), [](auto& v) { return std::to_string(v); });
  };
  auto flt = [&](const std::string& key) {
    return show<double>(config->GetFloat(key), [](auto& v) { return text::FormatFloat(v, 'g', -1); });
  };
  auto bln = [&](const std::string& key) {
    return show<bool>(config->GetBool(key), [](auto& v) { return std::string(v ? "true" : "false"); });
  };
  auto strs = [&](const std::string& key) {
    return show<std::vector<std::string>>(config->GetStringSlice(key), joined);
  };
  auto ints = [&](const std::string& key) {
    return show<std::vector<int64_t>>(config->GetIntSlice(key), [](auto& v) {
      std::vector<std::string> out;
      for (auto i : v) out.push_back(std::to_string(i));
      return joined(out);
    });
  };
  auto flts = [&](const std::string& key) {
    return show<std::vector<double>>(config->GetFloatSlice(key), [](auto& v) {
      std::vector<std::string> out;
      for (auto f : v) out.push_back(text::FormatFloat(f, 'g', -1));
      return joined(out);
    });
  };
  auto smap = [&](const std::string& key) {
    return show<std::map<std::string, std::string>>(config->GetStringMapString(key), [](auto& v) {
      std::vector<std::string> out;
      for (auto& [k, s] : v) out.push_back(k + "=" + s);
      return joined(out);
    });
  };
  const std::string bad = "error: plugin config: invalid type of value for key ";

  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {str("n3"), "3"},
      {num("n3"), "3"},
      {flt("n3"), "3"},
      {bln("n3"), bad + "'n3', expected type bool, but got float64"},
      {num("f29"), "2"},
      {num("fm29"), "-2"},
      {num("hex"), "31"},
      {num("oct"), "15"},
      {num("neg"), "-12"},
      {num("exp"), bad + "'exp', expected type int, but got string"},
      {num("toobig"), bad + "'toobig', expected type int, but got string"},
      {num("t"), bad + "'t', expected type int, but got bool"},
      {flt("exp"), "1000"},
      {flt("inf"), "-Inf"},
      {flt("huge"), bad + "'huge', expected type float, but got string"},
      {flt("tiny"), "0"},
      {flt("yes"), bad + "'yes', expected type float, but got string"},
      {bln("True"), "true"},
      {bln("t"), "true"},
      {bln("yes"), bad + "'yes', expected type bool, but got string"},
      {str("t"), "true"},
      {str("big"), "1000000000000000000000"},
      {str("s15"), "1.5"},
      {str("list"), bad + "'list', expected type string, but got []interface {}"},
      {str("map"), bad + "'map', expected type string, but got map[string]interface {}"},
      {str("nil"), ""},
      {str("missing"), ""},
      {strs("list"), "[1,a,true]"},
      {ints("list"), bad + "'list', expected type []int, but got []interface {}"},
      {flts("nums"), "[2,3.5]"},
      {strs("n3"), bad + "'n3', expected type []string, but got float64"},
      {strs("missing"), "[]"},
      {smap("map"), "[a=1,b=x,c=false]"},
      {smap("mapbad"), bad + "'mapbad', expected type map[string]string, but got map[string]interface {}"},
      {smap("missing"), "[]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);

  EXPECT_FALSE(config->Exists("nil"));
  EXPECT_TRUE(config->Exists("n3"));
  EXPECT_EQ(config->GetStringWithDefault("nil", "d").value_or(""), "d");
  EXPECT_EQ(config->GetIntWithDefault("missing", 7).value_or(0), 7);
  EXPECT_EQ(config->GetBoolWithDefault("yes", true).value_or(true), true);
  EXPECT_EQ(config->GetWithDefault("missing", "d").AsString(), "d");
  auto map = config->GetStringMap("map");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->size(), 3u);
  ASSERT_TRUE(config->Set("nan", "NaN"));
  EXPECT_TRUE(std::isnan(*config->GetFloat("nan")));
}

TEST(PluginConfig, WritesTheWholeDocumentSortedAndIndented) {
  test_support::ScopedTempDir dir;
  const std::string path = dir.Sub("plugins/p/config.json");
  auto config = NewPluginConfigAt(path);
  EXPECT_EQ(config->GetString("a").value_or("x"), "");
  EXPECT_EQ(readFile(path), "{}");  // a missing file is created on the first read

  ASSERT_TRUE(config->Set("b", true));
  ASSERT_TRUE(config->Set("a", text::List{1, "x<"}));
  EXPECT_EQ(readFile(path), "{\n  \"a\": [\n    1,\n    \"x\\u003c\"\n  ],\n  \"b\": true\n}");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(config->Erase("a"));
  ASSERT_TRUE(config->Erase("never"));
  EXPECT_EQ(readFile(path), "{\n  \"b\": true\n}");
  EXPECT_EQ(NewPluginConfigAt(path)->GetBool("b").value_or(false), true);
}

TEST(PluginConfig, ADocumentThatIsNotAnObjectIsReplaced) {
  test_support::ScopedTempDir dir;
  writeFile(dir.Sub("config.json"), "[1, 2]");
  auto config = NewPluginConfigAt(dir.Sub("config.json"));
  EXPECT_FALSE(config->Exists("0"));
  EXPECT_EQ(readFile(dir.Sub("config.json")), "{}");
}

// The plug-in's folder is a file: the load's failure is every typed getter's and every change's error,
// each time asked, and nothing is written.
TEST(PluginConfig, ADocumentThatCannotBeLoadedGivesItsErrorAsAValue) {
  test_support::ScopedTempDir dir;
  writeFile(dir.Sub("plugin"), "not a folder");
  auto config = NewPluginConfigAt(dir.Sub("plugin/config.json"));
  auto loaded = config->Load();
  ASSERT_FALSE(loaded);
  const std::string reason = loaded.error().Text();
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(config->Exists("a"));
  EXPECT_TRUE(config->Get("a").IsNil());
  EXPECT_EQ(config->GetWithDefault("a", text::Value("d")).AsString(), "d");
  const std::vector<std::pair<const char*, std::function<errs::Result<>()>>> calls = {
      {"Load", [&] { return config->Load(); }},
      {"GetString", [&]() -> errs::Result<> { return errorOf(config->GetString("a")); }},
      {"GetIntWithDefault", [&]() -> errs::Result<> { return errorOf(config->GetIntWithDefault("a", 3)); }},
      {"Set", [&] { return config->Set("a", 1); }},
      {"Erase", [&] { return config->Erase("a"); }},
      {"Apply", [&] { return config->Apply({{"a", text::Value(1)}}); }},
  };
  for (const auto& [name, call] : calls) {
    auto result = call();
    ASSERT_FALSE(result) << name;
    EXPECT_EQ(result.error().Text(), reason) << name;
  }
  EXPECT_EQ(readFile(dir.Sub("plugin")), "not a folder");
}

TEST(PluginConfig, AnUnsavableValueStaysInMemoryAndFailsLaterSavesUntilReplaced) {
  test_support::ScopedTempDir dir;
  auto config = NewPluginConfigAt(dir.Sub("config.json"));
  auto failed = config->Set("x", std::numeric_limits<double>::quiet_NaN());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Text(), "Unable to save plugin config: json: unsupported value: NaN");
  EXPECT_TRUE(std::isnan(config->GetFloat("x").value_or(0)));
  auto later = config->Set("y", 1);
  ASSERT_FALSE(later);
  EXPECT_EQ(later.error().Text(), "Unable to save plugin config: json: unsupported value: NaN");
  ASSERT_TRUE(config->Erase("x"));
  EXPECT_EQ(readFile(dir.Sub("config.json")), "{\n  \"y\": 1\n}");
}

TEST(PluginConfig, SavesOfTwoRunsKeepEachOthersKeys) {
  test_support::ScopedTempDir dir;
  const std::string path = dir.Sub("config.json");
  writeFile(path, R"({"shared":"x","gone":1})");
  auto first = NewPluginConfigAt(path);
  auto second = NewPluginConfigAt(path);
  EXPECT_TRUE(first->Exists("shared"));  // both runs have loaded the settings
  EXPECT_TRUE(second->Exists("shared"));

  ASSERT_TRUE(first->Set("a", 1));
  ASSERT_TRUE(second->Set("b", true));
  ASSERT_TRUE(second->Erase("gone"));
  ASSERT_TRUE(first->Apply({{"c", text::Value("c")}, {"shared", text::Value("y")}}));
  EXPECT_EQ(readFile(path), "{\n  \"a\": 1,\n  \"b\": true,\n  \"c\": \"c\",\n  \"shared\": \"y\"\n}");
  EXPECT_FALSE(second->Exists("a"));  // no run reads the other's changes
}

// A disk persistor that counts its writes.
class countingPersistor : public configuration::DiskPersistor {
 public:
  using DiskPersistor::DiskPersistor;
  errs::Result<> Save(configuration::DataInterface& data) override {
    ++Saves;
    return DiskPersistor::Save(data);
  }
  int Saves = 0;
};

TEST(PluginConfig, ApplyWritesEveryChangeInOneSaveOrLeavesTheOldDocument) {
  test_support::ScopedTempDir dir;
  const std::string path = dir.Sub("config.json");
  writeFile(path, R"({"keep":1,"token":"old","user":"u"})");
  auto persistor = std::make_shared<countingPersistor>(path);
  auto config = NewPluginConfig(persistor);
  ASSERT_TRUE(config->Apply({{"key", text::Value("k")}, {"token", text::Value()}, {"user", text::Value("v")},
                             {"never", text::Value()}}));
  EXPECT_EQ(persistor->Saves, 1);
  EXPECT_EQ(readFile(path), "{\n  \"keep\": 1,\n  \"key\": \"k\",\n  \"user\": \"v\"\n}");

  // A write that fails takes none of the changes to the document.
  auto failed = config->Apply({{"user", text::Value("w")}, {"bad", std::numeric_limits<double>::quiet_NaN()}});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Text(), "Unable to save plugin config: json: unsupported value: NaN");
  EXPECT_EQ(readFile(path), "{\n  \"keep\": 1,\n  \"key\": \"k\",\n  \"user\": \"v\"\n}");
}

}  // namespace
}  // namespace plugin
