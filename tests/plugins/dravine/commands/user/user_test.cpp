// The password generator, the template merge and parse, and the column check of the user commands.
#include "plugins/dravine/commands/user/user.hpp"

#include <gtest/gtest.h>

#include <set>

namespace dravine::user {
namespace {

const std::string kClasses[4] = {"0123456789", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                 "&'()*+,-./"};

TEST(GeneratePassword, LengthAndClasses) {
  for (int cls = 0; cls < 4; ++cls) {
    const std::string password = GeneratePassword(40, cls);
    ASSERT_EQ(password.size(), 40u);
    for (char c : password) EXPECT_NE(kClasses[cls].find(c), std::string::npos) << cls << " " << c;
  }
  EXPECT_EQ(GeneratePassword(0, 4), "");
  const std::string all = kClasses[0] + kClasses[1] + kClasses[2] + kClasses[3];
  ASSERT_EQ(all.size(), 72u);
  std::set<char> seen;
  for (int i = 0; i < 10000; ++i) {
    const std::string password = GeneratePassword(1, 4 + i % 3);  // any class from 4 up draws one anew
    ASSERT_EQ(password.size(), 1u);
    ASSERT_NE(all.find(password[0]), std::string::npos) << password;
    seen.insert(password[0]);
  }
  EXPECT_EQ(seen.size(), 72u);
}

TEST(StructAssignment, PresentTemplateMembersReplaceTheBaseWhole) {
  datatypes::User_Customer base;
  base.id = 1;
  base.firstName = "Ann";
  base.lastName = "Lee";
  base.userStatus.emplace();
  base.userStatus->name = "Active";
  base.userStatus->keyName = "ACTIVE";
  datatypes::User_Customer tmpl;
  tmpl.firstName = "Bob";
  tmpl.userStatus.emplace();
  tmpl.userStatus->name = "Disabled";
  tmpl.city = "Paris";
  StructAssignment(base, tmpl);
  EXPECT_EQ(base.id, 1);
  EXPECT_EQ(base.firstName, "Bob");
  EXPECT_EQ(base.lastName, "Lee");
  EXPECT_EQ(base.city, "Paris");
  ASSERT_TRUE(base.userStatus);
  EXPECT_EQ(base.userStatus->name, "Disabled");
  EXPECT_FALSE(base.userStatus->keyName.has_value());  // the record is taken whole, not merged
}

TEST(ParseUserTemplate, KeysInAnyCaseNullAndErrors) {
  auto parsed = ParseUserTemplate(R"({"FIRSTNAME":"Bob","lastname":null,"UserStatusId":1021,"nosuch":1})");
  ASSERT_TRUE(parsed.has_value()) << parsed.error().Text();
  EXPECT_EQ(parsed->firstName, "Bob");
  EXPECT_FALSE(parsed->lastName.has_value());
  EXPECT_EQ(parsed->userStatusId, 1021);
  for (const char* bad : {"{nope", "[1]", R"({"firstName":5})", ""}) {
    EXPECT_FALSE(ParseUserTemplate(bad).has_value()) << bad;
  }
}

TEST(ValidateColumns, DefaultsFirstThenEachNewColumnOnce) {
  const std::vector<std::string> defaults{"id", "username", "email", "displayName"};
  const std::vector<std::string> optional{"status", "hardwareCount", "virtualGuestCount"};
  struct Case {
    std::vector<std::string> given;
    std::vector<std::string> shown;  // empty: refused
    std::string refused;
  };
  const Case cases[] = {
      {{}, defaults, ""},
      {{"status"}, {"id", "username", "email", "displayName", "status"}, ""},
      {{"id"}, defaults, ""},
      {{"virtualGuestCount", "status", "status"}, {"id", "username", "email", "displayName", "virtualGuestCount", "status"}, ""},
      {{"status", "Status", "bad"}, {}, "Status"},
      {{"status,email"}, {}, "status,email"},
  };
  for (const auto& c : cases) {
    auto columns = ValidateColumns(c.given, defaults, optional);
    if (c.refused.empty()) {
      ASSERT_TRUE(columns.has_value()) << columns.error().Text();
      EXPECT_EQ(*columns, c.shown);
    } else {
      ASSERT_FALSE(columns.has_value());
      EXPECT_EQ(columns.error().Text(), "Incorrect Usage: --columns " + c.refused + " is not supported.");
    }
  }
}

}  // namespace
}  // namespace dravine::user
