// Tests of the REST client over a real HTTP exchange with a fake server on 127.0.0.1.
#include <gtest/gtest.h>

#include "common/rest/json.hpp"
#include "support/fake_server.hpp"

namespace rest {
namespace {

test_support::Reply fixedReply(int status, std::string body) {
  test_support::Reply reply;
  reply.Status = status;
  reply.Body = std::move(body);
  return reply;
}

struct Reply {
  std::string Name;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"name", &Reply::Name}}; }
};

TEST(WireTest, DefaultClientSendsFormWithEveryDefaultHeader) {
  test_support::FakeServer server;
  server.Route("POST", "/p", fixedReply(201, R"({"name":"created"})"));

  Client client;  // no HTTP client: the platform default
  client.DefaultHeader.Add("User-Agent", "UA/1");
  client.DefaultHeader.Add("Accept-Language", "fr-FR");
  client.DefaultHeader.Add("Accept-Language", "fr");
  Request request = PostRequest(server.URL() + "/p?b=2").Query("a", "1").Field("x", "y z");
  Reply reply;
  DoResult r = DoJSON(client, request, reply);
  ASSERT_FALSE(r.Error) << r.Error->Text();
  ASSERT_TRUE(r.Response);
  EXPECT_EQ(r.Response->StatusCode, 201);
  EXPECT_EQ(reply.Name, "created");

  auto received = server.Requests();
  ASSERT_EQ(received.size(), 1u);
  const auto& got = received[0];
  EXPECT_EQ(got.Query, "a=1&b=2");
  EXPECT_EQ(got.Body, "x=y+z");
  EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(got.Header("Accept"), "application/json");
  EXPECT_EQ(got.Header("User-Agent"), "UA/1");
  EXPECT_EQ(got.HeaderValues("Accept-Language"), (std::vector<std::string>{"fr-FR", "fr"}));
}

TEST(WireTest, ErrorStatusWithErrorTarget) {
  test_support::FakeServer server;
  server.Route("GET", "/missing", fixedReply(404, R"({"name":"x"})"));
  auto client = NewClient();
  Request request = GetRequest(server.URL() + "/missing");
  Reply result;
  Reply error;
  DoResult r = DoJSON(*client, request, result, error);
  EXPECT_FALSE(r.Error);
  ASSERT_TRUE(r.Response);
  EXPECT_EQ(r.Response->StatusCode, 404);
  EXPECT_EQ(error.Name, "x");
  EXPECT_EQ(result.Name, "");
}

}  // namespace
}  // namespace rest
