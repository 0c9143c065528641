#pragma once
// Reading a settings file's entries back in tests.

#include <map>
#include <string>

namespace kivo::test {

// "group/key" -> value of every entry of an INI text.
inline std::map<std::string, std::string> IniEntries(const std::string& text) {
  std::map<std::string, std::string> out;
  std::string group;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[') {
      group = line.substr(1, line.find(']') - 1);
      continue;
    }
    const size_t eq = line.find('=');
    out[group + "/" + line.substr(0, eq)] = eq == std::string::npos ? std::string() : line.substr(eq + 1);
  }
  return out;
}

}  // namespace kivo::test
