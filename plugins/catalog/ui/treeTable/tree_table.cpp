// The tree-table printer.
#include "plugins/catalog/ui/treeTable/tree_table.hpp"

namespace catalog::treeTable {

TreeTable New(std::ostream& w, std::vector<std::string> headers) {
  TreeTable table;
  table.t = terminal::NewTable(w, std::move(headers));
  return table;
}

void TreeTable::Add(Node node) { nodes.push_back(std::move(node)); }

// For marks {"|", "|"} the loop gives "|  " and then "|__", so "|  |__".
std::string prefixOf(const std::vector<std::string>& marks) {
  std::string out;
  for (size_t i = 0; i < marks.size(); ++i) {
    out += marks[i];
    out += i + 1 == marks.size() ? "__" : "  ";
  }
  return out;
}

void TreeTable::printNode(const Node& node, const std::vector<std::string>& marks, bool last) {
  const std::string prefix = prefixOf(marks);
  // A node without cells still gets a row, made of the prefix alone, as there is no row[0] to
  // extend.
  if (node.Data.empty()) {
    t->Add({prefix});
  } else {
    std::vector<std::string> row = node.Data;
    row[0] = prefix + row[0];
    t->Add(row);
  }
  std::vector<std::string> childMarks = marks;
  childMarks.push_back("|");
  // Under a last child the parent's line stops: marks {"|"} become {" ", "|"}, so its children
  // start with "   |__". Top-level nodes have no marks and are skipped, as size() - 2 would wrap
  // around.
  if (last && !marks.empty()) childMarks[childMarks.size() - 2] = " ";
  for (size_t i = 0; i < node.Children.size(); ++i) {
    printNode(node.Children[i], childMarks, i + 1 == node.Children.size());
  }
}

void TreeTable::Print() {
  for (size_t i = 0; i < nodes.size(); ++i) printNode(nodes[i], {}, i + 1 == nodes.size());
  t->Print();
}

}  // namespace catalog::treeTable
