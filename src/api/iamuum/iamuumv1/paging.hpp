// The paging handler of the access-group service. Pulls in the JSON codec: include in .cpp files.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "api/clients/api_client.hpp"
#include "common/jsonrec/codec.hpp"

namespace iamuumv1 {

/// Reads a page of type P (response::Groups or response::GroupMembers): its items and the path of
/// the next page.
template <class P>
class PaginatedResourcesHandler : public clients::PaginatedResourcesHandler<typename P::Item> {
 public:
  using Item = typename P::Item;

  errs::Result<clients::Page<Item>> Resources(std::string_view body, std::string_view) const override {
    P page;
    if (auto decoded = jsonrec::Unmarshal(body, page); !decoded) return errs::Fail(decoded.error());
    auto next = page.NextPath();
    if (!next) return errs::Fail(next.error());
    return clients::Page<Item>{page.Resources(), std::move(*next)};
  }
};

/// A handler for pages of the sample's type.
template <class P>
std::shared_ptr<PaginatedResourcesHandler<P>> NewPaginatedResourcesHandler(const P&) {
  return std::make_shared<PaginatedResourcesHandler<P>>();
}

}  // namespace iamuumv1
