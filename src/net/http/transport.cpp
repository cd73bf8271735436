// The libcurl transport: one share (connections, DNS, TLS sessions) per transport, a pool of
// easy handles, header and body callbacks, proxy choice and the proxy dialer hook.
#include "net/http/transport.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/errs/errno_text.hpp"
#include "common/paging/held_items.hpp"
#include "common/text/strconv.hpp"
#include "common/text/strings.hpp"
#include "net/http/curl_api.hpp"
#include "net/http/header_line.hpp"
#include "net/http/proxy.hpp"
#include "net/http/relay.hpp"
#include "net/socket/socket.hpp"

namespace net::http {
namespace {

// The speed below which a transfer counts as stalled (CURLOPT_LOW_SPEED_LIMIT).
constexpr long kLowSpeedBytesPerSecond = 10;

// The bound libcurl functions; only called once Curl() has succeeded for this process.
const CurlApi& api() { return **Curl(); }

std::string hostPort(const std::string& host, long port) {
  if (host.find(':') != std::string::npos) return "[" + host + "]:" + std::to_string(port);
  return host + ":" + std::to_string(port);
}

// One exchange in flight: the state the curl callbacks work on.
struct Exchange {
  Request& req;
  Response resp;
  bool headDone = false;    // the final response's header block has ended
  std::string lastField;    // the name of the head's last field, which a folded line continues
  bool started = false;     // the body phase began (Sink::Start called when there is a sink)
  size_t bodyOffset = 0;    // upload position in req.Body
  size_t maxBody = 0;       // the most bytes an in-memory body may hold
  size_t received = 0;      // body bytes so far
  std::optional<errs::Error> callbackError;  // an error of the sink, the body stream or the dialer
  const ProxyDialer* dialer = nullptr;
  // The TLS handshake's limit on a new https connection.
  CURL* handle = nullptr;
  std::chrono::milliseconds handshakeLimit{0};
  std::vector<curl_socket_t> opened;  // the sockets opened for the exchange's connection
  bool curlProxied = false;           // libcurl speaks to the proxy itself
  bool setUp = false;                 // the connection is set up
  std::optional<std::chrono::steady_clock::time_point> handshakeStart;

  DialTarget target;
  std::vector<curl_socket_t> dialedFds;

  explicit Exchange(Request& r) : req(r) {}

  bool startBody() {
    if (started) return true;
    started = true;
    if (auto cl = resp.Header.Get("Content-Length"); !cl.empty()) {
      char* end = nullptr;
      long long n = std::strtoll(cl.c_str(), &end, 10);
      if (end != nullptr && *end == '\0' && n >= 0) resp.ContentLength = n;
    }
    if (req.Sink != nullptr) {
      if (auto r = req.Sink->Start(resp); !r) {
        callbackError = r.error();
        return false;
      }
    }
    if (inMemory() && resp.ContentLength > static_cast<long long>(maxBody)) {
      callbackError = bodyTooLarge();
      return false;
    }
    return true;
  }

  // Whether the body is held in memory (in the response or by the sink), and so limited.
  bool inMemory() const { return req.Sink == nullptr || !req.Sink->ToFile(); }

