// SettingsStore: the program's per-user key of small settings, standing for the registry key
// HKEY_CURRENT_USER\SOFTWARE\<device name>.
//
// Linux realization: the file $XDG_CONFIG_HOME/<device name>/settings.conf (default
// ~/.config), one "name=value" line per value, UTF-8. The key exists when the file exists.
// Every write replaces the file atomically (temporary file, fsync, rename), so a crash
// leaves either the old or the new settings. Not thread-safe: the UI thread owns it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class SettingsStore {
 public:
  enum class KeyState { Exists, Missing, Failed };

  explicit SettingsStore(const std::wstring& deviceName);

  // Whether the key can be opened: Missing when the file is absent, Failed when it exists
  // but cannot be read or the configuration folder cannot be determined.
  KeyState Open() const;
  // Creates the key with no values (and its folder). True when the key exists afterwards.
  bool Create() const;

  // The value's text; nothing when the key or the value is missing.
  std::optional<std::wstring> Read(std::wstring_view name) const;
  // Sets the value; never creates the key. False when the key is missing, the name cannot
  // be stored (empty, or holding '=' or a line break) or the file cannot be written.
  bool Write(std::wstring_view name, std::wstring_view value) const;
  // Removes the value; true when it is gone afterwards (also when it never existed).
  bool Remove(std::wstring_view name) const;

  // The settings file, UTF-8; empty when no configuration folder can be determined.
  const std::string& FilePath() const { return m_file; }

 private:
  std::string m_folder;
  std::string m_file;
};

// $XDG_CONFIG_HOME when absolute, else $HOME/.config (the password entry's home without
// HOME). UTF-8.
std::string ConfigHomeFolder();
