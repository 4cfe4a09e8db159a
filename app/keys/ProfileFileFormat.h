// The profile and macro files: writing them from the database and reading them, checked
// completely, into an ImportBatch that the database stores in one transaction.
//
// Both files are UTF-8 XML documents beginning with the declaration of version 1.0 and
// encoding UTF-8 and CR LF, one element per line, attributes in a fixed order, integers in
// decimal. Imported files are untrusted: a file that does not parse, has another root, holds
// more than kMaxFileItems key items or macros, or a key code or remapped key outside one byte
// is refused whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/persistence/ImportBatch.h"

class DeviceDatabase;

namespace ProfileFileFormat {

// Files above this size are not read.
constexpr size_t kMaxFileBytes = 16u << 20;
// Key items, and macros, a file may hold: each stored key scans an unindexed table.
constexpr int kMaxFileItems = 1024;

enum class ReadResult { Ok, Unreadable, Invalid };

// The profile file of `profile`'s layer-0 assignments, the profile named `name`, and one
// macro entry per macro assignment in the same order. Encoded, ready to be written.
std::string BuildProfileFile(DeviceDatabase& db, int profile, const std::wstring& name);
// The macro file of `macroId`.
std::string BuildMacroFile(DeviceDatabase& db, int macroId);

// Writes the bytes through a temporary file beside `path`; false when that failed.
bool WriteFile(const std::string& path, std::string_view bytes);
// Reads a file to import: Unreadable when it cannot be read or is larger than kMaxFileBytes.
ReadResult ReadFile(const std::string& path, std::string& bytes);

// The name an imported profile or macro gets: the file's name without its folder, cut before
// its first "." (empty when it has none), decoded as UTF-8 with U+FFFD for invalid bytes.
std::wstring NameFromPath(const std::string& path);

// Reads a profile file into `batch`: the macros not already stored (a macro of the same name
// and id in `existing` is reused), and the profile named `name` with its key items, whose
// macro ids point at the new macros. Invalid when the file must be refused.
ReadResult ParseProfileFile(std::string_view bytes, const std::vector<MacroData>& existing,
                            const std::wstring& name, ImportBatch& batch);
// Reads a macro file's first macro into `batch`, named `name`.
ReadResult ParseMacroFile(std::string_view bytes, const std::wstring& name, ImportBatch& batch);

}  // namespace ProfileFileFormat