  errs::Error bodyTooLarge() const {
    const std::string limit = maxBody % (size_t{1} << 20) == 0 ? std::to_string(maxBody >> 20) + " MiB"
                                                               : std::to_string(maxBody) + " bytes";
    return errs::New("http: response body too large (more than " + limit + ")");
  }
};

// libcurl keeps a header line in a buffer of this size: the bound every reply reader keeps.
static_assert(kMaxHeaderLineBytes == CURL_MAX_HTTP_HEADER);

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  size_t n = size * count;
  auto line = ReadHeadLine(std::string_view(data, n));
  if (!line) {
    ex->callbackError = line.error();
    return 0;
  }
  switch (line->kind) {
    case HeadLine::Kind::Status:
      ex->resp = Response{};
      ex->resp.URL = ex->req.URL;
      ex->resp.Proto = std::move(line->Proto);
      ex->resp.Status = std::move(line->Status);
      ex->resp.StatusCode = line->StatusCode;
      ex->headDone = false;
      ex->lastField.clear();
      break;
    case HeadLine::Kind::End:
      ex->headDone = true;
      break;
    case HeadLine::Kind::Field:
      ex->resp.Header.Add(line->Name, std::move(line->Value));
      ex->lastField = std::move(line->Name);
      break;
    case HeadLine::Kind::Continuation:
      if (!ex->lastField.empty()) {  // one before any field continues nothing, and is left out
        std::vector<std::string> values = ex->resp.Header.Values(ex->lastField);
        if (values.empty()) values.emplace_back();
        AppendFolded(values.back(), line->Value);
        ex->resp.Header.SetValues(ex->lastField, std::move(values));
      }
      break;
    case HeadLine::Kind::Other:
      break;
  }
  return n;
}

// The connection is set up (made, or reused): no handshake is under way any longer.
int onConnected(void* user, char*, char*, int, int) {
  static_cast<Exchange*>(user)->setUp = true;
  return CURL_PREREQFUNC_OK;
}

// Called at least once a second while the exchange runs. The handshake starts once a socket opened for the
// exchange is connected (for a proxy libcurl speaks to itself, once the proxy answered CONNECT); one that
// passes its limit stops the exchange.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* ex = static_cast<Exchange*>(user);
  if (ex->setUp) return 0;
  const auto now = std::chrono::steady_clock::now();
  if (!ex->handshakeStart) {
    long proxyCode = 0;
    if (ex->curlProxied) api().easy_getinfo(ex->handle, CURLINFO_HTTP_CONNECTCODE, &proxyCode);
    const bool connected = std::any_of(ex->opened.begin(), ex->opened.end(),
                                       [](curl_socket_t fd) { return socket::PeerEndpoint(static_cast<int>(fd)).has_value(); });
    if (connected && (!ex->curlProxied || proxyCode != 0)) ex->handshakeStart = now;
    return 0;
  }
  if (now - *ex->handshakeStart < ex->handshakeLimit) return 0;
  ex->callbackError = errs::Make<TimeoutError>("net/http: TLS handshake timeout");
  return 1;
}

size_t onWrite(char* data, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  size_t n = size * count;
  if (!ex->startBody()) return 0;
  if (ex->inMemory() && n > ex->maxBody - ex->received) {
    ex->callbackError = ex->bodyTooLarge();
    return 0;
  }
  ex->received += n;
  paging::Received(n);
  if (ex->req.Sink != nullptr) {
    auto r = ex->req.Sink->Write(std::string_view(data, n));
    if (!r) {
      ex->callbackError = r.error();
      return 0;
    }
    return n;
  }
  ex->resp.Body.append(data, n);
  return n;
}

size_t onRead(char* buffer, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  size_t n = size * count;
  if (ex->req.BodyStream) {
    auto r = ex->req.BodyStream->Read(buffer, n);
    if (!r) {
      ex->callbackError = r.error();
      return CURL_READFUNC_ABORT;
    }
    return *r;
  }
  size_t left = ex->req.Body.size() - ex->bodyOffset;
  size_t k = std::min(left, n);
  std::memcpy(buffer, ex->req.Body.data() + ex->bodyOffset, k);
  ex->bodyOffset += k;
  return k;
}

