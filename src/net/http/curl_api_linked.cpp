// libcurl linked into the executable (the Windows build and the Linux build with static libraries): the
// table points at the linked functions.
#include "net/http/curl_api.hpp"

namespace net::http::detail {

errs::Result<CurlApi> BindCurl() {
  return CurlApi{
      &::curl_global_init,   &::curl_version_info, &::curl_easy_init,    &::curl_easy_reset,  &::curl_easy_cleanup,
      &::curl_easy_setopt,   &::curl_easy_perform, &::curl_easy_getinfo, &::curl_easy_strerror,
      &::curl_share_init,    &::curl_share_setopt, &::curl_share_cleanup, &::curl_slist_append,
      &::curl_slist_free_all,
  };
}

}  // namespace net::http::detail
