// What the device widgets' tests share: the control fixture with a dialog that keeps each
// notification's wParam and lParam too, and solid fixture strips whose frames tell by one
// pixel which frame a control drew.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ControlDialogTest.h"
#include "vexui/core/MControl.h"

struct FullNote {
  VexUI::UINT id, code;
  long long wParam;  // signed, so that an index of -1 reads as -1
  long long lParam;
  bool operator==(const FullNote& o) const {
    return id == o.id && code == o.code && wParam == o.wParam && lParam == o.lParam;
  }
};
inline std::ostream& operator<<(std::ostream& os, const FullNote& n) {
  return os << "{id " << n.id << ", code " << n.code << ", " << n.wParam << ", " << n.lParam << "}";
}

class FullNoteDialog : public RecordingDialog {
 public:
  VexUI::LRESULT OnMessage(VexUI::UINT id, VexUI::UINT code, VexUI::WPARAM wParam, VexUI::LPARAM lParam) override {
    full.push_back({id, code, static_cast<long long>(static_cast<std::intptr_t>(wParam)),
                    static_cast<long long>(lParam)});
    return RecordingDialog::OnMessage(id, code, wParam, lParam);
  }
  std::vector<FullNote> Of(VexUI::UINT id) const {
    std::vector<FullNote> out;
    for (const FullNote& n : full)
      if (n.id == id) out.push_back(n);
    return out;
  }
  std::vector<FullNote> full;
};

class DeviceDialogTest : public ControlDialogTest {
 protected:
  void OpenFull(const VexUI::CRect& rect, bool layered = false) {
    m_dlg = std::make_unique<FullNoteDialog>();
    m_dlg->Create(nullptr, L"dialog", VexUI::WS_POPUP, 0, rect);
    ASSERT_TRUE(m_dlg->GetSafeHwnd());
    if (layered) m_dlg->SetLayeredWindow(1);
    m_dlg->ShowWindow(VexUI::SW_SHOW);
    Pump();
  }
  FullNoteDialog& Dlg() { return static_cast<FullNoteDialog&>(*m_dlg); }
  // Puts a control into the dialog's list, as the window's factory does.
  template <class T>
  T* Adopt(T* control) {
    control->SetManager(&Pm());
    Pm().GetControls().push_back(control);
    return control;
  }
  // A strip of `colors.size()` solid frames of w x h, saved into the skin folder.
  void SaveStrip(const std::string& name, int w, int h, const std::vector<uint32_t>& colors) {
    VexUI::Port::Surface strip(w * static_cast<int>(colors.size()), h);
    for (size_t i = 0; i < colors.size(); ++i)
      strip.FillRect(VexUI::CRect(static_cast<int>(i) * w, 0, static_cast<int>(i + 1) * w, h), colors[i]);
    SaveSkin(strip, name);
  }
  void MakeSkinFolder(const std::string& sub) { mkdir(m_temp.Sub("skins/theme1/" + sub).c_str(), 0755); }
  // A composed pixel of the window.
  uint32_t PixelAt(int x, int y) {
    VexUI::Port::Surface s = Composed(VexUI::CRect(x, y, x + 1, y + 1));
    return s.GetPixel(0, 0);
  }
};
