// The paging handler of the access-group service. Pulls in the JSON codec: include in .cpp files.
#pragma once

#include <memory>

#include "api/clients/paging.hpp"

namespace iamuumv1 {

/// Reads a page of type P (response::Groups or response::GroupMembers): its items and the path of
/// the next page.
template <class P>
using PaginatedResourcesHandler = clients::RecordPaginatedResourcesHandler<P>;

/// A handler for pages of the sample's type.
template <class P>
std::shared_ptr<PaginatedResourcesHandler<P>> NewPaginatedResourcesHandler(const P&) {
  return std::make_shared<PaginatedResourcesHandler<P>>();
}

}  // namespace iamuumv1
