// What poppler's pdfinfo and pdftotext read from a PDF: its page count and each page's text.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace pelnor::test {

// What a command prints on standard output.
inline std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// -1 when pdfinfo cannot read it.
inline int pdfPages(const std::filesystem::path& pdf) {
  const std::string info = commandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

inline std::vector<std::string> pdfPageTexts(const std::filesystem::path& pdf) {
  const std::string text = commandOutput("pdftotext '" + pdf.string() + "' - 2>/dev/null");
  std::vector<std::string> pages;
  for (std::size_t start = 0, end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
    pages.push_back(text.substr(start, end - start));
  return pages;
}

}  // namespace pelnor::test
