// The handle shape and the call rule, with a handle written as the generator writes them and a
// transport that records what each call hands it.
#include "infra/services/handle.hpp"

#include <gtest/gtest.h>

#include "infra/datatypes/json.hpp"
#include "test_records.hpp"

namespace services {
namespace {

using datatypes::testing::Tag;

struct Test_Service : Handle<Test_Service> {
  static constexpr std::string_view kService = "Dravine_Test_Service";

  errs::Result<Tag> ActivatePartner(const std::optional<std::string>& a, const std::optional<std::string>& b) const {
    return Call<Tag>(*this, "activatePartner", {Arg(a), Arg(b)});
  }
  errs::Result<bool> AddTag(const std::optional<Tag>& tag) const { return Call<bool>(*this, "addTag", {Arg(tag)}); }
  errs::Result<std::vector<Tag>> GetTags(const std::vector<std::int64_t>& ids) const {
    return Call<std::vector<Tag>>(*this, "getTags", {Arg(ids)});
  }
  errs::Result<> DisableEuSupport() const { return CallVoid(*this, "disableEuSupport", {}); }
  errs::Result<std::string> Login(const std::optional<std::string>& user,
                                  const std::optional<std::string>& password) const {
    return Call<std::string>(*this, "getPortalLoginToken", {Arg(user), Arg(password)});
  }
};
inline Test_Service GetTestServiceService(session::Session& sess) { return Test_Service::Make(sess); }

/// Records each call; fails every call when `fail` is set, else fills the result from `reply`.
struct Recorder : session::TransportHandler {
  struct Seen {
    std::string service, method, args;
    dv::Options options;
    datatypes::Out::Kind kind;
  };
  std::vector<Seen> calls;
  bool fail = false;
  datatypes::Value reply;

  errs::Result<> DoRequest(session::Session&, std::string_view service, std::string_view method,
                           const std::vector<datatypes::Value>& args, const dv::Options& options,
                           datatypes::Out result) override {
    calls.push_back({std::string(service), std::string(method), datatypes::EncodeJSON(datatypes::Value(args)), options,
                     result.kind()});
    if (fail) return std::unexpected(dv::MakeError(500, "E", "down"));
    datatypes::DecodeState st;
    result.Decode(reply, st);
    return st.Result();
  }
};

class Handles : public ::testing::Test {
 protected:
  Handles() { sess.TransportHandler = recorder; }
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  session::Session sess;
};

TEST(Mask, Normalisation) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"id", "id"},
      {"datacenter.name", "datacenter.name"},
      {"id,hostname", "mask[id,hostname]"},
      {"virtualGuests[id]", "mask[virtualGuests[id]]"},
      {"mask[id]", "mask[id]"},
      {"MASK[id]", "mask[MASK[id]]"},
      {"mask[", "mask["},
      // Only the whole prefix "mask[" marks a mask as wrapped already.
      {"maskName,id", "mask[maskName,id]"},
      {"masks[id]", "mask[masks[id]]"},
      {"mask.id,name", "mask[mask.id,name]"},
      {"mask", "mask"},
      {"mask[id],name", "mask[id],name"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(NormalizeMask(in), want) << in;
}

TEST_F(Handles, SettersNarrowCopies) {
  Test_Service base = GetTestServiceService(sess);
  EXPECT_EQ(base.Session, &sess);
  EXPECT_FALSE(base.Options.Id || base.Options.Limit || base.Options.Offset);
  Test_Service narrowed = base.Id(0).Mask("id,hostname").Filter("{}").Limit(5).Offset(10);
  EXPECT_EQ(narrowed.Options.Id, 0);  // 0 is a value, not unset
  EXPECT_EQ(narrowed.Options.Mask, "mask[id,hostname]");
  EXPECT_EQ(narrowed.Options.Filter, "{}");
  EXPECT_EQ(narrowed.Options.Limit, 5);
  EXPECT_EQ(narrowed.Options.Offset, 10);
  EXPECT_FALSE(base.Options.Id);
  EXPECT_TRUE(base.Options.Mask.empty());

  ASSERT_TRUE(narrowed.DisableEuSupport());
  ASSERT_TRUE(base.DisableEuSupport());
  ASSERT_EQ(recorder->calls.size(), 2u);
  EXPECT_EQ(recorder->calls[0].options.Offset, 10);
  EXPECT_FALSE(recorder->calls[1].options.Offset);
}

TEST_F(Handles, CallRule) {
  Test_Service h = GetTestServiceService(sess);
  recorder->reply = datatypes::Value::Table({{"name", datatypes::Value("n")}});
  auto partner = h.ActivatePartner(std::nullopt, "b");
  ASSERT_TRUE(partner);
  EXPECT_EQ(partner->name, "n");
  Tag tag;
  tag.id = 3;
  recorder->reply = datatypes::Value(true);
  EXPECT_EQ(h.AddTag(std::nullopt), true);
  EXPECT_EQ(h.AddTag(tag), true);
  recorder->reply = datatypes::Value(datatypes::Array{});
  EXPECT_TRUE(h.GetTags({})->empty());
  EXPECT_TRUE(h.DisableEuSupport());
  recorder->reply = datatypes::Value("token");
  EXPECT_EQ(h.Login("joe", "hunter2"), "token");

  struct Want {
    std::string method, args;
    datatypes::Out::Kind kind;
  };
  const Want want[] = {
      {"activatePartner", R"([null,"b"])", datatypes::Out::Kind::Value},
      {"addTag", "[null]", datatypes::Out::Kind::Bool},
      {"addTag", R"([{"id":3}])", datatypes::Out::Kind::Bool},
      {"getTags", "[[]]", datatypes::Out::Kind::List},
      {"disableEuSupport", "[]", datatypes::Out::Kind::Void},
      // A secret goes as it is: the session marks the description's secret arguments (session_test.cpp).
      {"getPortalLoginToken", R"(["joe","hunter2"])", datatypes::Out::Kind::Text},
  };
  ASSERT_EQ(recorder->calls.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(recorder->calls[i].service, "Dravine_Test_Service");
    EXPECT_EQ(recorder->calls[i].method, want[i].method);
    EXPECT_EQ(recorder->calls[i].args, want[i].args) << want[i].method;
    EXPECT_EQ(recorder->calls[i].kind, want[i].kind) << want[i].method;
  }
}

TEST_F(Handles, FailuresReturnTheErrorUnchanged) {
  recorder->fail = true;
  Test_Service h = GetTestServiceService(sess);
  auto r = h.AddTag(std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text(), "E: down (HTTP 500)");
  EXPECT_FALSE(h.DisableEuSupport());

  Test_Service unbound;
  auto none = unbound.GetTags({1});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().Text(),
            "Incorrect usage: Dravine_Test_Service.getTags was called on a service handle without a session");
}

}  // namespace
}  // namespace services
