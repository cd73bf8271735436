// Cost of masking a traced 10 MB JSON reply (its secret members, and the values the exchange sent where it
// echoes them), against a plain parse of the same body; and the cost of the masking of echoed values on the
// replies a server picks against it: a whole traced exchange of 50 MB (plain, all "+", all "a" against a
// password of "b" and 255 "a"), and a dv call's 2,000 text arguments against a 10 MB reply. Each of these
// reports the most bytes the process allocated above what it held before ("peak_MiB").
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/jsonrec/codec.hpp"
#include "common/text/known_values.hpp"
#include "net/http/http.hpp"
#include "trace/trace.hpp"
#include "trace/transport.hpp"

// The bytes the process holds on the heap, and the most since the last reset.
namespace {
std::atomic<std::size_t> heldBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  const std::size_t now = heldBytes += malloc_usable_size(p);
  for (std::size_t peak = peakBytes; now > peak && !peakBytes.compare_exchange_weak(peak, now);) {
  }
  return p;
}
void release(void* p) {
  if (p == nullptr) return;
  heldBytes -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

// A resource listing of about 10 MB, with credentials in every item and pretty-printed parts.
const std::string& reply() {
  static const std::string body = [] {
    std::string s = R"({"rows_count":0,"next_url":null,"resources":[)";
    for (int i = 0; s.size() < 10u * 1024 * 1024; ++i) {
      if (i > 0) s += ",";
      const std::string n = std::to_string(i);
      s += R"({"id":"crn:v1:talvane:public:resource-controller::a/b1e7b36c3e1f::)" + n + R"(","guid":")" + n +
           R"(","name":"instance-)" + n + R"(","state":"active","tags":["env:dev","team:core"],)"
           R"("credentials" : {"apikey": "k-)" + n + R"(", "url": "https://example.test/)" + n + R"("},)"
           R"("parameters":{"size":3,"encrypted":true,"refresh_token":"r-)" + n + R"("},"created_at":"2018-03-01T10:15:30Z"})";
    }
    return s + "]}";
  }();
  return body;
}

