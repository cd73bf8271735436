// The libcurl functions the transport calls, bound when the first transport needs them: an opened libcurl
// and the libraries it pulls in are not loaded by commands that send no request.
#pragma once

#include <curl/curl.h>

#include "common/errs/errs.hpp"

namespace net::http {

struct CurlApi {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_version_info) version_info;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_reset) easy_reset;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_share_init) share_init;
  decltype(&::curl_share_setopt) share_setopt;
  decltype(&::curl_share_cleanup) share_cleanup;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

/// The bound functions, loaded and globally initialised once per process. Error:
/// "net/http: libcurl is not available: <reason>".
errs::Result<const CurlApi*> Curl();

namespace detail {
/// The table without the global initialisation: the linked functions (curl_api_linked.cpp), or the
/// system's libcurl opened by its soname where the build links shared libraries (curl_api_opened.cpp).
errs::Result<CurlApi> BindCurl();
}  // namespace detail

}  // namespace net::http
