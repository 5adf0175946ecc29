#pragma once
#include <string_view>

namespace velmora {

// Calls onLine(line, index) for every line of text, where "\r\n", "\n" and "\r" each end one
// line. Text that ends with a break has an empty last line; empty text is one empty line.
template <class F>
void ForEachLine(const std::string_view text, F&& onLine) {
  int index = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    onLine(text.substr(start, i - start), index++);
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  onLine(text.substr(start), index);
}

}  // namespace velmora
