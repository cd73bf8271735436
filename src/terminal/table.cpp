// Table layout: cells kept as Printable shows them, widths measured without the client's colours, every
// cell followed by three blanks. The rows are a held list (paging::HeldList): past the bound of held
// records a table keeps and prints none, and the run fails.
#include "terminal/table.hpp"

#include <algorithm>

#include "common/paging/held_items.hpp"
#include "common/text/strings.hpp"
#include "terminal/color.hpp"
#include "terminal/console.hpp"
#include "terminal/stream.hpp"

namespace terminal {

namespace {

int measure(const std::string& cell) {
  // Only an escape byte starts a colour sequence: most cells have none to take out.
  return cell.find('\x1b') == std::string::npos ? DisplayWidth(cell) : DisplayWidth(Decolorize(cell));
}

// Cells are kept as they show (Printable): measured, coloured and padded with no control character or
// escape sequence of their own but the client's colours.
std::vector<std::string> printable(const std::vector<std::string>& cells) {
  std::vector<std::string> shown;
  shown.reserve(cells.size());
  for (const auto& cell : cells) shown.push_back(Printable(cell));
  return shown;
}

}  // namespace

PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer_(&writer), headers_(printable(headers)), maxSizes_(headers_.size(), 0) {}

std::unique_ptr<PrintableTable> NewTable(std::ostream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

void PrintableTable::Add(const std::vector<std::string>& cells) {
  // The common row: no cell spans lines, so the row is the cells as they are.
  if (!cells.empty() && std::none_of(cells.begin(), cells.end(), [](const std::string& cell) {
        return cell.find('\n') != std::string::npos;
      })) {
    (void)rows_.Add(printable(cells));  // a refusal fails the run
    return;
  }
  std::vector<std::vector<std::string>> columns;
  size_t height = 0;
  for (const auto& cell : cells) {
    columns.push_back(printable(text::SplitCopy(cell, '\n')));
    height = std::max(height, columns.back().size());
  }
  for (size_t k = 0; k < height; ++k) {
    std::vector<std::string> row;
    row.reserve(columns.size());
    for (const auto& lines : columns) row.push_back(k < lines.size() ? lines[k] : std::string());
    (void)rows_.Add(std::move(row));
  }
}

// Cells beyond the headers are kept and laid out like the last column: they have no width of their own.
void PrintableTable::calculateMaxSize(const std::vector<std::string>& row) {
  for (size_t i = 0; i < row.size() && i < maxSizes_.size(); ++i) maxSizes_[i] = std::max(maxSizes_[i], measure(row[i]));
}

void PrintableTable::Print() {
  if (!rows_.Kept()) return;
  for (const auto& row : rows_) calculateMaxSize(row);
  calculateMaxSize(headers_);
  if (!headerPrinted_) {
    printHeader();
    headerPrinted_ = true;
  }
  // Rows go out in blocks of about 64 KiB: one write per row costs a system call per row.
  std::string block;
  for (const auto& row : rows_) {
    appendRow(block, row);
    if (block.size() >= 64 * 1024) {
      write(block);
      block.clear();
    }
  }
  if (!block.empty()) write(block);
  rows_.clear();
}

std::string PrintableTable::cellValue(size_t col, const std::string& value) const {
  std::string out = value;
  if (col + 1 < headers_.size()) out.append(static_cast<size_t>(std::max(0, maxSizes_[col] - measure(value))), ' ');
  out += "   ";
  return out;
}

void PrintableTable::printHeader() {
  std::string line;
  for (size_t i = 0; i < headers_.size(); ++i) line += cellValue(i, HeaderColor(headers_[i]));
  line += "\n";
  if (!*writer_) writer_->clear();
  *writer_ << line;
}

void PrintableTable::appendRow(std::string& out, const std::vector<std::string>& row) const {
  for (size_t i = 0; i < row.size(); ++i) out += cellValue(i, i == 0 ? TableContentHeaderColor(row[i]) : row[i]);
  out += "\n";
}

void PrintableTable::write(const std::string& text) {
  if (!*writer_) writer_->clear();
  *writer_ << text;
}

}  // namespace terminal
