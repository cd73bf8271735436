// Zone files read into the zone name and the records to create.
#include "plugins/dravine/commands/dns/zonefile.hpp"

#include <gtest/gtest.h>

namespace dravine::dns {
namespace {

struct Want {
  std::string host, type, data;
  std::int64_t ttl;
  std::optional<std::int64_t> mxPriority = std::nullopt;
};

TEST(ZoneFileTest, RecordsAsCreated) {
  struct Case {
    std::string name, text, zone;
    std::vector<Want> records;
  } cases[] = {
      {"apex records the zone supplies are left out",
       "$ORIGIN shop.test.\n@ 3600 IN SOA ns1 admin 1 2 3 4 5\n@ NS ns1.p.test.\nsub NS ns1.p.test.\n",
       "shop.test",
       {{"sub", "NS", "ns1.p.test.", 3600}}},
      {"hosts by whole labels and omitted owners",
       "$ORIGIN shop.test.\n$TTL 120\na.b IN A 10.0.0.1\n  IN AAAA ::1\nWEB.Shop.Test. 0 A 10.0.0.2\n",
       "shop.test",
       {{"a.b", "A", "10.0.0.1", 120}, {"a.b", "AAAA", "::1", 120}, {"WEB", "A", "10.0.0.2", 0}}},
      {"data by type",
       "$ORIGIN shop.test.\nt TXT \"a\" \"b\"\nc CNAME web\n_sip._tcp SRV 10 20 5060 sip\n@ MX 5 mail\nx TYPE999 \\# 0\n",
       "shop.test",
       {{"t", "TXT", "a\" \"b", 3600},
        {"c", "CNAME", "web.shop.test.", 3600},
        {"_sip._tcp", "SRV", "10 20 5060 sip.shop.test.", 3600},
        {"@", "MX", "mail.shop.test.", 3600, 5},
        {"x", "TYPE999", "\\# 0", 3600}}},
      {"owners of three or more labels keep their dots",
       "$ORIGIN shop.test.\nx.y.z A 10.0.0.1\na.b.c.d.shop.test. AAAA ::1\n  TXT \"t\"\n", "shop.test",
       {{"x.y.z", "A", "10.0.0.1", 3600}, {"a.b.c.d", "AAAA", "::1", 3600}, {"a.b.c.d", "TXT", "t", 3600}}},
      {"ttl units in either letter case",
       "$ORIGIN shop.test.\n$TTL 1H\nv A 10.0.0.1\n$TTL 2H\nw A 10.0.0.2\nx 1D2H A 10.0.0.3\ny 1h30M A 10.0.0.4\n"
       "z 1W1s A 10.0.0.5\n",
       "shop.test",
       {{"v", "A", "10.0.0.1", 3600},
        {"w", "A", "10.0.0.2", 7200},
        {"x", "A", "10.0.0.3", 93600},
        {"y", "A", "10.0.0.4", 5400},
        {"z", "A", "10.0.0.5", 604801}}},
      {"a later origin", "$ORIGIN shop.test.\n$ORIGIN sub.shop.test.\nw A 10.0.0.3\n", "shop.test",
       {{"w.sub", "A", "10.0.0.3", 3600}}},
      {"blank and comment lines", "$ORIGIN shop.test. \n\n; note\nw A 10.0.0.4 ; web\n", "shop.test.",
       {{"w", "A", "10.0.0.4", 3600}}},
      {"no final line break", "$ORIGIN shop.test.\nw A 10.0.0.5", "shop.test", {{"w", "A", "10.0.0.5", 3600}}},
      {"ttls up to 32 bits, with units",
       "$ORIGIN shop.test.\n$TTL 1w\nw 4294967295 A 10.0.0.6\nx 1h30m A 10.0.0.7\ny A 10.0.0.8\n",
       "shop.test",
       {{"w", "A", "10.0.0.6", 4294967295}, {"x", "A", "10.0.0.7", 5400}, {"y", "A", "10.0.0.8", 604800}}},
      {"certificate types by name and by number, parentheses joining a number",
       "$ORIGIN shop.test.\nc CERT PKIX 1 RSASHA1 AAAA\nc CERT 3 1 RSASHA1 AAAA\nc CERT 0(2) 1 RSASHA1 AAAA\n",
       "shop.test",
       {{"c", "CERT", "PKIX 1 5 AAAA", 3600},
        {"c", "CERT", "PGP 1 5 AAAA", 3600},
        {"c", "CERT", "SPKI 1 5 AAAA", 3600}}},
      {"parentheses closed on a later line, or quoted and in comments",
       "$ORIGIN shop.test.\nt TXT ( \"a\" ; (\n \"b(\" )\nw A 10.0.0.9\n",
       "shop.test",
       {{"t", "TXT", "a\" \"b(", 3600}, {"w", "A", "10.0.0.9", 3600}}},
  };
  for (const auto& c : cases) {
    auto zone = parseFileContent(c.text);
    ASSERT_TRUE(zone.has_value()) << c.name << ": " << zone.error().Text();
    EXPECT_EQ(zone->name, c.zone) << c.name;
    ASSERT_TRUE(zone->resourceRecords) << c.name;
    ASSERT_EQ(zone->resourceRecords->size(), c.records.size()) << c.name;
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      const auto& got = (*zone->resourceRecords)[i];
      const auto& want = c.records[i];
      EXPECT_EQ(got.host, want.host) << c.name << " " << i;
      EXPECT_EQ(got.type, want.type) << c.name << " " << i;
      EXPECT_EQ(got.data, want.data) << c.name << " " << i;
      EXPECT_EQ(got.ttl, want.ttl) << c.name << " " << i;
      EXPECT_EQ(got.mxPriority, want.mxPriority) << c.name << " " << i;
      EXPECT_FALSE(got.id.has_value());
    }
  }
}

TEST(ZoneFileTest, ErrorsNameTheEntryLineAndTheField) {
  struct Case {
    std::string text, error;
  } cases[] = {
      {"", "Unable to parse zone from BIND file."},
      {" $ORIGIN shop.test.\n", "Unable to parse zone from BIND file."},
      {"$origin shop.test.\n", "Unable to parse zone from BIND file."},
      {"$ORIGIN shop.test.\n\n; c\nw IN BOGUS 1\n", "dns: Syntax error, could not parse the RR's rdata: \"BOGUS\" at line: 4:6"},
      {"$ORIGIN shop.test.\nw 10 IN A 10.0.0.1 10.0.0.2\n",
       "dns: Syntax error, superfluous text present: \"10.0.0.2\" at line: 2:20"},
      {"$ORIGIN shop.test.\nw MX 10\n", "dns: Syntax error, value expected: \"w\" at line: 2:1"},
      {"$ORIGIN shop.test.\nw\\195\\169 A 10.0.0\n",
       "dns: Syntax error, could not parse the RR's rdata: \"10.0.0\" at line: 2:13"},
      {"$ORIGIN shop.test.\n\xc3\xa9.other. A 10.0.0.1\n",
       "dns: owner name outside the zone: \"\\u00e9.other.\" at line: 2:1"},
      {"$ORIGIN shop.test.\n$INCLUDE other.db shop.test.\n",
       "dns: $INCLUDE directive was seen in the zone: \"$INCLUDE\" at line: 2:1"},
      // TTLs beyond 32 bits, malformed or negative, in a record or in "$TTL": the token is named.
      {"$ORIGIN shop.test.\nw 100000000000000000000 IN A 10.0.0.1\n",
       "dns: Syntax error, could not parse the RR's TTL: \"100000000000000000000\" at line: 2:3"},
      {"$ORIGIN shop.test.\nw 4294967296 IN A 10.0.0.1\n",
       "dns: Syntax error, could not parse the RR's TTL: \"4294967296\" at line: 2:3"},
      {"$ORIGIN shop.test.\n  IN 99999999999w A 10.0.0.1\n",
       "dns: Syntax error, could not parse the RR's TTL: \"99999999999w\" at line: 2:6"},
      {"$ORIGIN shop.test.\nw -5 IN A 10.0.0.1\n", "dns: Syntax error, could not parse the RR's TTL: \"-5\" at line: 2:3"},
      {"$ORIGIN shop.test.\n$TTL 4294967296\nw A 10.0.0.1\n",
       "dns: Syntax error, could not parse the RR's TTL: \"4294967296\" at line: 2:6"},
      {"$ORIGIN shop.test.\n$TTL -5\nw A 10.0.0.1\n", "dns: Syntax error, could not parse the RR's TTL: \"-5\" at line: 2:6"},
      // A "(" that is never closed would take the rest of the file into its record.
      {"$ORIGIN shop.test.\nt IN TXT ( \"a\"\nw IN A 10.0.0.1\n", "dns: unclosed parenthesis: \"(\" at line: 2:10"},
      {"$ORIGIN shop.test.\nt TXT ( \"a\"\n \"b\" ) (\nw A 10.0.0.1\n", "dns: unclosed parenthesis: \"(\" at line: 3:8"},
      {"$ORIGIN shop.test.\n@ SOA ns1 admin ( 1 2 3 4 5\n", "dns: unclosed parenthesis: \"(\" at line: 2:17"},
      // A ")" that closes none would end its record there and let the rest of the line pass.
      {"$ORIGIN shop.test.\nweb IN TXT \"a\" )\n", "dns: unmatched parenthesis: \")\" at line: 2:16"},
      {"$ORIGIN shop.test.\nweb IN TXT \"a\" )\nw A 10.0.0.1\n", "dns: unmatched parenthesis: \")\" at line: 2:16"},
      {"$ORIGIN shop.test.\nw A 10.0.0.1\nt TXT ( \"a\"\n \"b\" ) )\n", "dns: unmatched parenthesis: \")\" at line: 4:8"},
      {"$ORIGIN shop.test.\n) w A 10.0.0.1\n", "dns: unmatched parenthesis: \")\" at line: 2:1"},
      // Types are 16 bits.
      {"$ORIGIN shop.test.\nw TYPE-2 \\# 0\n", "dns: Syntax error, could not parse the RR's type: \"TYPE-2\" at line: 2:3"},
      {"$ORIGIN shop.test.\nw IN TYPE65536 \\# 0\n",
       "dns: Syntax error, could not parse the RR's type: \"TYPE65536\" at line: 2:6"},
      // A certificate type of 0 in 16 bits, however written, in a record of any form.
      {"$ORIGIN shop.test.\nc IN CERT 0 1 RSASHA1 AAAA\n",
       "dns: Syntax error, could not parse the RR's rdata: \"0\" at line: 2:11"},
      {"$ORIGIN shop.test.\nw A 10.0.0.1\nc 300 IN CERT 65536 1 RSASHA1 AAAA\n",
       "dns: Syntax error, could not parse the RR's rdata: \"65536\" at line: 3:15"},
      {"$ORIGIN shop.test.\nc CERT ( -0 ; type\n 1 RSASHA1 AAAA )\n",
       "dns: Syntax error, could not parse the RR's rdata: \"-0\" at line: 2:10"},
      {"$ORIGIN shop.test.\n CLASS1 TYPE37 \"0\" 1 RSASHA1 AAAA\n",
       "dns: Syntax error, could not parse the RR's rdata: \"\\\"0\\\"\" at line: 2:16"},
      {"$ORIGIN shop.test.\nc. CERT 0 1 RSASHA1 AAAA\n",
       "dns: Syntax error, could not parse the RR's rdata: \"0\" at line: 2:9"},
  };
  for (const auto& c : cases) {
    auto zone = parseFileContent(c.text);
    ASSERT_FALSE(zone.has_value()) << c.text;
    EXPECT_EQ(zone.error().Text(), c.error) << c.text;
  }
}

// Record data in the generic form reads as its plain form and is held to the same fields: every field of the
// type, or the first parse error and no records. An entry must name a type the reader knows.
TEST(ZoneFileTest, GenericDataAndTypesHoldToTheTypesFields) {
  struct Case {
    std::string entry, data, error;  // data as created, or the error after "dns: "
  } cases[] = {
      {"_s._tcp SRV \\# 7 00010002000300", "1 2 3 .", ""},
      {"_s._tcp SRV 1 5000 \\# 2 abcd", "", "Syntax error, value expected: \"\\\\#\" at line: 3:20"},
      {"_s._tcp SRV \\# 6 000100020003", "", "Syntax error, value expected: \"\\\\#\" at line: 3:13"},
      {"_s._tcp SRV 1 5 00 \\# 2 abcd", "", "Syntax error, could not parse the RR's rdata: \"2\" at line: 3:23"},
      {"_s._tcp SRV 1 5000 20", "", "Syntax error, value expected: \"_s._tcp\" at line: 3:1"},
      {"m MX \\# 8 0005046d61696c00", "mail.", ""},
      {"m MX \\# 2 0005", "", "Syntax error, value expected: \"\\\\#\" at line: 3:6"},
      {"w A \\# 4 0a000001", "10.0.0.1", ""},
      {"w A \\# 0", "", "Syntax error, value expected: \"\\\\#\" at line: 3:5"},
      {"t TXT \\# 4 03616263", "abc", ""},
      {"t TXT \\# 0", "", "Syntax error, value expected: \"t\" at line: 3:1"},
      {"x TYPE999 \\# 2 abcd", "\\# 2 abcd", ""},
      {"ftp www", "", "Syntax error, could not parse the RR's type: \"www\" at line: 3:5"},
      {"ftp 300 IN www", "", "Syntax error, could not parse the RR's type: \"www\" at line: 3:12"},
      {"ftp TYPE0", "", "Syntax error, could not parse the RR's type: \"TYPE0\" at line: 3:5"},
      {"ftp TYPE0 \\# 0", "", "Syntax error, could not parse the RR's type: \"TYPE0\" at line: 3:5"},
  };
  for (const auto& c : cases) {
    auto zone = parseFileContent("$ORIGIN shop.test.\nw A 10.0.0.1\n" + c.entry + "\n");
    if (!c.error.empty()) {
      EXPECT_EQ(zone ? "no error" : zone.error().Text(), "dns: " + c.error) << c.entry;
    } else if (!zone) {
      ADD_FAILURE() << c.entry << ": " << zone.error().Text();
    } else {
      const auto& records = *zone->resourceRecords;
      EXPECT_EQ(records.size() == 2 ? records[1].data.value_or("-") : "records: " + std::to_string(records.size()), c.data)
          << c.entry;
    }
  }
}

// Only a free-standing "@" is the zone's origin. An owner that begins with "@", or holds it escaped, is a
// name, and its host holds the "@" escaped, so that it reads back as itself and never as the apex.
TEST(ZoneFileTest, OnlyALoneAtIsTheOrigin) {
  const std::string text =
      "$ORIGIN shop.test.\n"
      "@ A 10.0.0.1\n"
      "@\t60 IN A 10.0.0.2\n"
      "@www IN A 10.0.0.3\n"
      "  AAAA ::1\n"
      "@.sub A 10.0.0.4\n"
      "@2 A 10.0.0.5\n"
      "@@ A 10.0.0.6\n"
      "\\064 A 10.0.0.7\n"
      "\\@ A 10.0.0.8\n"
      "a@b A 10.0.0.9\n"
      "a\\@b A 10.0.1.0\n"
      "x.@ A 10.0.1.1\n"
      "@www.shop.test. A 10.0.1.2\n"
      "@ NS ns1.p.test.\n"
      "@ns NS ns1.p.test.\n"
      "\\064 NS ns1.p.test.\n"
      "c CNAME @www\n"
      "m MX 5 @www\n"
      "c2 CNAME @\n";
  const Want want[] = {
      {"@", "A", "10.0.0.1", 3600},
      {"@", "A", "10.0.0.2", 60},
      {"\\@www", "A", "10.0.0.3", 3600},
      {"\\@www", "AAAA", "::1", 3600},
      {"\\@.sub", "A", "10.0.0.4", 3600},
      {"\\@2", "A", "10.0.0.5", 3600},
      {"\\@\\@", "A", "10.0.0.6", 3600},
      {"\\@", "A", "10.0.0.7", 3600},
      {"\\@", "A", "10.0.0.8", 3600},
      {"a\\@b", "A", "10.0.0.9", 3600},
      {"a\\@b", "A", "10.0.1.0", 3600},
      {"x.\\@", "A", "10.0.1.1", 3600},
      {"\\@www", "A", "10.0.1.2", 3600},
      {"\\@ns", "NS", "ns1.p.test.", 3600},
      {"\\@", "NS", "ns1.p.test.", 3600},
      {"c", "CNAME", "@www.shop.test.", 3600},
      {"m", "MX", "@www.shop.test.", 3600, 5},
      {"c2", "CNAME", "shop.test.", 3600},
  };
  auto zone = parseFileContent(text);
  ASSERT_TRUE(zone.has_value()) << zone.error().Text();
  ASSERT_EQ(zone->resourceRecords->size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const auto& got = (*zone->resourceRecords)[i];
    SCOPED_TRACE(want[i].data);
    EXPECT_EQ(got.host, want[i].host);
    EXPECT_EQ(got.type, want[i].type);
    EXPECT_EQ(got.data, want[i].data);
    EXPECT_EQ(got.ttl, want[i].ttl);
    EXPECT_EQ(got.mxPriority, want[i].mxPriority);
    // The host, written as an owner, reads back as itself.
    auto again = parseFileContent("$ORIGIN shop.test.\n" + got.host.value_or("") + " A 10.9.9.9\n");
    ASSERT_TRUE(again.has_value()) << again.error().Text();
    ASSERT_EQ(again->resourceRecords->size(), 1u);
    EXPECT_EQ((*again->resourceRecords)[0].host, got.host);
  }
  // A name that begins with "@" is held to the zone like any other.
  auto outside = parseFileContent("$ORIGIN shop.test.\nw A 10.0.0.1\n@. A 10.0.0.2\n");
  EXPECT_EQ(outside ? "no error" : outside.error().Text(), "dns: owner name outside the zone: \"@.\" at line: 3:1");
  auto other = parseFileContent("$ORIGIN shop.test.\n@www.other.test. A 10.0.0.2\n");
  EXPECT_EQ(other ? "no error" : other.error().Text(),
            "dns: owner name outside the zone: \"@www.other.test.\" at line: 2:1");
}

// The records read as with LF; the zone name keeps its final dot, which the CR before the line end holds.
TEST(ZoneFileTest, CrLfReadsAsLfButForTheZonesFinalDot) {
  auto zone = parseFileContent("$ORIGIN shop.test.\r\nw A 10.0.0.1\r\n");
  ASSERT_TRUE(zone.has_value()) << zone.error().Text();
  EXPECT_EQ(zone->name, "shop.test.");
  ASSERT_EQ(zone->resourceRecords->size(), 1u);
  EXPECT_EQ((*zone->resourceRecords)[0].host, "w");
  EXPECT_EQ((*zone->resourceRecords)[0].data, "10.0.0.1");
}

}  // namespace
}  // namespace dravine::dns
