// Hex text of byte strings.
#include "app/platform/HexText.h"

// The high nibble is written first, so 0x7D gives "7D". The reserve of three per byte covers the
// separators.
std::string HexBytes(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(count * 3);
  for (size_t i = 0; i < count; ++i) {
    if (i) text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}
