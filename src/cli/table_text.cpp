/*
 * Renders analysis tables as text in two forms. csvText builds every table in UTF-8, quoting each
 * cell through csvField, and converts the whole text to cp932 once at the end. alignedText
 * measures every column by display width before writing any line, so that cells holding wide
 * characters still line up.
 */
#include "cli/table_text.h"

#include <algorithm>

#include "cli/text_width.h"
#include "data/text.h"
#include "data/text_export.h"

namespace pelnor::cli {

std::string csvText(const std::vector<AnalysisTable>& tables) {
  std::string out;
  const auto line = [&out](const std::vector<std::string>& cells) {
    // Commas go only between fields, never after the last.
    for (std::size_t c = 0; c < cells.size(); ++c) out += (c > 0 ? "," : "") + csvField(cells[c]);
    out += "\r\n";
  };
  for (const AnalysisTable& t : tables) {
    // A blank line precedes every table but the first.
    if (!out.empty()) out += "\r\n";
    line({t.title});
    line(t.headings);
    for (const std::vector<std::string>& row : t.rows) line(row);
  }
  return utf8ToCp932(out);
}

std::string alignedText(const std::vector<AnalysisTable>& tables) {
  std::string out;
  for (const AnalysisTable& t : tables) {
    std::vector<std::size_t> widths(t.headings.size());
    for (std::size_t c = 0; c < widths.size(); ++c) widths[c] = displayWidth(t.headings[c]);
    for (const std::vector<std::string>& row : t.rows)
      for (std::size_t c = 0; c < widths.size(); ++c) widths[c] = std::max(widths[c], displayWidth(row[c]));
    out += "\n" + t.title + "\n";
    const auto line = [&](const std::vector<std::string>& cells) {
      const std::size_t start = out.size();
      for (std::size_t c = 0; c < cells.size(); ++c) {
        // Never negative, since widths[c] is the largest width in this column.
        const std::size_t pad = widths[c] - displayWidth(cells[c]);
        if (c > 0) out += "  ";
        if (t.numeric[c]) out.append(pad, ' ');
        out += cells[c];
        if (!t.numeric[c]) out.append(pad, ' ');
      }
      while (out.size() > start && out.back() == ' ') out.pop_back();
      out += '\n';
    };
    line(t.headings);
    for (const std::vector<std::string>& row : t.rows) line(row);
  }
  return out;
}

}  // namespace pelnor::cli
