// Cost of the virtual-server manager's page loop: ListInstances over 20,000 virtual servers in 200
// pages from a fake API on 127.0.0.1, beside the same 201 calls through the bare session with a
// text result (no decoding into records, no filter building).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "infra/session/session.hpp"
#include "net/http/transport.hpp"
#include "net/url/url.hpp"
#include "plugins/dravine/managers/virtualserver.hpp"
#include "support/fake_server.hpp"

namespace {

constexpr int kPages = 200;
constexpr int kPerPage = 100;

std::string page(int p) {
  std::string body = "[";
  for (int i = 0; i < kPerPage; ++i) {
    const int id = p * kPerPage + i + 1;
    if (i > 0) body += ",";
    body += R"({"id":)" + std::to_string(id) + R"(,"hostname":"host-)" + std::to_string(id) +
            R"(","domain":"example.com","fullyQualifiedDomainName":"host-)" + std::to_string(id) +
            R"(.example.com","maxCpu":4,"maxMemory":8192,"primaryIpAddress":"10.0.0.1",)"
            R"("primaryBackendIpAddress":"10.1.0.1","hourlyBillingFlag":true,"status":{"name":"Active"},)"
            R"("powerState":{"name":"Running"},"datacenter":{"name":"dal10"},"createDate":"2024-03-06T09:05:01Z"})";
  }
  return body + "]";
}

struct Fixture {
  Fixture() {
    for (int p = 0; p < kPages; ++p) pages.push_back(page(p));
    pages.emplace_back("[]");
    server.Route("GET", "/rest/v3.1/Dravine_Account/getVirtualGuests.json", [this](const test_support::RecordedRequest& r) {
      auto query = net::url::ParseQuery(r.Query);
      const std::string limit = query ? query->Get("resultLimit") : "0,100";
      const int offset = std::stoi(limit.substr(0, limit.find(',')));
      const int p = std::min(offset / kPerPage, kPages);
      return test_support::Reply{200, {}, pages[static_cast<std::size_t>(p)]};
    });
  }
  std::shared_ptr<session::Session> session() {
    auto sess = std::make_shared<session::Session>();
    sess->Endpoint = server.URL() + "/rest/v3.1";
    sess->UserName = "user";
    sess->APIKey = "key";
    sess->HTTPClient = std::make_shared<net::http::Client>(std::make_shared<net::http::Transport>());
    return sess;
  }
  std::vector<std::string> pages;
  test_support::FakeServer server;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_ListInstances(benchmark::State& state) {
  auto manager = managers::NewVirtualServerManager(fixture().session());
  for (auto _ : state) {
    auto guests = manager->ListInstances({});
    if (!guests || guests->size() != kPages * kPerPage) state.SkipWithError("wrong listing");
    benchmark::DoNotOptimize(guests);
  }
}
BENCHMARK(BM_ListInstances)->Unit(benchmark::kMillisecond);

void BM_BareSessionPages(benchmark::State& state) {
  auto sess = fixture().session();
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (int p = 0; p <= kPages; ++p) {
      dv::Options options;
      options.Mask = services::NormalizeMask(managers::kInstanceDefaultMask);
      options.Filter = "{}";
      options.Limit = kPerPage;
      options.Offset = p * kPerPage;
      std::string text;
      if (!sess->DoRequest("Dravine_Account", "getVirtualGuests", {}, options, datatypes::Out(text))) {
        state.SkipWithError("call failed");
      }
      bytes += text.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_BareSessionPages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
