// The next-page path of the access-group service's pages.
#include "api/iamuum/iamuumv1/response/response.hpp"

#include "net/url/url.hpp"

namespace iamuumv1::response {

errs::Result<std::string> PaginationFields::NextPath() const {
  if (Next.Href.empty()) return std::string();
  auto parsed = net::url::Parse(Next.Href);
  if (!parsed) return errs::Fail(parsed.error());
  // Only the path and query are kept: the next page goes to the configured base URL.
  parsed->Scheme.clear();
  parsed->Host.clear();
  parsed->Opaque.clear();
  parsed->User.reset();
  return parsed->String();
}

}  // namespace iamuumv1::response
