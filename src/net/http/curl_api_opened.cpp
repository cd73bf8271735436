// Loading the system's libcurl by its soname (a build setting) and binding the functions the transport uses
// (the Linux build with shared libraries).
#include "net/http/curl_api.hpp"

#include "common/dynlib/dynlib.hpp"

#ifndef TC_CURL_SONAME
#define TC_CURL_SONAME "libcurl.so.4"
#endif

namespace net::http::detail {

errs::Result<CurlApi> BindCurl() {
  auto lib = dynlib::Library::Open(TC_CURL_SONAME);
  if (!lib) return errs::Fail(lib.error());
  CurlApi api{};
  const errs::Result<> checks[] = {
      lib->Bind(api.global_init, "curl_global_init"),
      lib->Bind(api.version_info, "curl_version_info"),
      lib->Bind(api.easy_init, "curl_easy_init"),
      lib->Bind(api.easy_reset, "curl_easy_reset"),
      lib->Bind(api.easy_cleanup, "curl_easy_cleanup"),
      lib->Bind(api.easy_setopt, "curl_easy_setopt"),
      lib->Bind(api.easy_perform, "curl_easy_perform"),
      lib->Bind(api.easy_getinfo, "curl_easy_getinfo"),
      lib->Bind(api.easy_strerror, "curl_easy_strerror"),
      lib->Bind(api.share_init, "curl_share_init"),
      lib->Bind(api.share_setopt, "curl_share_setopt"),
      lib->Bind(api.share_cleanup, "curl_share_cleanup"),
      lib->Bind(api.slist_append, "curl_slist_append"),
      lib->Bind(api.slist_free_all, "curl_slist_free_all"),
  };
  if (auto failed = dynlib::FirstFailure(checks); !failed) return errs::Fail(failed.error());
  return api;
}

}  // namespace net::http::detail
