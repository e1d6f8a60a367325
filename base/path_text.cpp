#include "base/path_text.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "base/text_match.h"

namespace tarvex {

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder + "\\" + name;
}

namespace {

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

std::string RelativeFolder(const std::string& from, const std::string& to) {
  const std::vector<std::string> a = Components(from), b = Components(to);
  std::size_t common = 0;
  // Paths are UTF-8: only ASCII letters fold here. Folding other bytes by
  // a code page would take different letters for one ("Њ" and "К" differ
  // in a byte that Windows-1252 folds), and a folder thought common that
  // is not would give a wrong path; a letter case that differs only costs
  // a longer relative path.
  while (common < a.size() && common < b.size() && AsciiLowerText(a[common]) == AsciiLowerText(b[common])) ++common;
  if (common == 0) return {};  // another drive, or no root in common
  std::string relative;
  for (std::size_t i = common; i < a.size(); ++i) relative += "..\\";
  for (std::size_t i = common; i < b.size(); ++i) relative += b[i] + "\\";
  return relative.empty() ? ".\\" : relative;
}

bool IsFileNameCharacter(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return c >= 0x20 && c != 0x7F && std::string_view("\\/:*?\"<>|").find(ch) == std::string_view::npos;
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;  // also "." and ".."
  if (!std::all_of(name.begin(), name.end(), IsFileNameCharacter)) return false;
  // Windows opens devices for these names, whatever the extension.
  std::string stem = name.substr(0, name.find('.'));
  for (char& ch : stem) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
  for (const char* device : kDevices)
    if (stem == device) return false;
  if (stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
      stem[3] >= '0' && stem[3] <= '9')
    return false;
  return true;
}

std::string BaseName(const std::string& path) {
  const auto cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace tarvex
