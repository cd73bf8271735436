#include "infra/datatypes/box.hpp"

#include <utility>

namespace datatypes::detail {

Holder::Holder(const Holder& other)
    : ptr_(other.ptr_ != nullptr ? other.clone_(other.ptr_) : nullptr), clone_(other.clone_), drop_(other.drop_) {}

Holder::Holder(Holder&& other) noexcept
    : ptr_(std::exchange(other.ptr_, nullptr)), clone_(other.clone_), drop_(other.drop_) {}

Holder& Holder::operator=(const Holder& other) {
  if (this != &other) {
    Holder copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Holder& Holder::operator=(Holder&& other) noexcept {
  if (this != &other) take(std::exchange(other.ptr_, nullptr), other.clone_, other.drop_);
  return *this;
}

Holder::~Holder() { reset(); }

void Holder::reset() noexcept {
  if (ptr_ != nullptr) drop_(std::exchange(ptr_, nullptr));
}

void Holder::take(void* fresh, Clone clone, Drop drop) noexcept {
  reset();
  ptr_ = fresh;
  clone_ = clone;
  drop_ = drop;
}

}  // namespace datatypes::detail
