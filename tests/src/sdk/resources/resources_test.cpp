// Tests of the embedded-resource lookup and its gzip reading.
#include "sdk/resources/resources.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "sdk/i18n/catalogue.hpp"

namespace sdk::resources {
namespace {

// Checks embedded-resource lookup from gzip reading up to whole catalogues. gzipOf builds valid
// gzip data in memory, which the tests damage, cut short or join; small tables of such bytes go to
// AssetIn and CatalogueIn, while Asset and Catalogue read the built-in tables. Failures travel in
// two ways: an asset that is missing or unreadable comes back as an error value, but a compiled
// table that cannot be read raises std::runtime_error.
std::string gzipOf(const std::string& data) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
  // wrapper.
  EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
  // One deflate call with Z_FINISH reaches Z_STREAM_END only if all output fits, so the buffer
  // starts at the upper bound plus some room and is cut to total_out afterwards.
  std::string out(deflateBound(&zs, data.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST(SdkResourcesTest, TableHoldsTheTenCatalogues) {
  auto names = AssetNames();
  // Sorted first, so the comparison does not depend on the order in which AssetNames lists the
  // table.
  std::sort(names.begin(), names.end());
  const std::vector<std::string> want = {
      "i18n/resources/de_DE.all.json", "i18n/resources/en_US.all.json", "i18n/resources/es_ES.all.json",
      "i18n/resources/fr_FR.all.json", "i18n/resources/it_IT.all.json", "i18n/resources/ja_JP.all.json",
      "i18n/resources/ko_KR.all.json", "i18n/resources/pt_BR.all.json", "i18n/resources/zh_Hans.all.json",
      "i18n/resources/zh_Hant.all.json"};
  EXPECT_EQ(names, want);
  for (const auto& name : names) {
    auto bytes = Asset(name);
    ASSERT_TRUE(bytes) << name << ": " << bytes.error().Text();
    EXPECT_TRUE(bytes->starts_with("[")) << name;
  }
}

TEST(SdkResourcesTest, EveryCatalogueHasItsCompiledTable) {
  for (const auto& name : AssetNames()) {
    auto bytes = Asset(name);
    ASSERT_TRUE(bytes) << name;
    auto entries = sdk::i18n::ParseCatalogue(*bytes);
    ASSERT_TRUE(entries) << name;
    auto table = Catalogue(name);
    ASSERT_TRUE(table) << name;
    // Checked before the loop, which uses the JSON entry count to index the table; the entries
    // must also stand in the same order.
    ASSERT_EQ(table->size, entries->size()) << name;
    for (size_t i = 0; i < entries->size(); ++i) {
      EXPECT_EQ(table->Id(i), (*entries)[i].id) << name;
      EXPECT_EQ(table->Translation(i), (*entries)[i].translation) << name;
    }
  }
  EXPECT_TRUE(Catalogue("i18n\\resources\\de_DE.all.json"));
  EXPECT_FALSE(Catalogue("i18n/resources/xx.all.json"));
  // The whole path is the key, so a bare file name finds nothing.
  EXPECT_FALSE(Catalogue("de_DE.all.json"));
}

TEST(SdkResourcesTest, BackslashCountsAsSlash) {
  auto viaBackslash = Asset("i18n\\resources\\en_US.all.json");
  auto viaSlash = Asset("i18n/resources/en_US.all.json");
  ASSERT_TRUE(viaBackslash && viaSlash);
  EXPECT_EQ(*viaBackslash, *viaSlash);
}

TEST(SdkResourcesTest, Errors) {
  const std::string good = gzipOf("[]");
  std::string badCrc = good;
  // A gzip member ends with four bytes of CRC-32 and four of length, so size() - 5 is the last CRC
  // byte. The XOR is sure to change it while data and length stay right.
  badCrc[badCrc.size() - 5] = static_cast<char>(badCrc[badCrc.size() - 5] ^ 0x55);
  // Three bytes less cuts into the length field only: the compressed data and the CRC are whole,
  // yet the input ends too early.
  const std::string truncated = good.substr(0, good.size() - 3);
  const std::string notGzip = "{\"plain\": true}";
  // The pointers lead into the strings above, which must stay alive and unchanged while the table
  // is used.
  auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
  const EmbeddedResource table[] = {
      {"dir/crc.json", bytes(badCrc), badCrc.size()},
      {"dir/short.json", bytes(truncated), truncated.size()},
      {"dir/plain.json", bytes(notGzip), notGzip.size()},
      {"dir/empty.json", bytes(notGzip), 0},
  };
  // The outer message repeats the name as it was asked for, and the Read part uses the table's
  // spelling: dir\short.json outside, dir/short.json inside. No bytes at all give EOF, whereas a
  // stream cut short gives unexpected EOF.
  struct Case {
    std::string name;
    std::string want;
  } cases[] = {
      {"missing.json", "Asset missing.json not found"},
      {"i18n\\nope.json", "Asset i18n\\nope.json not found"},
      {"dir/crc.json", "Asset dir/crc.json can't read by error: Read \"dir/crc.json\": gzip: invalid checksum"},
      {"dir\\short.json", "Asset dir\\short.json can't read by error: Read \"dir/short.json\": unexpected EOF"},
      {"dir/plain.json", "Asset dir/plain.json can't read by error: Read \"dir/plain.json\": gzip: invalid header"},
      {"dir/empty.json", "Asset dir/empty.json can't read by error: Read \"dir/empty.json\": EOF"},
  };
  for (const auto& c : cases) {
    auto got = AssetIn(table, c.name);
    ASSERT_FALSE(got) << c.name;
    EXPECT_EQ(got.error().Text(), c.want);
  }
}

TEST(SdkResourcesTest, GunzipReadsConcatenatedMembersAndRejectsTrailingGarbage) {
  auto both = Gunzip("x", gzipOf("ab") + gzipOf("cd"));
  ASSERT_TRUE(both) << both.error().Text();
  EXPECT_EQ(*both, "abcd");
  // The last member's stated size is no bound on the whole.
  std::string big;
  for (int i = 0; big.size() < 200000; ++i) big += std::to_string(i * 7919) + ",";
  // The trailer at the very end states a length of 1, for the exclamation mark alone, while the
  // whole output is over 200000 bytes. Output space therefore has to grow beyond that figure.
  auto grown = Gunzip("x", gzipOf(big) + gzipOf("!"));
  ASSERT_TRUE(grown) << grown.error().Text();
  EXPECT_EQ(*grown, big + "!");
  // Whatever follows a complete member is read as the start of another, so the two stray bytes
  // fail as a header.
  auto garbage = Gunzip("x", gzipOf("ab") + "zz");
  ASSERT_FALSE(garbage);
  EXPECT_EQ(garbage.error().Text(), "Read \"x\": gzip: invalid header");
}

TEST(SdkResourcesTest, CompiledTablesInflateOnceAndABrokenOneIsFatal) {
  auto first = Catalogue("i18n/resources/de_DE.all.json");
  auto again = Catalogue("i18n\\resources\\de_DE.all.json");
  ASSERT_TRUE(first && again);
  ASSERT_GT(first->size, 0u);
  // Comparing the pointers, not the contents, shows that both spellings lead to one inflated table
  // that is kept.
  EXPECT_EQ(first->messages, again->messages);
  EXPECT_EQ(first->text, again->text);

  // Valid gzip around the wrong content: inflating works, and the layout check is what fails. Only
  // notGzip fails earlier, at its header.
  const std::string notATable = gzipOf("not a compiled table");
  // The length of 16 has to be given because the literal holds zero bytes; without it the string
  // would end at the first one, after five bytes.
  const std::string truncated = gzipOf(std::string("TCC1\x02\0\0\0\x04\0\0\0\0\0\0\0", 16));
  const std::string notGzip = "plain";
  auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
  const EmbeddedCatalogue table[] = {
      {"t/layout.json", {}, bytes(notATable), notATable.size()},
      {"t/short.json", {}, bytes(truncated), truncated.size()},
      {"t/plain.json", {}, bytes(notGzip), notGzip.size()},
  };
  const std::pair<std::string, std::string> cases[] = {
      {"t/layout.json", "Read \"t/layout.json\": invalid compiled catalogue"},
      {"t/short.json", "Read \"t/short.json\": invalid compiled catalogue"},
      {"t/plain.json", "Read \"t/plain.json\": gzip: invalid header"},
  };
  for (const auto& [name, want] : cases) {
    try {
      (void)CatalogueIn(table, name);
      // Reached only when CatalogueIn returns normally, which would mean that a broken table was
      // accepted.
      ADD_FAILURE() << name;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), want);
    }
  }
}

}  // namespace
}  // namespace sdk::resources
