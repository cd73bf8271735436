// A list that remembers whether it was ever set, so JSON keeps null and [] apart.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

namespace jsonrec {

/// A std::vector that is null until something sets it. A default-made list (also `{}`) is null and
/// written as JSON null; a list made from values, read from a JSON array (even []) or made by Empty() is
/// set and written as an array. A null list that gains elements is written as an array too.
template <class T>
class List : public std::vector<T> {
 public:
  List() = default;
  List(std::initializer_list<T> items) : std::vector<T>(items), set_(true) {}
  List(std::vector<T> items) : std::vector<T>(std::move(items)), set_(true) {}  // NOLINT: implicit by design

  /// A set list holding nothing (written as []).
  static List Empty() { return List(std::vector<T>{}); }

  /// Null: never set and holding nothing.
  bool IsNull() const { return !set_ && this->empty(); }
  void SetNull() {
    this->clear();
    set_ = false;
  }

  friend bool operator==(const List& a, const List& b) {
    return a.IsNull() == b.IsNull() && static_cast<const std::vector<T>&>(a) == static_cast<const std::vector<T>&>(b);
  }

 private:
  bool set_ = false;
};

}  // namespace jsonrec
