// A list member that remembers whether the reply held it: one that was never read
// and holds nothing is written as null; one read from JSON (even []) or holding items as an array.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

namespace jsonrec {

template <class T>
struct List : std::vector<T> {
  using std::vector<T>::vector;
  List() = default;
  List(std::vector<T> items) : std::vector<T>(std::move(items)), Sent(true) {}
  List& operator=(std::vector<T> items) {
    std::vector<T>::operator=(std::move(items));
    Sent = true;
    return *this;
  }

  List& operator=(std::initializer_list<T> items) {
    std::vector<T>::operator=(items);
    Sent = true;
    return *this;
  }

  /// The list stood in the decoded JSON (as an array), or was set as a whole.
  bool Sent = false;
};

}  // namespace jsonrec
