// The managers' shared settings and errors.
#include "plugins/dravine/managers/frame.hpp"

#include <atomic>

#include "plugins/dravine/i18n/i18n.hpp"

#ifndef TC_DV_PAGE_LIMIT
#error "TC_DV_PAGE_LIMIT is a build setting"
#endif

namespace managers {
namespace {
// Holds the page limit in one process-wide atomic, started from the TC_DV_PAGE_LIMIT build
// setting, and builds the translated errors that the managers return.
std::atomic<std::int64_t> pageLimit{TC_DV_PAGE_LIMIT};
}  // namespace

std::int64_t PageLimit() { return pageLimit.load(); }
void SetPageLimit(std::int64_t pages) { pageLimit.store(pages); }

errs::Error ManagerError(std::string_view message, const text::Value& values) {
  return errs::New(dravine::i18n::T(message, values));
}

// Reads the limit when the error is built, so a SetPageLimit call made during the read would show
// its new value here.
errs::Error PageLimitError() {
  return ManagerError("The list was not read to its end: it has more than {{.Pages}} pages of {{.PageSize}} records.",
              text::Map{{"Pages", PageLimit()}, {"PageSize", ResultPageSize}});
}

}  // namespace managers
