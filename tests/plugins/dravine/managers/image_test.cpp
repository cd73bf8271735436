// Tests of the image manager against a fake API on 127.0.0.1: listings with and without a name,
// reads, deletion and the per-step edit.
#include "plugins/dravine/managers/image.hpp"

#include <gtest/gtest.h>

#include "fake_api.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::FakeAPI;
using testing::kApiError;

const std::string kGroup = "Virtual_Guest_Block_Device_Template_Group";

TEST(ImageManager, Listings) {
  FakeAPI api;
  auto manager = NewImageManager(api.Rest());
  const std::string priv = FakeAPI::Path("Account", "getPrivateBlockDeviceTemplateGroups");
  const std::string pub = FakeAPI::Path(kGroup, "getPublicImages");
  struct Case {
    int total;
    std::size_t calls;
  };
  for (const Case& c : {Case{250, 4}, Case{100, 2}, Case{0, 1}}) {
    api.Paged(priv, c.total);
    api.Paged(pub, c.total);
    for (bool isPublic : {false, true}) {
      const std::size_t before = api.Count();
      auto images = isPublic ? manager->ListPublicImages("") : manager->ListPrivateImages("");
      ASSERT_TRUE(images.has_value()) << images.error().Text();
      EXPECT_EQ(images->size(), static_cast<std::size_t>(c.total));
      EXPECT_EQ(api.Count() - before, c.calls);
      EXPECT_EQ(api.Last().Mask, "mask[id, name, imageType, accountId]");
      EXPECT_EQ(api.Last().ResultLimit, std::to_string((c.calls - 1) * 100) + ",100");
    }
  }
  api.Server.Route("GET", priv, Reply{200, {}, R"([{"id":1},{"id":2}])"});
  api.Server.Route("GET", pub, Reply{200, {}, R"([{"id":1},{"id":2}])"});
  const std::size_t before = api.Count();
  auto named = manager->ListPrivateImages("web");
  ASSERT_TRUE(named.has_value());
  EXPECT_EQ(named->size(), 2u);
  EXPECT_EQ(api.Last().Filter, (json{{"privateBlockDeviceTemplateGroups", {{"name", {{"operation", "web"}}}}}}));
  EXPECT_EQ(api.Last().ResultLimit, "");
  ASSERT_TRUE(manager->ListPublicImages("web").has_value());
  EXPECT_EQ(api.Last().Filter, (json{{"name", {{"operation", "web"}}}}));
  EXPECT_EQ(api.Count() - before, 2u);

  int page = 0;
  api.Server.Route("GET", priv, [&](const test_support::RecordedRequest&) {
    return ++page < 3 ? Reply{200, {}, R"([{"id":1}])"} : Reply{500, {}, kApiError};
  });
  auto failed = manager->ListPrivateImages("");
  ASSERT_FALSE(failed.has_value());
  EXPECT_NE(failed.error().Text().find("Dravine_Exception_Public"), std::string::npos);
}

TEST(ImageManager, ReadDeleteAndEdit) {
  FakeAPI api;
  auto manager = NewImageManager(api.Rest());
  api.Server.Route("GET", FakeAPI::Path(kGroup, "getObject", 4), Reply{200, {}, R"({"id":4})"});
  ASSERT_TRUE(manager->GetImage(4).has_value());
  EXPECT_EQ(api.Last().Mask, std::string("mask[") + kImageDetailMask + "]");
  api.Server.Route("DELETE", FakeAPI::Path(kGroup, "deleteObject", 4), Reply{200, {}, R"({"id":99})"});
  ASSERT_TRUE(manager->DeleteImage(4).has_value());

  api.Server.Route("PUT", FakeAPI::Path(kGroup, "editObject", 4), Reply{200, {}, "true"});
  api.Server.Route("POST", FakeAPI::Path(kGroup, "setTags", 4), Reply{200, {}, "true"});
  auto [flags, messages] = manager->EditImage(4, "n", "", "t1");
  EXPECT_EQ(flags, (std::vector<bool>{true, true}));
  EXPECT_EQ(messages, (std::vector<std::string>{"The name of the image 4 is updated.", "The tag of the image 4 is updated."}));
  auto requests = api.Server.Requests();
  EXPECT_EQ(testing::Decode(requests[requests.size() - 2]).Parameters, (json{{{"name", "n"}}}));
  EXPECT_EQ(api.Last().Parameters, json{"t1"});

  api.Server.Route("PUT", FakeAPI::Path(kGroup, "editObject", 4), Reply{500, {}, kApiError});
  auto [flags2, messages2] = manager->EditImage(4, "n", "note", "t1");
  EXPECT_EQ(flags2, (std::vector<bool>{false, true}));
  ASSERT_EQ(messages2.size(), 2u);
  EXPECT_TRUE(messages2[0].ends_with("\nFailed to update the image 4.")) << messages2[0];
  EXPECT_NE(messages2[0].find("Nope."), std::string::npos);

  const std::size_t before = api.Count();
  auto [none, noMessages] = manager->EditImage(4, "", "", "");
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(noMessages.empty());
  EXPECT_EQ(api.Count(), before);
}

}  // namespace
}  // namespace managers
