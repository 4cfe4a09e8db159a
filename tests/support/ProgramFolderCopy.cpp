/*
 * Makes a private copy of the built program folder under a temporary root, together with separate
 * runtime, data and config folders. Env returns variables that point the program at those folders
 * and at a fixed locale.
 */
#include "tests/support/ProgramFolderCopy.h"

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

ProgramFolderCopy::ProgramFolderCopy(const std::string& config) {
  m_folder = m_root.Sub("program");
  const fs::path source = KEYMORA_PROGRAM_DIR;
  fs::create_directories(m_folder);
  for (const char* name : {"keymora", "libvexui.so", "libvexui-sdl.so"})
    fs::copy_file(source / name, fs::path(m_folder) / name);
  for (const char* name : {"layouts", "language", "skins", "font", "driver"}) {
    // Optional folders are copied only when they exist, and copy errors are ignored through ec.
    std::error_code ec;
    if (fs::exists(source / name))
      fs::copy(source / name, fs::path(m_folder) / name, fs::copy_options::recursive, ec);
  }
  // An empty config copies the build's config.xml, "-" leaves no config.xml, and any other text is
  // written as the file.
  if (config.empty()) fs::copy_file(source / "config.xml", fs::path(m_folder) / "config.xml");
  else if (config != "-") WriteFileBytes(m_folder + "/config.xml", config);
  for (const std::string& dir : {Runtime(), DataHome(), ConfigHome()}) fs::create_directories(dir);
  // Limits the runtime folder to its owner, as the XDG base directory rules require for
  // XDG_RUNTIME_DIR.
  chmod(Runtime().c_str(), 0700);
}

std::map<std::string, std::string> ProgramFolderCopy::Env(
    const std::map<std::string, std::string>& extra) const {
  std::map<std::string, std::string> env = {
      {"XDG_RUNTIME_DIR", Runtime()}, {"XDG_DATA_HOME", DataHome()},
      {"XDG_CONFIG_HOME", ConfigHome()}, {"LANG", "en_US.UTF-8"},
      {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""},
      // No key daemon on test machines: the simulated devices stand in.
      {"KEYMORA_SIMULATE", "201"},
  };
  // Entries in extra replace the defaults that have the same name.
  for (const auto& [k, v] : extra) env[k] = v;
  return env;
}
