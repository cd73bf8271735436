// The counts of received bytes and held records, for the process.
#include "common/paging/held_items.hpp"

#include <atomic>

namespace paging {
namespace {
std::atomic<bool> bounded{false};
std::atomic<std::uint64_t> received{0};
std::atomic<std::uint64_t> held{0};
// A charge passed the bound: what was refused is gone, so the run stays over however many bytes arrive later.
std::atomic<bool> passed{false};

bool over(std::uint64_t heldBytes) {
  return bounded.load(std::memory_order_relaxed) &&
         heldBytes > kHeldPerReceivedByte * received.load(std::memory_order_relaxed) + kHeldBaseBytes;
}
}  // namespace

errs::Error TooManyItems() { return errs::Make<TooManyItemsError>(); }

void BoundHeld(bool on) { bounded.store(on); }

void Received(std::uint64_t bytes) { received.fetch_add(bytes, std::memory_order_relaxed); }

bool Hold(std::uint64_t bytes) {
  if (!bounded.load(std::memory_order_relaxed)) return true;
  if (!over(held.fetch_add(bytes, std::memory_order_relaxed) + bytes) && !passed.load(std::memory_order_relaxed)) {
    return true;
  }
  passed.store(true, std::memory_order_relaxed);
  return false;
}

bool HeldOver() {
  return bounded.load(std::memory_order_relaxed) &&
         (passed.load(std::memory_order_relaxed) || over(held.load(std::memory_order_relaxed)));
}

errs::Result<> HeldText::Append(std::string_view more) {
  if (over() || !HoldMore(text_, more.size())) {
    drop();
    return errs::Fail(TooManyItems());
  }
  text_.append(more);
  return {};
}

bool HeldText::Kept() {
  if (!over()) return true;
  drop();
  return false;
}

void HeldText::Drop() { drop(); }

void HeldText::drop() {
  dropped_ = true;
  std::string().swap(text_);
}

HeldCounts Held() { return {received.load(), held.load()}; }

void SetHeld(HeldCounts counts) {
  received.store(counts.received);
  held.store(counts.held);
  passed.store(false);
}

}  // namespace paging
