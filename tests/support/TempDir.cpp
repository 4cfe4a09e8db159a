/*
 * Makes a uniquely named folder under TMPDIR, or under /tmp when TMPDIR is unset or empty, and
 * removes it with its whole contents when the object is destroyed. Helpers read and write whole
 * files in binary mode.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "vexui/port/StringConv.h"

TempDir::TempDir() {
  const char* base = getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/keymora-test-XXXXXX";
  // If mkdtemp fails, m_path stays empty: Sub then gives "/name" and the destructor removes
  // nothing.
  if (mkdtemp(tmpl.data())) m_path = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports a failed removal through `ec` instead of throwing from the
  // destructor.
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

std::wstring TempDir::WPath() const { return VexUI::WideFromUtf8(m_path); }

// A file that cannot be opened reads as an empty string.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // False when the open or the write failed.
  return static_cast<bool>(out);
}
