// Hex text of byte strings, for traffic logs and test messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// "07 FD 00": upper-case hex bytes separated by blanks; empty for no bytes.
std::string HexBytes(const uint8_t* bytes, size_t count);
