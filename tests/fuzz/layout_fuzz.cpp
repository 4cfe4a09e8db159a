// Feeds raw bytes to the keyboard layout loader through a real file path, then reads back
// every table it fills, so malformed layouts exercise the grid and key table bounds.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "app/device/KeyboardDef.h"
#include "app/device/ProductConfig.h"

namespace {

class NullLayoutHost : public ILayoutHost {
 public:
  void ShowPageTabs(uint8_t) override {}
  void ShowUpgradeButton(bool) override {}
  void SetLightSliderMaxima(int, int) override {}
  void ClearKeyItems(KeyboardView) override {}
  void SetKeyboardPicture(KeyboardView, const LayoutRect&, const std::wstring&, int, int) override {}
  void AddKeyItem(KeyboardView, const KeyItem& item) override {
    m_sum += static_cast<unsigned>(item.code) + static_cast<unsigned>(item.rect.right);
  }
  unsigned m_sum = 0;
};

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("layout-fuzz-input", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  static ProductConfig config;
  NullLayoutHost host;
  KeyboardDef def(host, config, L"");
  def.LoadLayout(L"/proc/self/fd/" + std::to_wstring(fd));
  // Whatever the file held, the grid stays inside its bounds and holds one-byte codes.
  Check(def.GridRowCount() >= 0 && def.GridRowCount() <= KeyboardDef::kGridRows);
  Check(def.GridColCount() >= 0 && def.GridColCount() <= KeyboardDef::kGridCols);
  for (int r = 0; r < KeyboardDef::kGridRows; ++r)
    for (int c = 0; c < KeyboardDef::kGridCols; ++c) (void)def.GridCell(r, c);
  for (const auto& [code, index] : def.KeyPositions()) Check(code >= 0 && code < 0xFF && index >= 0);
  return 0;
}