curl_socket_t onOpenSocket(void* user, curlsocktype purpose, struct curl_sockaddr* address) {
  auto* ex = static_cast<Exchange*>(user);
  if (purpose != CURLSOCKTYPE_IPCXN) return socket::Open(address->family, address->socktype, address->protocol);
  if (ex->dialer == nullptr) {
    curl_socket_t fd = socket::Open(address->family, address->socktype, address->protocol);
    if (fd != CURL_SOCKET_BAD) ex->opened.push_back(fd);
    return fd;
  }
  auto fd = (*ex->dialer)(ex->target);
  if (!fd) {
    ex->callbackError = fd.error();
    return CURL_SOCKET_BAD;
  }
  if (CurlNeedsRelay()) {
    auto relayed = RelayTunnel(*fd, &address->addr, &address->addrlen);
    if (!relayed) {
      ex->callbackError = relayed.error();
      return CURL_SOCKET_BAD;
    }
    address->family = AF_INET;
    ex->opened.push_back(*relayed);
    return *relayed;
  }
  ex->dialedFds.push_back(*fd);
  ex->opened.push_back(*fd);
  return *fd;
}

int onSockopt(void* user, curl_socket_t fd, curlsocktype) {
  auto* ex = static_cast<Exchange*>(user);
  bool dialed = std::find(ex->dialedFds.begin(), ex->dialedFds.end(), fd) != ex->dialedFds.end();
  return dialed ? CURL_SOCKOPT_ALREADY_CONNECTED : CURL_SOCKOPT_OK;
}

struct SlistFree {
  void operator()(curl_slist* l) const { api().slist_free_all(l); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

void append(Slist& list, const std::string& line) { list.reset(api().slist_append(list.release(), line.c_str())); }

// The first field with a value holding CR, LF or NUL, which would end its line early and let the rest
// stand as lines of their own; only its name is told, as the value may be a credential.
std::optional<std::string> invalidHeaderValue(const Header& header) {
  for (const auto& [name, values] : header) {
    for (const auto& v : values) {
      if (v.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return name;
    }
  }
  return std::nullopt;
}

Slist requestHeaders(const Request& req) {
  Slist list;
  for (const auto& [name, values] : req.Header) {
    if (IsTransportField(name)) continue;
    for (const auto& v : values) append(list, v.empty() ? name + ";" : name + ": " + v);
  }
  // Keep libcurl from adding fields of its own.
  if (!req.Header.Has("Accept")) append(list, "Accept:");
  if (!req.Header.Has("Content-Type")) append(list, "Content-Type:");
  append(list, "Expect:");
  return list;
}

}  // namespace

struct Transport::Impl {
  TransportOptions options;
  ProxySettings proxy;
  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  std::mutex poolMutex;
  std::vector<CURL*> idle;
  std::once_flag shareOnce;

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Impl*>(user)->locks[static_cast<size_t>(data)].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<Impl*>(user)->locks[static_cast<size_t>(data)].unlock();
  }

  CURL* acquire() {
    {
      std::lock_guard<std::mutex> g(poolMutex);
      if (!idle.empty()) {
        CURL* h = idle.back();
        idle.pop_back();
        api().easy_reset(h);
        return h;
      }
    }
    return api().easy_init();
  }
  void release(CURL* h) {
    std::lock_guard<std::mutex> g(poolMutex);
    idle.push_back(h);
  }

  errs::Result<> ready();
  errs::Result<Response> roundTrip(Request& req);
  errs::Error mapError(CURLcode rc, CURL* h, const Exchange& ex, const char* errbuf, const net::url::URL& url,
                       const ProxyChoice* proxied) const;
};

Transport::Transport(TransportOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  if (impl_->options.ProxyFromEnvironment) impl_->proxy = ProxySettingsFromEnvironment();
}

Transport::~Transport() {
  if (impl_->share == nullptr) return;  // never sent a request: libcurl may not even be loaded
  for (CURL* h : impl_->idle) api().easy_cleanup(h);
  api().share_cleanup(impl_->share);
}

// Loads libcurl and makes the share on the first request, so that building a transport costs nothing.
errs::Result<> Transport::Impl::ready() {
  if (auto loaded = Curl(); !loaded) return errs::Fail(loaded.error());
  std::call_once(shareOnce, [this] {
    share = api().share_init();
    api().share_setopt(share, CURLSHOPT_LOCKFUNC, &Impl::lock);
    api().share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Impl::unlock);
    api().share_setopt(share, CURLSHOPT_USERDATA, this);
    api().share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    api().share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    api().share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  });
  if (share == nullptr) return errs::Fail("net/http: cannot create a connection share");
  return {};
}

