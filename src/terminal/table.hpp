// Column-aligned text tables: rows are buffered by Add and written by Print under one header line.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/paging/held_items.hpp"

namespace terminal {

class Table {
 public:
  virtual ~Table() = default;
  /// Buffers one logical row; a cell with "\n" spans several lines. Nothing is written.
  virtual void Add(const std::vector<std::string>& cells) = 0;
  /// Writes the header line (first call only) and the buffered rows, then empties the buffer.
  virtual void Print() = 0;
};

class PrintableTable : public Table {
 public:
  PrintableTable(std::ostream& writer, std::vector<std::string> headers);

  void Add(const std::vector<std::string>& cells) override;
  void Print() override;

 private:
  void calculateMaxSize(const std::vector<std::string>& row);
  void printHeader();
  void appendRow(std::string& out, const std::vector<std::string>& row) const;
  void write(const std::string& text);
  std::string cellValue(size_t col, const std::string& value) const;

  std::ostream* writer_;
  std::vector<std::string> headers_;
  bool headerPrinted_ = false;
  std::vector<int> maxSizes_;
  paging::HeldList<std::vector<std::string>> rows_;  // past the bound of held records, none
};

/// An empty table over the stream; the headers fix the number of columns.
std::unique_ptr<PrintableTable> NewTable(std::ostream& writer, std::vector<std::string> headers);

}  // namespace terminal