void BM_ParseReply(benchmark::State& state) {
  const std::string& body = reply();
  for (auto _ : state) {
    auto parsed = jsonrec::Parse(body);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void BM_SanitizeReply(benchmark::State& state) {
  const std::string dump = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + reply();
  for (auto _ : state) {
    auto masked = trace::Sanitize(dump);
    benchmark::DoNotOptimize(masked);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dump.size()));
}

// Runs `masking` once per iteration and reports the most it allocated above what was held before.
template <typename Masking>
void measure(benchmark::State& state, std::size_t bytes, const Masking& masking) {
  std::size_t peak = 0;
  for (auto _ : state) {
    const std::size_t before = heldBytes;
    peakBytes = before;
    masking();
    peak = std::max(peak, peakBytes - before);
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The values a login sends (a password with escapable characters, its form spelling, the Basic credentials of the
// client), searched for in the reply: the reply holds many bytes that open a value or an escape.
void BM_MaskSentValuesInReply(benchmark::State& state) {
  const std::string dump = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + reply();
  const std::vector<std::string> sent{"k-PwEcho/Canary/7x", "k-PwEcho%2FCanary%2F7x", "r-Gr\u00fc\u00dfe 7x",
                                      "Y2Y6", "Y2Y6c2VjcmV0", "Basic Y2Y6c2VjcmV0"};
  measure(state, dump.size(), [&] {
    auto masked = text::MaskKnownValues(dump, sent, trace::kPrivateDataHidden);
    benchmark::DoNotOptimize(masked);
  });
}

// A reply that keeps almost matching a sent key: 10 MB of the key's first bytes, with an escape now and then.
void BM_MaskSentValuesInHostileReply(benchmark::State& state) {
  const std::string key = std::string(63, 'k') + "X";
  std::string dump = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n";
  while (dump.size() < 10u * 1024 * 1024) dump += std::string(1000, 'k') + "\\u006b";
  const std::vector<std::string> sent{key};
  measure(state, dump.size(), [&] {
    auto masked = text::MaskKnownValues(dump, sent, trace::kPrivateDataHidden);
    benchmark::DoNotOptimize(masked);
  });
}

// Answers every request with one reply.
class CannedTransport : public net::http::RoundTripper {
 public:
  CannedTransport(std::string body, std::string contentType)
      : body_(std::move(body)), contentType_(std::move(contentType)) {}
  errs::Result<net::http::Response> RoundTrip(net::http::Request&) override {
    net::http::Response response;
    response.StatusCode = 400;
    response.Status = "400 Bad Request";
    response.Header.Set("Content-Type", contentType_);
    response.Body = body_;
    return response;
  }

 private:
  std::string body_;
  std::string contentType_;
};

// A traced login whose 50 MB reply the server picked: the whole exchange, into a trace file that keeps nothing.
void tracedLogin(benchmark::State& state, const std::string& password, const std::string& body,
                 const std::string& contentType = "text/plain") {
  trace::SetLogger(trace::NewFileLogger("/dev/null"));
  auto transport = trace::NewTraceLoggingTransport(std::make_shared<CannedTransport>(body, contentType));
  measure(state, body.size(), [&] {
    auto request = net::http::NewRequest("POST", "https://iam.example.test/identity/token",
                                         "grant_type=password&username=bob&password=" + password);
    request->Header.Set("Content-Type", "application/x-www-form-urlencoded");
    auto response = transport->RoundTrip(*request);
    benchmark::DoNotOptimize(response);
  });
  trace::SetLogger(nullptr);
}

constexpr std::size_t kHostileReply = 50u * 1024 * 1024;

void BM_TracedPlainReply(benchmark::State& state) {
  tracedLogin(state, "PwEcho-Canary-7x", std::string(kHostileReply, 'x'));
}

void BM_TracedReplyOfPlus(benchmark::State& state) {
  tracedLogin(state, "PwEcho-Canary-7x", std::string(kHostileReply, '+'));
}

void BM_TracedReplyOfAAgainstALongPassword(benchmark::State& state) {
  tracedLogin(state, "b" + std::string(255, 'a'), std::string(kHostileReply, 'a'));
}

// Every opener of every reading, and escapes that decode into more of them, in an HTML page declared ISO-8859-1:
// every reading, and every reading of what it read, runs.
void BM_TracedReplyOfEveryEscape(benchmark::State& state) {
  std::string body;
  while (body.size() < kHostileReply) body += "\\\\u0025&amp;#x26;%2525+&uuml&#252\xFC\\/";
  tracedLogin(state, "PwEcho-Canary-7x", body, "text/html; charset=ISO-8859-1");
}

// A dv call of a method the description does not know, with 2,000 text arguments (every one is masked), and a
// 10 MB XML-RPC reply.
void BM_MaskManyArgumentsInReply(benchmark::State& state) {
  std::vector<std::string> sent;
  for (int i = 0; i < 2000; ++i) sent.push_back("argument-" + std::to_string(i) + "-of-the-call");
  std::string body = "<?xml version=\"1.0\"?><methodResponse><params><param><value><array><data>";
  for (int i = 0; body.size() < 10u * 1024 * 1024; ++i) {
    body += "<value><struct><member><name>note</name><value><string>item " + std::to_string(i) +
            " &amp; argument-&#49;-of the call</string></value></member></struct></value>";
  }
  body += "</data></array></value></param></params></methodResponse>";
  measure(state, body.size(), [&] {
    auto masked = text::MaskKnownValues(body, sent, "<masked>");
    benchmark::DoNotOptimize(masked);
  });
}

}  // namespace

BENCHMARK(BM_ParseReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SanitizeReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskSentValuesInReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskSentValuesInHostileReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TracedPlainReply)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TracedReplyOfPlus)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TracedReplyOfAAgainstALongPassword)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TracedReplyOfEveryEscape)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MaskManyArgumentsInReply)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
