// The schema of the per-model database file: its tables, columns and indexes. Files written
// by earlier runs must keep working, so names, column order and types never change.
#pragma once

#include <span>

// The statements, in the order they are executed. Each is idempotent ("IF NOT EXISTS"),
// so running them on an existing file adds only what is missing.
std::span<const char* const> DatabaseSchema();