const TransportOptions& Transport::Options() const { return impl_->options; }

void Transport::SetProxyDialer(ProxyDialer dialer) { impl_->options.Dialer = std::move(dialer); }

errs::Result<Response> Transport::RoundTrip(Request& request) { return impl_->roundTrip(request); }

errs::Result<Response> Transport::Impl::roundTrip(Request& req) {
  auto parsed = net::url::Parse(req.URL);
  if (!parsed) return errs::Fail(parsed.error());
  const net::url::URL& url = *parsed;
  if (url.Scheme != "http" && url.Scheme != "https") {
    return errs::Fail("unsupported protocol scheme \"" + url.Scheme + "\"");
  }
  if (url.Host.empty()) return errs::Fail("http: no Host in request URL");
  if (auto invalid = invalidHeaderValue(req.Header)) {
    return errs::Fail("net/http: invalid header field value for " + text::Quote(*invalid));
  }

  long timeoutMs = 0;
  if (req.Deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*req.Deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return errs::Fail(errs::Make<TimeoutError>("context deadline exceeded (Client.Timeout exceeded while awaiting headers)"));
    }
    timeoutMs = static_cast<long>(left.count());
  }

  if (auto ok = ready(); !ok) return errs::Fail(ok.error());
  CURL* h = acquire();
  if (h == nullptr) return errs::Fail("net/http: cannot create a transfer");
  struct Release {
    Impl* impl;
    CURL* h;
    ~Release() { impl->release(h); }
  } release{this, h};

  Exchange ex(req);
  ex.maxBody = options.MaxBodyBytes;
  char errbuf[CURL_ERROR_SIZE] = {0};
  const std::string method = req.EffectiveMethod();

  api().easy_setopt(h, CURLOPT_SHARE, share);
  api().easy_setopt(h, CURLOPT_URL, req.URL.c_str());
  api().easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
  api().easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  api().easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  api().easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // A look-up still running when the time limit ends is left to its thread, not waited for: the limit
  // bounds name resolution too, whatever time the system's resolver takes.
  api().easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
  api().easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  api().easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  api().easy_setopt(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  api().easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  api().easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.ConnectTimeout.count()));
  api().easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
  api().easy_setopt(h, CURLOPT_TCP_KEEPIDLE, static_cast<long>(options.KeepAlive.count()));
  api().easy_setopt(h, CURLOPT_TCP_KEEPINTVL, static_cast<long>(options.KeepAlive.count()));
  api().easy_setopt(h, CURLOPT_SSL_VERIFYPEER, options.InsecureSkipVerify ? 0L : 1L);
  api().easy_setopt(h, CURLOPT_SSL_VERIFYHOST, options.InsecureSkipVerify ? 0L : 2L);
  if (timeoutMs > 0) api().easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMs);
  if (options.LowSpeedTime.count() > 0) {
    api().easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    api().easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.LowSpeedTime.count()));
  }

  api().easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &onOpenSocket);
  api().easy_setopt(h, CURLOPT_OPENSOCKETDATA, &ex);
  if (url.Scheme == "https" && options.TLSHandshakeTimeout.count() > 0) {
    ex.handle = h;
    ex.handshakeLimit = options.TLSHandshakeTimeout;
    api().easy_setopt(h, CURLOPT_PREREQFUNCTION, &onConnected);
    api().easy_setopt(h, CURLOPT_PREREQDATA, &ex);
    api().easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    api().easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    api().easy_setopt(h, CURLOPT_XFERINFODATA, &ex);
  }

  api().easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader);
  api().easy_setopt(h, CURLOPT_HEADERDATA, &ex);
  api().easy_setopt(h, CURLOPT_WRITEFUNCTION, &onWrite);
  api().easy_setopt(h, CURLOPT_WRITEDATA, &ex);

  // Method and body.
  if (method == "HEAD") {
    api().easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else if (req.SendsBody()) {
    api().easy_setopt(h, CURLOPT_POST, 1L);
    api().easy_setopt(h, CURLOPT_READFUNCTION, &onRead);
    api().easy_setopt(h, CURLOPT_READDATA, &ex);
    api().easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.SentContentLength().value_or(-1)));
    if (method != "POST") api().easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "GET") {
    api().easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else {
    api().easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  Slist headers = requestHeaders(req);
  api().easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

  // Proxy.
  auto chosen = proxy.ProxyFor(url);
  if (!chosen) return errs::Fail(chosen.error());
  const std::optional<ProxyChoice>& choice = *chosen;
  Slist connectTo;
  std::string proxyAddress;
  std::string absoluteTarget;
  const ProxyChoice* proxied = nullptr;  // the proxy curl connects to itself
  if (!choice) {
    api().easy_setopt(h, CURLOPT_PROXY, "");
  } else if (options.Dialer && !choice->IsSocks()) {
    ex.dialer = &options.Dialer;
    ex.target = DialTarget{url.Scheme, url.Hostname(), DefaultPort(url), choice->Scheme, choice->Host, choice->Port};
    api().easy_setopt(h, CURLOPT_PROXY, "");
    append(connectTo, hostPort(ex.target.Host, ex.target.Port) + ":" + hostPort(choice->Host, choice->Port));
    api().easy_setopt(h, CURLOPT_CONNECT_TO, connectTo.get());
    api().easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, &onSockopt);
    api().easy_setopt(h, CURLOPT_SOCKOPTDATA, &ex);
    // The tunnelled connection of an http target is a proxy connection: requests in absolute form.
    // The proxy URL's basic credentials are not added: what the tunnel carries reaches the target.
    if (url.Scheme == "http") {
      absoluteTarget = url.Scheme + "://" + url.Host + url.RequestURI();
      api().easy_setopt(h, CURLOPT_REQUEST_TARGET, absoluteTarget.c_str());
    }
  } else {
    proxied = &*choice;
    ex.curlProxied = !choice->IsSocks();
    // The parsed proxy, its user information apart: libcurl reads no text of the variable itself.
    proxyAddress = choice->Address();
    api().easy_setopt(h, CURLOPT_PROXY, proxyAddress.c_str());
    api().easy_setopt(h, CURLOPT_NOPROXY, "");
    if (choice->User) {
      api().easy_setopt(h, CURLOPT_PROXYUSERNAME, choice->User->Username().c_str());
      if (choice->User->Password().second) api().easy_setopt(h, CURLOPT_PROXYPASSWORD, choice->User->Password().first.c_str());
    }
  }

  CURLcode rc = api().easy_perform(h);
  if (rc != CURLE_OK) return errs::Fail(mapError(rc, h, ex, errbuf, url, proxied));
  if (!ex.startBody()) return errs::Fail(*ex.callbackError);
  return std::move(ex.resp);
}

