// The libcurl table, bound (curl_api_linked.cpp or curl_api_opened.cpp) and globally initialised once per process.
#include "net/http/curl_api.hpp"

namespace net::http {
namespace {

errs::Result<CurlApi> load() {
  auto api = detail::BindCurl();
  if (!api) return api;
  if (api->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return errs::Fail("global initialisation failed");
  return api;
}

}  // namespace

errs::Result<const CurlApi*> Curl() {
  static const errs::Result<CurlApi> loaded = load();
  if (!loaded) return errs::Fail("net/http: libcurl is not available: " + loaded.error().Text());
  return &*loaded;
}

}  // namespace net::http
