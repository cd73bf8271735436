// A tree printed as an aligned table: the first cell of each row carries the drawn prefix of its depth.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "terminal/table.hpp"

namespace catalog::treeTable {

struct Node {
  std::vector<std::string> Data;  // one cell per column, at most as many as headings
  std::vector<Node> Children;
};

class TreeTable {
 public:
  /// Adds a top-level node.
  void Add(Node node);
  /// One row per node, depth first, then the table (heading line first).
  void Print();

 private:
  friend TreeTable New(std::ostream& w, std::vector<std::string> headers);
  void printNode(const Node& node, const std::vector<std::string>& marks, bool last);

  std::vector<Node> nodes;
  std::shared_ptr<terminal::PrintableTable> t;
};

TreeTable New(std::ostream& w, std::vector<std::string> headers);

/// The prefix of a node with these marks ("|" or " " per ancestor level): each mark, then "__" after
/// the last and two blanks after the others; "" for no marks.
std::string prefixOf(const std::vector<std::string>& marks);

}  // namespace catalog::treeTable
