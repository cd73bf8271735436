// Tests of the authenticated exchange: one refresh and one repeat on 401, the repeat's token, which
// failures are reworded and which error replies are decoded.
#include "common/rest/token_exchange.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/common/rest/stub_transport.hpp"

namespace rest {
namespace {

using testing::StubClient;

// An exchange whose hooks record what they were asked: the token goes on the request as
// "Authorization", a refresh hands out "new" (or fails with "refused" once `refuse` is set).
struct Recorded {
  StubClient c;
  TokenExchange exchange{*c.client};
  std::vector<std::string> calls;
  bool refuse = false;

  Recorded() {
    exchange.Prepare = [this](Request& r) -> errs::Result<> {
      calls.push_back("prepare");
      r.Set("Authorization", "old");
      return {};
    };
    exchange.Refresh = [this]() -> errs::Result<std::string> {
      calls.push_back("refresh");
      if (refuse) return errs::Fail("refused");
      return std::string("new");
    };
    exchange.Renew = [this](Request& r, const std::string& token) {
      calls.push_back("renew");
      r.Set("Authorization", token);
    };
    exchange.Decode = [this](int status, std::string_view body) {
      calls.push_back("decode");
      return errs::New("[" + std::to_string(status) + "] " + std::string(body));
    };
  }
  std::vector<std::string> tokens() const {
    std::vector<std::string> out;
    for (const auto& r : c.stub->requests) out.push_back(r.Header.Get("Authorization"));
    return out;
  }
};

TEST(TokenExchangeTest, A401IsRefreshedOnceAndRepeatedOnce) {
  struct Case {
    std::vector<int> statuses;
    std::vector<std::string> tokens;
    std::vector<std::string> calls;
    std::string error;  // "" for none
  };
  const Case cases[] = {
      {{200}, {"old"}, {"prepare"}, ""},
      {{401, 200}, {"old", "new"}, {"prepare", "refresh", "renew"}, ""},
      {{401, 401}, {"old", "new"}, {"prepare", "refresh", "renew", "decode"}, "[401] two"},
      {{500}, {"old"}, {"prepare", "decode"}, "[500] one"},
  };
  for (const Case& k : cases) {
    Recorded r;
    const char* bodies[] = {"one", "two"};
    for (std::size_t i = 0; i < k.statuses.size(); ++i) r.c.Reply(k.statuses[i], bodies[i]);
    Request request = GetRequest("http://h/x");
    DoResult done = r.exchange.Send(request, nullptr);
    ASSERT_TRUE(done.Response);
    EXPECT_EQ(done.Response->StatusCode, k.statuses.back());
    EXPECT_EQ(done.Error ? done.Error->Text() : "", k.error);
    EXPECT_EQ(r.tokens(), k.tokens);
    EXPECT_EQ(r.calls, k.calls);
  }
}

TEST(TokenExchangeTest, TheRepeatIsRebuiltWhenABuilderIsGiven) {
  Recorded r;
  r.c.Reply(401, "");
  r.c.Reply(200, "");
  int built = 0;
  Request first = GetRequest("http://h/first");
  DoResult done = r.exchange.Send(first, nullptr, [&] {
    ++built;
    return GetRequest("http://h/again").Set("X-Built", "yes");
  });
  ASSERT_FALSE(done.Error) << done.Error->Text();
  EXPECT_EQ(built, 1);
  ASSERT_EQ(r.c.stub->requests.size(), 2u);
  EXPECT_EQ(r.c.stub->requests[1].URL, "http://h/again");
  EXPECT_EQ(r.c.stub->requests[1].Header.Get("X-Built"), "yes");
  // The rebuilt repeat is renewed, not prepared again.
  EXPECT_EQ(r.c.stub->requests[1].Header.Get("Authorization"), "new");
  EXPECT_EQ(r.calls, (std::vector<std::string>{"prepare", "refresh", "renew"}));
}

TEST(TokenExchangeTest, FailuresBeforeAndAroundTheRepeat) {
  {
    // A refused refresh ends with its error beside the 401, nothing repeated, nothing decoded.
    Recorded r;
    r.refuse = true;
    r.c.Reply(401, "expired");
    Request request = GetRequest("http://h/x");
    DoResult done = r.exchange.Send(request, nullptr);
    ASSERT_TRUE(done.Response && done.Error);
    EXPECT_EQ(done.Response->StatusCode, 401);
    EXPECT_EQ(done.Error->Text(), "refused");
    EXPECT_EQ(r.c.stub->requests.size(), 1u);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"prepare", "refresh"}));
  }
  {
    // A failed Prepare sends nothing.
    Recorded r;
    r.exchange.Prepare = [](Request&) -> errs::Result<> { return errs::Fail("no token"); };
    Request request = GetRequest("http://h/x");
    DoResult done = r.exchange.Send(request, nullptr);
    EXPECT_FALSE(done.Response);
    EXPECT_EQ(done.Error->Text(), "no token");
    EXPECT_TRUE(r.c.stub->requests.empty());
  }
  {
    // Without a Refresh a 401 is an error reply like any other.
    Recorded r;
    r.exchange.Refresh = nullptr;
    r.c.Reply(401, "expired");
    Request request = GetRequest("http://h/x");
    EXPECT_EQ(r.exchange.Send(request, nullptr).Error->Text(), "[401] expired");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"prepare", "decode"}));
  }
  {
    // The first send's failure is reworded; the repeat's comes back as it is.
    Recorded r;
    r.exchange.OnSendError = [](const Request& sent, const errs::Error& err) {
      return errs::New(sent.rawUrl() + ": " + err.Text());
    };
    r.c.stub->failure = errs::New("down");
    Request request = GetRequest("http://h/x");
    DoResult first = r.exchange.Send(request, nullptr);
    EXPECT_FALSE(first.Response);
    EXPECT_NE(first.Error->Text().find("http://h/x: "), std::string::npos) << first.Error->Text();

    r.c.stub->failure.reset();
    r.c.Reply(401, "");
    auto refresh = r.exchange.Refresh;
    r.exchange.Refresh = [&]() {
      r.c.stub->failure = errs::New("down");
      return refresh();
    };
    Request again = GetRequest("http://h/x");
    DoResult repeated = r.exchange.Send(again, nullptr);
    EXPECT_FALSE(repeated.Response);
    EXPECT_EQ(repeated.Error->Text().find("http://h/x: "), std::string::npos) << repeated.Error->Text();
    EXPECT_EQ(r.calls.back(), "renew");
  }
}

// A reply body target whose failure wraps an error reply.
class wrappingTarget : public ValueTarget {
 public:
  errs::Result<> Decode(const jsonrec::Json&) override {
    return errs::Fail(errs::Make<errs::WrappedError>("wrapped", errs::Make<ErrorResponse>(409, "inner")));
  }
};

TEST(TokenExchangeTest, AWrappedErrorReplyIsDecodedOnlyWhenAskedFor) {
  for (bool wrapped : {false, true}) {
    Recorded r;
    r.exchange.DecodeWrapped = wrapped;
    r.c.Reply(200, "{}");
    wrappingTarget target;
    Request request = GetRequest("http://h/x");
    DoResult done = r.exchange.Send(request, &target);
    ASSERT_TRUE(done.Error);
    EXPECT_EQ(done.Error->Text(), wrapped ? "[409] inner" : "wrapped");
  }
}

}  // namespace
}  // namespace rest
