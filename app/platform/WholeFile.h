// Whole-file reads and crash-safe whole-file writes.
//
// Linux realization: plain POSIX file descriptors. A replacement is written to a temporary
// file in the target's folder, synced, and renamed over the target, so that readers see
// either the old or the new file and a failed write leaves the old one in place.
#pragma once

#include <string>
#include <string_view>

// Reads the whole file. False, with the system's error text in `error`, when it cannot be
// opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error = nullptr);

// Creates or replaces the file with `bytes`. An existing file keeps its permissions.
// False, with the system's error text in `error` and the old file untouched, on failure.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);
