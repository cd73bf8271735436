// The dv metadata generator's check of the command set's totals: the committed data passes, and a change
// of several totals fails once, naming every total that differs and where the totals are set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "support/run_process.hpp"
#include "support/scoped_env.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kDravine = DV_METADATA_DIR;

json readJSON(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

test_support::ProcessResult generate(const fs::path& data, const fs::path& out) {
  return test_support::RunProcess({GEN_DV_METADATA, "--data", data.string(), "--messages",
                                   (kDravine / "i18n/messages.all.json").string(), "--tables",
                                   (out / "tables.cpp").string(), "--catalogue", (out / "en_US.all.json").string(),
                                   "--define", "DV_API_HOST=127.0.0.1"});
}

TEST(GenDvMetadata, OneFailureNamesEveryTotalThatDiffersAndWhereTheyAreSet) {
  test_support::ScopedTempDir out;
  const fs::path committed = kDravine / "metadata/commands.json";
  const auto passes = generate(committed, out.Path());
  ASSERT_EQ(passes.exitCode, 0) << passes.err;

  // One subcommand with a force flag and one of its own, in the first namespace command.
  json data = readJSON(committed);
  json* ns = nullptr;
  for (auto& c : data["commands"]) {
    if (c.contains("subcommands")) {
      ns = &c;
      break;
    }
  }
  ASSERT_NE(ns, nullptr);
  const std::string name = (*ns)["name"];
  (*ns)["subcommands"].push_back(json{
      {"name", "added"},
      {"description", "An added command"},
      {"usage", "${COMMAND_NAME} dv " + name + " added"},
      {"flags", json::array({json{{"name", "f,force"}, {"kind", "bool"},
                                  {"description", "Force operation without confirmation"}},
                             json{{"name", "n,note"}, {"kind", "string"}, {"description", "A note"}}})},
  });
  const fs::path changed = out.Path() / "commands.json";
  std::ofstream(changed, std::ios::binary) << data.dump();

  const auto fails = generate(changed, out.Path());
  EXPECT_EQ(fails.exitCode, 1);
  SCOPED_TRACE(fails.err);
  EXPECT_TRUE(fails.err.starts_with("gen_dv_metadata: the command set's totals differ: "));
  EXPECT_TRUE(fails.err.ends_with("; a change meant so sets them in kTotals of tools/gen_dv_metadata/main.cpp\n"));
  // Each total that differs, found one more than expected (flags two more), and no other.
  const std::regex total(R"((\d+) ([a-z -]+?) expected, found (\d+))");
  std::string named;
  for (std::sregex_iterator it(fails.err.begin(), fails.err.end(), total), end; it != end; ++it) {
    const auto& m = *it;
    named += m[2].str() + " +" + std::to_string(std::stoul(m[3].str()) - std::stoul(m[1].str())) + ";";
  }
  EXPECT_EQ(named, "subcommands +1;flags +2;force flags +1;action keys +1;");
}

}  // namespace
