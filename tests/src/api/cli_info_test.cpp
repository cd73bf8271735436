// Tests of the client-information service against a fake download service: the domain of the API
// endpoint and the versions listed for it.
#include "api/cli_info.hpp"

#include <gtest/gtest.h>

#include "support/fake_server.hpp"
#include "support/scoped_config_home.hpp"

namespace api {
namespace {

using test_support::FakeServer;
using test_support::Reply;

class CLIInfoTest : public ::testing::Test {
 protected:
  CLIInfoTest() {
    config_ = core_config::NewCoreConfig([](const errs::Error& e) { FAIL() << e.Text(); });
    config_->SetCLIInfoEndpoint(server_.URL() + "/info");
    repo_ = NewCLIInfoRespository(config_, rest::NewClient());
  }

  void serve(const std::string& body, int status = 200) {
    server_.Route("GET", "/info", Reply{.Status = status, .Headers = {}, .Body = body});
  }

  test_support::ScopedConfigHome home_;
  FakeServer server_;
  std::shared_ptr<core_config::Repository> config_;
  std::shared_ptr<CLIInfoRepository> repo_;
};

TEST_F(CLIInfoTest, AnInsecureEndpointIsRefusedUnlessLoopback) {
  serve(R"({"download_page":"https://dl.example/releases"})");
  ASSERT_TRUE(repo_->GetCLIInfo());  // http on 127.0.0.1
  config_->SetCLIInfoEndpoint("http://downloads.example.test/info");
  auto refused = repo_->GetCLIInfo();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "Refusing the address 'http://downloads.example.test/info': downloads that are run "
                                    "are only fetched over https.");
  EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(CLIInfoTest, KeepsTheVersionsOfTheAPIEndpointsDomain) {
  serve(R"({"download_page":"https://dl.example/releases","min_versions":{
      "eu-de.platform.example":["0.10.0","0.12.0","9.9.9"],
      "platform.example:8443":["0.11.0"],
      "single":["0.9.0","0.9.5"],
      "empty.example":[]}})");
  struct Case {
    std::string endpoint;
    std::string min, recommended;
  };
  const Case cases[] = {
      {"", "", ""},
      {"https://api.eu-de.platform.example", "0.10.0", "0.12.0"},
      {"api.eu-de.platform.example", "", ""},  // no scheme: no host part
      {"https://api.platform.example:8443", "0.11.0", ""},
      {"https://api.platform.example", "", ""},  // the listed domain carries a port
      {"https://single", "0.9.0", "0.9.5"},      // no dot: the whole host
      {"https://api.empty.example", "", ""},
      {"https://api.unlisted.example", "", ""},
  };
  for (const auto& c : cases) {
    config_->SetAPIEndpoint(c.endpoint);
    auto info = repo_->GetCLIInfo();
    ASSERT_TRUE(info) << c.endpoint << ": " << info.error().Text();
    EXPECT_EQ(info->DownloadPage, "https://dl.example/releases") << c.endpoint;
    EXPECT_EQ(info->MinVersion, c.min) << c.endpoint;
    EXPECT_EQ(info->MinRecommendedVersion, c.recommended) << c.endpoint;
  }
  for (const auto& request : server_.Requests()) EXPECT_FALSE(request.HasHeader("Authorization"));
}

TEST_F(CLIInfoTest, AFailedRequestGivesTheClientsErrorAndNothingElse) {
  serve("gone", 404);
  auto info = repo_->GetCLIInfo();
  ASSERT_FALSE(info);
  EXPECT_EQ(info.error().Text(), "Error response from server. Status code: 404; message: gone");
}

}  // namespace
}  // namespace api
