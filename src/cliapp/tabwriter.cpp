// Column alignment: lines split into cells, column blocks sized recursively from the left.
#include "cliapp/tabwriter.hpp"

#include <vector>

#include "common/text/strconv.hpp"

namespace cliapp {
namespace {

struct Cell {
  std::string text;
  int width = 0;
};
using Line = std::vector<Cell>;

class Aligner {
 public:
  Aligner(std::vector<Line> lines, int minWidth, int padding, char padChar)
      : lines_(std::move(lines)), minWidth_(minWidth), padding_(padding), padChar_(padChar) {}

  std::string Run() {
    format(0, lines_.size());
    return std::move(out_);
  }

 private:
  // Lays out lines [line0, line1) given the widths of the columns left of `widths_.size()`.
  void format(size_t line0, size_t line1) {
    const size_t column = widths_.size();
    for (size_t i = line0; i < line1; ++i) {
      if (column + 1 >= lines_[i].size()) continue;
      // A block of lines with a cell in this column begins here.
      writeLines(line0, i);
      line0 = i;
      int width = minWidth_;
      for (; i < line1; ++i) {
        if (column + 1 >= lines_[i].size()) break;
        const int w = lines_[i][column].width + padding_;
        if (w > width) width = w;
      }
      widths_.push_back(width);
      format(line0, i);
      widths_.pop_back();
      line0 = i;
      if (i == line1) break;
    }
    writeLines(line0, line1);
  }

  void writeLines(size_t line0, size_t line1) {
    for (size_t i = line0; i < line1; ++i) {
      const Line& line = lines_[i];
      for (size_t j = 0; j < line.size(); ++j) {
        out_ += line[j].text;
        if (j < widths_.size()) out_.append(static_cast<size_t>(widths_[j] - line[j].width), padChar_);
      }
      if (i + 1 < lines_.size()) out_ += '\n';
    }
  }

  std::vector<Line> lines_;
  int minWidth_;
  int padding_;
  char padChar_;
  std::vector<int> widths_;
  std::string out_;
};

}  // namespace

std::string AlignColumns(std::string_view text, int minWidth, int padding, char padChar) {
  std::vector<Line> lines(1);
  std::string cell;
  auto endCell = [&] {
    lines.back().push_back(Cell{cell, static_cast<int>(text::RuneCount(cell))});
    cell.clear();
  };
  for (char c : text) {
    if (c == '\t') {
      endCell();
    } else if (c == '\n') {
      endCell();
      lines.emplace_back();
    } else {
      cell += c;
    }
  }
  if (!cell.empty()) endCell();
  return Aligner(std::move(lines), minWidth, padding, padChar).Run();
}

}  // namespace cliapp
