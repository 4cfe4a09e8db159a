// A copy of the built program folder (the program, the toolkit library and the product
// data) in a temporary folder, with temporary XDG folders for the user's files, so that an
// end-to-end test runs the real program without touching anything of the machine's.
#pragma once

#include <map>
#include <string>

#include "tests/support/TempDir.h"

class ProgramFolderCopy {
 public:
  // Copies the program folder; `config` replaces config.xml (empty: keep the shipped one;
  // "-": no config.xml at all).
  explicit ProgramFolderCopy(const std::string& config = "");

  const std::string& Folder() const { return m_folder; }
  std::string Program() const { return m_folder + "/keymora"; }
  std::string Runtime() const { return m_root.Sub("runtime"); }
  std::string DataHome() const { return m_root.Sub("data"); }
  std::string ConfigHome() const { return m_root.Sub("config"); }
  std::string Sub(const std::string& name) const { return m_root.Sub(name); }

  // The environment for the program: the XDG folders above, an English locale and the
  // simulated devices (KEYMORA_SIMULATE=201);
  // `extra` entries override (an empty value removes the variable).
  std::map<std::string, std::string> Env(const std::map<std::string, std::string>& extra = {}) const;

 private:
  TempDir m_root;
  std::string m_folder;
};
