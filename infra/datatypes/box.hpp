// Optional members that may hold a type still incomplete where the record is declared: Box<T> for
// one record, List<T> for a list. Both are values (copies are deep) and may be empty (absent).
#pragma once

#include <utility>
#include <vector>

namespace datatypes {

namespace detail {
/// An owning pointer whose copy and delete are fixed when a value is first put in, so a record
/// holding it can be copied and destroyed where the value's type is only declared. It is untyped:
/// its copy, move and delete are compiled once (box.cpp), not once for each record and list type.
class Holder {
 public:
  using Clone = void* (*)(const void*);
  using Drop = void (*)(void*);

  Holder() = default;
  Holder(const Holder& other);
  Holder(Holder&& other) noexcept;
  Holder& operator=(const Holder& other);
  Holder& operator=(Holder&& other) noexcept;
  ~Holder();

  /// Puts a value in (T must be complete here). The new value is made before the old one goes, so
  /// it may be made from the old one.
  template <class T, class... Args>
  T& emplace(Args&&... args) {
    T* fresh = new T(std::forward<Args>(args)...);
    take(
        fresh, [](const void* p) -> void* { return new T(*static_cast<const T*>(p)); },
        [](void* p) { delete static_cast<T*>(p); });
    return *fresh;
  }
  void reset() noexcept;
  void* get() const { return ptr_; }

 private:
  void take(void* fresh, Clone clone, Drop drop) noexcept;

  void* ptr_ = nullptr;
  Clone clone_ = nullptr;
  Drop drop_ = nullptr;
};

/// The accessors of an optional value of type V that a Holder keeps.
template <class V>
class Held {
 public:
  bool has_value() const { return holder_.get() != nullptr; }
  explicit operator bool() const { return has_value(); }
  V& operator*() { return *get(); }
  const V& operator*() const { return *get(); }
  V* operator->() { return get(); }
  const V* operator->() const { return get(); }
  V* get() { return static_cast<V*>(holder_.get()); }
  const V* get() const { return static_cast<const V*>(holder_.get()); }
  void reset() { holder_.reset(); }

 protected:
  Holder holder_;
};
}  // namespace detail

/// An optional record member: absent, or one record of type T.
template <class T>
class Box : public detail::Held<T> {
 public:
  using value_type = T;

  Box() = default;
  Box(const T& value) { this->holder_.template emplace<T>(value); }
  Box(T&& value) { this->holder_.template emplace<T>(std::move(value)); }

  template <class... Args>
  T& emplace(Args&&... args) {
    return this->holder_.template emplace<T>(std::forward<Args>(args)...);
  }
};

/// An optional list member: absent, or a list (possibly without items) of T.
template <class T>
class List : public detail::Held<std::vector<T>> {
 public:
  using value_type = T;
  using vector_type = std::vector<T>;

  List() = default;
  List(const vector_type& items) { this->holder_.template emplace<vector_type>(items); }
  List(vector_type&& items) { this->holder_.template emplace<vector_type>(std::move(items)); }

  /// Makes the list present (and empty) and returns it.
  vector_type& emplace() { return this->holder_.template emplace<vector_type>(); }
};

}  // namespace datatypes
