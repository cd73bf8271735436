// The client's HTTP clients: user agent, default header, timeout rule and transport settings.
#include "http/http.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <sstream>
#include <vector>

#include "common/downloader/progress_bar.hpp"
#include "common/rest/request.hpp"
#include "net/http/transport.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"
#include "trace/trace.hpp"
#include "trace/transport.hpp"

namespace http {
namespace {

using test_support::FakeServer;
using test_support::Reply;
using test_support::ScopedEnv;
using test_support::ScopedTempDir;

// Builds HTTP clients, a file downloader and REST clients from a configuration and checks their
// headers, timeouts, certificate handling and tracing. Each test has a fresh configuration in its
// own temporary folder, and the tests that send requests use a local fake server. Timeouts come
// from the environment first and the configuration second, so tests set the variables through
// ScopedEnv, whose effect ends with its scope. Tracing goes through one logger for the process;
// the tests that point it at a local stream take it out again.
class HTTPTest : public ::testing::Test {
 protected:
  // The callback makes any configuration error fail the test, instead of letting it go on with
  // defaults.
  HTTPTest()
      : config_(core_config::NewCoreConfigFromPath(dir_.Sub(".cf/config.json"), dir_.Sub("config.json"),
                                                   [](const errs::Error& e) { FAIL() << e.Text(); })) {}
  // Declared before config_, whose initialiser already asks dir_ for paths; the other order would
  // use the folder before it exists.
  ScopedTempDir dir_;
  std::shared_ptr<core_config::Repository> config_;
};

TEST_F(HTTPTest, UserAgentEndsInABlank) { EXPECT_EQ(UserAgent(), "Talvane Cloud CLI 0.13.1 / linux "); }

TEST_F(HTTPTest, DefaultHeaderLanguages) {
  ScopedEnv env;
  // LC_ALL and LC_MESSAGES outrank LANG, so they are removed and LANG is neutral. The languages
  // then depend on the configured locale and not on the machine running the test.
  env.Unset("LC_ALL").Unset("LC_MESSAGES").Set("LANG", "C");
  struct Case {
    std::string locale;
    std::set<std::string> want;
  } cases[] = {
      {"fr_FR", {"fr-FR", "fr", "en-US", "en"}},
      {"de_DE", {"de-DE", "de", "en-US", "en"}},
      {"en_US", {"en-US", "en"}},
      {"zh_Hans", {"zh-Hans", "zh", "en-US", "en"}},
  };
  for (const auto& c : cases) {
    config_->SetLocale(c.locale);
    net::http::Header header = DefaultHeader(*config_);
    const auto& langs = header.Values("Accept-Language");
    EXPECT_EQ(std::set<std::string>(langs.begin(), langs.end()), c.want) << c.locale;
    // The set above ignores order and hides repeats; the count finds them. For en_US the fallback
    // pair equals the locale's own, and two entries are wanted, not four.
    EXPECT_EQ(langs.size(), c.want.size()) << c.locale;
    EXPECT_EQ(header.Values("User-Agent"), std::vector<std::string>{UserAgent()});
  }
}

TEST_F(HTTPTest, TimeoutRule) {
  struct Case {
    // The current variable goes before the older one. Empty counts as unset, and "5s" or " 5" is
    // not taken as 5 but falls back to the configured 60. A number below zero gives 0, even one
    // too large for 64 bits, and a negative configured value does the same.
    std::optional<std::string> current, older;
    int64_t configured;
    int64_t want;
  } cases[] = {
      {"5", std::nullopt, 60, 5},
      {std::nullopt, "7", 60, 7},
      {"", "", 60, 60},
      {"5s", std::nullopt, 60, 60},
      {" 5", std::nullopt, 60, 60},
      {"abc", std::nullopt, 60, 60},
      {"+8", std::nullopt, 60, 8},
      {"0", std::nullopt, 60, 0},
      {"-1", std::nullopt, 60, 0},
      {std::nullopt, std::nullopt, -3, 0},
      {std::nullopt, std::nullopt, 0, 0},
      {"-99999999999999999999", std::nullopt, 60, 0},
  };
  for (const auto& c : cases) {
    ScopedEnv env;
    env.Put("TALVANECLOUD_HTTP_TIMEOUT", c.current).Put("VELTRIC_HTTP_TIMEOUT", c.older);
    config_->SetHTTPTimeout(c.configured);
    EXPECT_EQ(httpTimeout(*config_), std::chrono::seconds(c.want)) << c.current.value_or("(unset)") << " / " << c.configured;
    // The client must carry the very value the rule gives.
    EXPECT_EQ(NewHTTPClient(*config_)->Timeout(), std::chrono::seconds(c.want));
  }
}

// Ten thousand million seconds are 10^19 nanoseconds, more than the roughly 9.22 * 10^18 that a
// signed 64-bit count can hold. Such values are cut to kLongestTimeout, whether they come from the
// variable, even when too long for an integer, or from the configuration.
TEST_F(HTTPTest, TimeoutsTooLongForTheClockAreTheLongestLimit) {
  FakeServer server;
  server.Route("GET", "/v1/info", Reply{200, {}, "ok"});
  struct Case {
    std::optional<std::string> current;
    int64_t configured;
  } cases[] = {
      {"10000000000", 0},
      {"9223372036854775807", 0},
      {"99999999999999999999", 0},
      {std::nullopt, std::numeric_limits<int64_t>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current.value_or(std::to_string(c.configured)));
    ScopedEnv env("TALVANECLOUD_HTTP_TIMEOUT", c.current);
    config_->SetHTTPTimeout(c.configured);
    EXPECT_EQ(httpTimeout(*config_), net::http::kLongestTimeout);
    auto client = NewHTTPClient(*config_);
    EXPECT_EQ(client->Timeout(), net::http::kLongestTimeout);
    // A real request is sent because a deadline that overflowed would lie in the past and fail it
    // at once, though the stored timeout looked right.
    auto resp = client->Get(server.URL() + "/v1/info");
    ASSERT_TRUE(resp) << resp.error().Text();
    EXPECT_EQ(resp->Body, "ok");
  }
}

TEST_F(HTTPTest, CertificateChecksFollowTheConfiguration) {
  FakeServer server(FakeServer::Scheme::HTTPS);
  server.Route("GET", "/v1/info", Reply{200, {}, "ok"});
  for (bool disabled : {false, true}) {
    // The setting is changed before the client is built, and each round builds its own.
    config_->SetSSLDisabled(disabled);
    auto resp = NewHTTPClient(*config_)->Get(server.URL() + "/v1/info");
    if (disabled) {
      ASSERT_TRUE(resp) << resp.error().Text();
      EXPECT_EQ(resp->Body, "ok");
    } else {
      ASSERT_FALSE(resp);
      // The refusal must keep its kind, so that callers can tell a bad certificate from other
      // network failures.
      EXPECT_NE(resp.error().As<net::http::CertificateError>(), nullptr) << resp.error().Text();
    }
  }
}

TEST_F(HTTPTest, TracedClientAndUntracedDownloader) {
  // The second argument chooses the bare transport; without it the transport is wrapped in the one
  // that logs.
  EXPECT_NE(std::dynamic_pointer_cast<trace::TraceLoggingTransport>(makeTransport(*config_, false)), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<net::http::Transport>(makeTransport(*config_, true)), nullptr);

  FakeServer server;
  server.Route("GET", "/file.txt", Reply{200, {}, "content"});
  // The downloader's timeout is expected to be 0 in spite of this variable: a limit meant for
  // short calls would cut off long downloads.
  ScopedEnv env("TALVANECLOUD_HTTP_TIMEOUT", "1");
  std::ostringstream traced;
  trace::SetLogger(std::make_shared<trace::loggerImpl>(traced));
  std::ostringstream progress;
  downloader::FileDownloader d = NewFileDownloader(dir_.Sub("dl"), *config_, progress);
  // The folder is made only now, after the downloader was built with its path, and before anything
  // is saved there.
  std::filesystem::create_directories(dir_.Sub("dl"));
  EXPECT_EQ(d.SaveDir, dir_.Sub("dl"));
  EXPECT_EQ(d.Client->Timeout().count(), 0);
  EXPECT_EQ(d.DefaultHeader.Get("User-Agent"), UserAgent());
  EXPECT_NE(std::dynamic_pointer_cast<downloader::ProgressBar>(d.ProxyReader), nullptr);
  auto r = d.Download(server.URL() + "/file.txt");
  ASSERT_FALSE(r.Error) << r.Error->Text();
  EXPECT_FALSE(progress.str().empty());
  // The logger was active during the download, so the empty text means that the downloader
  // bypasses tracing.
  EXPECT_EQ(traced.str(), "");

  // The same address through the ordinary client does leave a trace, which shows that the logger
  // worked and gives the empty result above its meaning.
  ASSERT_TRUE(NewHTTPClient(*config_)->Get(server.URL() + "/file.txt"));
  EXPECT_NE(traced.str().find("GET /file.txt HTTP/1.1"), std::string::npos);
  // The logger writes to a stream local to this test and must not stay installed after it.
  trace::SetLogger(nullptr);
}

TEST_F(HTTPTest, RESTClientFactory) {
  struct Case {
    // The name appears in failure messages; certificateError and defaultHeader are the outcomes
    // expected from the two inputs before them.
    std::string name;
    bool sslDisabled;
    RESTClientOptions options;
    bool certificateError;
    bool defaultHeader;
  };
  // AlwaysVerify outranks the configuration: with checks disabled there, the third row still
  // expects a certificate error. Fields not named keep their defaults, which the first row covers.
  const std::vector<Case> cases = {
      {"checks as configured, default header", false, {}, true, true},
      {"checks disabled by the configuration", true, {}, false, true},
      {"checks whatever the configuration says", true, {.AlwaysVerify = true}, true, true},
      {"no default header", true, {.WithDefaultHeader = false}, false, false},
  };
  FakeServer server(FakeServer::Scheme::HTTPS);
  server.Route("GET", "/v1/info", Reply{200, {}, "ok"});
  ScopedEnv env("TALVANECLOUD_HTTP_TIMEOUT", "7");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config_->SetSSLDisabled(c.sslDisabled);
    auto client = NewRESTClient(*config_, c.options);
    ASSERT_NE(client->HTTPClient, nullptr);
    EXPECT_EQ(client->HTTPClient->Timeout(), std::chrono::seconds(7));
    EXPECT_EQ(client->DefaultHeader.Get("User-Agent"), c.defaultHeader ? UserAgent() : "");
    // The server keeps the requests of earlier rows, so the count is taken first; one more
    // afterwards proves that back() belongs to this row.
    const size_t before = server.Requests().size();
    auto request = rest::GetRequest(server.URL() + "/v1/info");
    auto reply = client->Do(request);
    if (c.certificateError) {
      ASSERT_TRUE(reply.Error);
      EXPECT_NE(reply.Error->As<net::http::CertificateError>(), nullptr) << reply.Error->Text();
      // A failed handshake leaves no reply and no request headers to look at.
      continue;
    }
    ASSERT_FALSE(reply.Error) << reply.Error->Text();
    ASSERT_EQ(server.Requests().size(), before + 1);
    // The trailing blank of the user agent does not survive the header's parsing.
    if (c.defaultHeader) {
      EXPECT_EQ(server.Requests().back().Header("User-Agent"), "Talvane Cloud CLI 0.13.1 / linux");
    }
    EXPECT_EQ(server.Requests().back().HasHeader("Accept-Language"), c.defaultHeader);
  }
}

// This overload gets its timeout and header from the caller and never sees config_, yet its
// requests must be traced like the others.
TEST_F(HTTPTest, RESTClientFromSettingsIsTraced) {
  FakeServer server;
  server.Route("GET", "/v1/info", Reply{200, {}, "ok"});
  std::ostringstream traced;
  trace::SetLogger(std::make_shared<trace::loggerImpl>(traced));
  net::http::Header header;
  header.Set("User-Agent", "agent");
  rest::Client client = NewRESTClient({.Timeout = std::chrono::seconds(3)}, header);
  EXPECT_EQ(client.HTTPClient->Timeout(), std::chrono::seconds(3));
  auto request = rest::GetRequest(server.URL() + "/v1/info");
  auto reply = client.Do(request);
  // Taken out before the assertions, since a failing ASSERT leaves the test at once and would skip
  // it.
  trace::SetLogger(nullptr);
  ASSERT_FALSE(reply.Error) << reply.Error->Text();
  EXPECT_EQ(server.Requests().back().Header("User-Agent"), "agent");
  EXPECT_NE(traced.str().find("GET /v1/info HTTP/1.1"), std::string::npos);
}

}  // namespace
}  // namespace http
