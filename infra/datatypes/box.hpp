// Optional members that may hold a type still incomplete where the record is declared: Box<T> for
// one record, List<T> for a list. Both are values (copies are deep) and may be empty (absent).
#pragma once

#include <utility>
#include <vector>

namespace datatypes {

namespace detail {
/// An owning pointer whose copy and delete are fixed when a value is first put in, so a record
/// holding it can be copied and destroyed where T is only declared.
template <class T>
class Holder {
 public:
  Holder() = default;
  Holder(const Holder& other)
      : ptr_(other.ptr_ ? other.clone_(other.ptr_) : nullptr), clone_(other.clone_), drop_(other.drop_) {}
  Holder(Holder&& other) noexcept
      : ptr_(std::exchange(other.ptr_, nullptr)), clone_(other.clone_), drop_(other.drop_) {}
  Holder& operator=(const Holder& other) {
    if (this != &other) {
      Holder copy(other);
      swap(copy);
    }
    return *this;
  }
  Holder& operator=(Holder&& other) noexcept {
    Holder moved(std::move(other));
    swap(moved);
    return *this;
  }
  ~Holder() { reset(); }

  /// Puts a value in (T must be complete here).
  template <class... Args>
  T& emplace(Args&&... args) {
    T* fresh = new T(std::forward<Args>(args)...);
    reset();
    ptr_ = fresh;
    clone_ = [](const T* p) { return new T(*p); };
    drop_ = [](T* p) { delete p; };
    return *ptr_;
  }
  void reset() {
    if (ptr_ != nullptr) drop_(ptr_);
    ptr_ = nullptr;
  }
  T* get() const { return ptr_; }
  void swap(Holder& other) noexcept {
    std::swap(ptr_, other.ptr_);
    std::swap(clone_, other.clone_);
    std::swap(drop_, other.drop_);
  }

 private:
  T* ptr_ = nullptr;
  T* (*clone_)(const T*) = nullptr;
  void (*drop_)(T*) = nullptr;
};
}  // namespace detail

/// An optional record member: absent, or one record of type T.
template <class T>
class Box {
 public:
  using value_type = T;

  Box() = default;
  Box(const T& value) { holder_.emplace(value); }
  Box(T&& value) { holder_.emplace(std::move(value)); }

  bool has_value() const { return holder_.get() != nullptr; }
  explicit operator bool() const { return has_value(); }
  T& operator*() { return *holder_.get(); }
  const T& operator*() const { return *holder_.get(); }
  T* operator->() { return holder_.get(); }
  const T* operator->() const { return holder_.get(); }
  T* get() { return holder_.get(); }
  const T* get() const { return holder_.get(); }

  template <class... Args>
  T& emplace(Args&&... args) {
    return holder_.emplace(std::forward<Args>(args)...);
  }
  void reset() { holder_.reset(); }

 private:
  detail::Holder<T> holder_;
};

/// An optional list member: absent, or a list (possibly without items) of T.
template <class T>
class List {
 public:
  using value_type = T;
  using vector_type = std::vector<T>;

  List() = default;
  List(const vector_type& items) { holder_.emplace(items); }
  List(vector_type&& items) { holder_.emplace(std::move(items)); }

  bool has_value() const { return holder_.get() != nullptr; }
  explicit operator bool() const { return has_value(); }
  vector_type& operator*() { return *holder_.get(); }
  const vector_type& operator*() const { return *holder_.get(); }
  vector_type* operator->() { return holder_.get(); }
  const vector_type* operator->() const { return holder_.get(); }
  vector_type* get() { return holder_.get(); }
  const vector_type* get() const { return holder_.get(); }

  /// Makes the list present (and empty) and returns it.
  vector_type& emplace() { return holder_.emplace(); }
  void reset() { holder_.reset(); }

 private:
  detail::Holder<vector_type> holder_;
};

}  // namespace datatypes
