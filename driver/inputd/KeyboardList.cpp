// The list of filtered keyboards.
#include "driver/inputd/KeyboardList.h"

#include <cctype>
#include <sstream>

namespace Inputd {
namespace {

// Exactly four hexadecimal digits.
bool ParseId(const std::string& text, uint16_t& id) {
  if (text.size() != 4) return false;
  unsigned value = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // Each digit shifts the value left by four bits, so "04d9" gives 0x04D9; four digits never
    // exceed 0xFFFF, so the cast below loses nothing.
    value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
  }
  id = static_cast<uint16_t>(value);
  return true;
}

std::string Trim(const std::string& s) {
  const size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  // Only spaces, tabs and carriage returns are trimmed, so lines with Windows line endings parse
  // too.
  return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

}  // namespace

KeyboardIds ParseKeyboardList(const std::string& text, std::vector<int>* bad) {
  KeyboardIds ids;
  std::istringstream in(text);
  std::string line;
  // The counter advances for every line, blank and comment lines included, so `bad` holds the
  // file's own 1-based line numbers.
  for (int number = 1; std::getline(in, line); ++number) {
    // Everything from '#' on is cut before trimming, so a comment-only line ends up empty and is
    // skipped.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    uint16_t vendor, product;
    // "046d:c52b" adds vendor 0x046D with product 0xC52B; "046d:c52" or a line without a colon
    // fails and only its number is reported.
    if (colon != std::string::npos && ParseId(line.substr(0, colon), vendor) &&
        ParseId(line.substr(colon + 1), product))
      ids.insert({vendor, product});
    else if (bad)
      bad->push_back(number);
  }
  return ids;
}

}  // namespace Inputd
