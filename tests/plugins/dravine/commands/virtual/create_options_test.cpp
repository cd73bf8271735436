// The rows of `dv vs options`: grouping, classes, sorting and what is left out.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "infra/datatypes/json.hpp"
#include "infra/datatypes/record.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"

namespace dravine::vs {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

datatypes::Container_Virtual_Guest_Configuration decode(std::string_view text) {
  datatypes::Container_Virtual_Guest_Configuration options;
  auto value = datatypes::DecodeJSON(text);
  EXPECT_TRUE(value.has_value()) << text;
  datatypes::DecodeState st;
  if (value) datatypes::DecodeRecord(*value, options, st);
  EXPECT_FALSE(st.Failed());
  return options;
}

// The thirteen rows that are always there, with these values.
Rows fixed(std::string datacenters, std::vector<std::string> flavors, std::vector<std::string> cpus,
           std::vector<std::string> memory, std::vector<std::string> nics, Rows middle = {}) {
  Rows rows = {{"datacenter", std::move(datacenters)},
               {"flavors (balanced)", flavors[0]},
               {"flavors (balanced local - hdd)", flavors[1]},
               {"flavors (balanced local - ssd)", flavors[2]},
               {"flavors (compute)", flavors[3]},
               {"flavors (memory)", flavors[4]},
               {"cpu (standard)", cpus[0]},
               {"cpu (dedicated)", cpus[1]},
               {"cpu (dedicated host)", cpus[2]},
               {"memory", memory[0]},
               {"memory (dedicated host)", memory[1]}};
  rows.insert(rows.end(), middle.begin(), middle.end());
  rows.emplace_back("nic", nics[0]);
  rows.emplace_back("nic (dedicated host)", nics[1]);
  return rows;
}

TEST(CreateOptionRows, GroupsClassifiesAndSorts) {
  struct Case {
    std::string name;
    std::string options;
    Rows rows;
  };
  const Case cases[] = {
      {"nothing offered", "{}", fixed("", {"", "", "", "", ""}, {"", "", ""}, {"", ""}, {"", ""})},
      {"data centres in received order, a nameless one as -, duplicates kept",
       R"({"datacenters":[{"template":{"datacenter":{"name":"dal13"}}},{"template":{"datacenter":{}}},{"template":{}},
                          {},{"template":{"datacenter":{"name":"dal13"}}}]})",
       fixed("dal13,-,dal13", {"", "", "", "", ""}, {"", "", ""}, {"", ""}, {"", ""})},
      {"a flavour in every class whose prefix it holds",
       R"({"flavors":[{"flavor":{"keyName":"B1_2X4X25"}},{"flavor":{"keyName":"BL1_4X8"}},{"flavor":{"keyName":"M1_BL1_X"}},
                      {"flavor":{"keyName":"BL2_8X16"}},{"flavor":{"keyName":"C1_2X2"}},{"flavor":{"keyName":"XYZ"}},{}]})",
       fixed("", {"B1_2X4X25", "BL1_4X8,M1_BL1_X", "BL2_8X16", "C1_2X2", "M1_BL1_X"}, {"", "", ""}, {"", ""}, {"", ""})},
      {"cores by kind, sorted, duplicates kept; a plain false flag in no row",
       R"({"processors":[{"template":{"startCpus":4}},{"template":{"startCpus":2}},{"template":{"startCpus":2}},
                         {"template":{"startCpus":8,"dedicatedAccountHostOnlyFlag":true}},
                         {"template":{"startCpus":16,"dedicatedHost":{}}},
                         {"template":{"startCpus":32,"dedicatedAccountHostOnlyFlag":false}},{"template":{}}]})",
       fixed("", {"", "", "", "", ""}, {"2,2,4", "8", "16"}, {"", ""}, {"", ""})},
      {"memory of a dedicated-host price apart; without a flag or a price it is plain",
       R"({"memory":[{"template":{"maxMemory":4096},"itemPrice":{"dedicatedHostInstanceFlag":true}},
                     {"template":{"maxMemory":2048}},{"template":{"maxMemory":1024},"itemPrice":{}},
                     {"template":{"maxMemory":2048},"itemPrice":{"dedicatedHostInstanceFlag":false}}]})",
       fixed("", {"", "", "", "", ""}, {"", "", ""}, {"1024,2048,2048", "4096"}, {"", ""})},
      {"operating systems by the text before the first _, groups and codes in byte order",
       R"({"operatingSystems":[{"template":{"operatingSystemReferenceCode":"UBUNTU_20_64"}},
                               {"template":{"operatingSystemReferenceCode":"CENTOS_7_64"}},
                               {"template":{"operatingSystemReferenceCode":"UBUNTU_18_64"}},
                               {"template":{"operatingSystemReferenceCode":"WIN"}},{"template":{}}]})",
       fixed("", {"", "", "", "", ""}, {"", "", ""}, {"", ""}, {"", ""},
             {{"os (CENTOS)", "CENTOS_7_64"}, {"os (UBUNTU)", "UBUNTU_18_64,UBUNTU_20_64"}, {"os (WIN)", "WIN"}})},
      {"disks: SAN labels, then local, then local on a dedicated host; capacities unsorted",
       R"({"blockDevices":[
           {"template":{"localDiskFlag":true,"blockDevices":[{"device":"2","diskImage":{"capacity":100}}]},"itemPrice":{"dedicatedHostInstanceFlag":false}},
           {"template":{"localDiskFlag":true,"blockDevices":[{"device":"0","diskImage":{"capacity":50}}]},"itemPrice":{"dedicatedHostInstanceFlag":false}},
           {"template":{"localDiskFlag":false,"blockDevices":[{"device":"0","diskImage":{"capacity":25}}]},"itemPrice":{"dedicatedHostInstanceFlag":false}},
           {"template":{"localDiskFlag":true,"blockDevices":[{"device":"0","diskImage":{"capacity":100}}]},"itemPrice":{"dedicatedHostInstanceFlag":true}},
           {"template":{"localDiskFlag":true,"blockDevices":[{"device":"0","diskImage":{"capacity":25}}]},"itemPrice":{"dedicatedHostInstanceFlag":false}},
           {"template":{"blockDevices":[{"device":"0","diskImage":{"capacity":1}}]},"itemPrice":{"dedicatedHostInstanceFlag":false}},
           {"template":{"localDiskFlag":true,"blockDevices":[{"device":"0","diskImage":{"capacity":2}}]},"itemPrice":{}},
           {"template":{"localDiskFlag":true,"blockDevices":[{"device":"0"}]},"itemPrice":{"dedicatedHostInstanceFlag":false}},
           {"template":{"localDiskFlag":true,"blockDevices":[]},"itemPrice":{"dedicatedHostInstanceFlag":false}}]})",
       fixed("", {"", "", "", "", ""}, {"", "", ""}, {"", ""}, {"", ""},
             {{"san disk (0)", "25"},
              {"local disk (0)", "50,25"},
              {"local disk (2)", "100"},
              {"local (dedicated host) disk (0)", "100"}})},
      {"port speeds once each, sorted; an option without a price left out",
       R"({"networkComponents":[
           {"template":{"networkComponents":[{"maxSpeed":1000}]},"itemPrice":{}},
           {"template":{"networkComponents":[{"maxSpeed":100}]},"itemPrice":{"dedicatedHostInstanceFlag":false}},
           {"template":{"networkComponents":[{"maxSpeed":100}]},"itemPrice":{}},
           {"template":{"networkComponents":[{"maxSpeed":10}]},"itemPrice":{"dedicatedHostInstanceFlag":true}},
           {"template":{"networkComponents":[{"maxSpeed":10000}]}},
           {"template":{"networkComponents":[{}]},"itemPrice":{}}]})",
       fixed("", {"", "", "", "", ""}, {"", "", ""}, {"", ""}, {"100,1000", "10"})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CreateOptionRows(decode(c.options)), c.rows) << c.name;
  }
}

}  // namespace
}  // namespace dravine::vs
