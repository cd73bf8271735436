// The page guard's bound and its errors.
#include "common/paging/page_guard.hpp"

#include <atomic>

#include "common/text/template.hpp"

namespace paging {
namespace {
std::atomic<std::int64_t> maxPages{kMaxPages};
}  // namespace

std::int64_t MaxPages() { return maxPages.load(); }
void SetMaxPages(std::int64_t pages) { maxPages.store(pages < 1 ? kMaxPages : pages); }

std::string Fill(std::string_view id, const text::Value& values) {
  auto tmpl = text::Template::Parse("paging", id);
  // Text that fails to parse or execute comes back as the raw id, so a stop still has a message to
  // report.
  if (!tmpl) return std::string(id);
  auto out = tmpl->Execute(values);
  return out ? std::move(*out) : std::string(id);
}

PageGuard::PageGuard(Translate translate, std::int64_t limit)
    : translate_(translate ? std::move(translate) : Translate(Fill)), maxPages_(limit) {}

errs::Result<> PageGuard::Admit(std::string_view key) {
  // The key is checked before the count, so a repeat at the limit is reported as a repeat, and a
  // repeat uses up no page.
  if (!seen_.emplace(key).second) {
    return errs::Fail(translate_(kRepeatedPageText, text::Map{{"Page", std::string(key)}}));
  }
  return count();
}

errs::Result<> PageGuard::Admit() { return count(); }

errs::Result<> PageGuard::count() {
  // Tested before the increment: with a limit of 3, the fourth call fails and pages_ stays 3.
  if (pages_ >= maxPages_) return errs::Fail(translate_(kPageLimitText, text::Map{{"Pages", maxPages_}}));
  ++pages_;
  return {};
}

}  // namespace paging