errs::Error Transport::Impl::mapError(CURLcode rc, CURL* h, const Exchange& ex, const char* errbuf, const net::url::URL& url,
                                      const ProxyChoice* proxied) const {
  if (ex.callbackError) return *ex.callbackError;
  std::string detail = errbuf[0] != '\0' ? std::string(errbuf) : std::string(api().easy_strerror(rc));
  long osErrno = 0;
  api().easy_getinfo(h, CURLINFO_OS_ERRNO, &osErrno);
  // The system's error code of the failed socket call, worded as its errno value.
  auto osErrorText = [osErrno] { return errs::ErrnoText(socket::ErrnoOf(static_cast<int>(osErrno))); };
  char* primaryIP = nullptr;
  long primaryPort = 0;
  api().easy_getinfo(h, CURLINFO_PRIMARY_IP, &primaryIP);
  api().easy_getinfo(h, CURLINFO_PRIMARY_PORT, &primaryPort);
  // The peer of the failed connection: the proxy when the request went through one.
  std::string remote = primaryIP != nullptr && primaryIP[0] != '\0' && primaryPort > 0 ? hostPort(primaryIP, primaryPort)
                       : proxied != nullptr ? hostPort(proxied->Host, proxied->Port)
                                            : url.Hostname() + ":" + std::to_string(DefaultPort(url));
  auto viaProxy = [&](errs::Error inner) {
    if (proxied == nullptr) return inner;
    return errs::Make<OpError>("proxyconnect", "tcp", "", inner.Text());
  };

  switch (rc) {
    case CURLE_OUT_OF_MEMORY:
      // libcurl keeps a header line in a buffer of CURL_MAX_HTTP_HEADER bytes and reports a longer one so.
      if (!ex.headDone && !ex.started) return HeaderLineTooLong();
      return errs::New(detail);
    case CURLE_OPERATION_TIMEDOUT: {
      if (ex.req.Deadline && std::chrono::steady_clock::now() + std::chrono::milliseconds(20) >= *ex.req.Deadline) {
        return errs::Make<TimeoutError>(ex.started
                                            ? "context deadline exceeded (Client.Timeout or context cancellation while reading body)"
                                            : "context deadline exceeded (Client.Timeout exceeded while awaiting headers)");
      }
      curl_off_t connected = 0;
      curl_off_t secured = 0;
      api().easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connected);
      api().easy_getinfo(h, CURLINFO_APPCONNECT_TIME_T, &secured);
      if (connected > 0 && url.Scheme == "https" && secured == 0) {
        return errs::Make<TimeoutError>("net/http: TLS handshake timeout");
      }
      // Connected, then nothing (or a trickle) came for LowSpeedTime.
      if (connected > 0) {
        return errs::Make<TimeoutError>(ex.started ? "read tcp " + remote + ": i/o timeout"
                                                   : "net/http: timeout awaiting response headers");
      }
      return errs::Make<TimeoutError>("dial tcp " + remote + ": i/o timeout", true);
    }
    case CURLE_COULDNT_CONNECT: {
      std::string reason = osErrno != 0 ? "connect: " + osErrorText() : detail;
      return viaProxy(errs::Make<OpError>("dial", "tcp", remote, reason));
    }
    case CURLE_COULDNT_RESOLVE_HOST:
      return errs::Make<OpError>("dial", "tcp", "", "lookup " + url.Hostname() + ": no such host");
    case CURLE_COULDNT_RESOLVE_PROXY:
      return errs::Make<OpError>("proxyconnect", "tcp", "", "dial tcp: lookup " + (proxied != nullptr ? proxied->Host : "proxy") + ": no such host");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR: {
      long verify = 0;
      api().easy_getinfo(h, CURLINFO_SSL_VERIFYRESULT, &verify);
      auto refusal = CertificateRefusal(rc == CURLE_PEER_FAILED_VERIFICATION, verify, detail, url.Hostname());
      if (refusal) return errs::Make<CertificateError>(ex.req.URL, std::move(*refusal));
      return errs::New(detail);
    }
    case CURLE_GOT_NOTHING:
      return errs::New("EOF");
    case CURLE_PARTIAL_FILE:
      return errs::New("unexpected EOF");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: {
      const char* op = rc == CURLE_RECV_ERROR ? "read" : "write";
      std::string reason = osErrno != 0 ? std::string(op) + ": " + osErrorText() : detail;
      return errs::Make<OpError>(op, "tcp", remote, reason);
    }
    default:
      return errs::New(detail);
  }
}

}  // namespace net::http
