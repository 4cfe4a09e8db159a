// A fixture for control tests on the headless backend: a dialog that records every
// notification it receives, the queue pumped the way the modal loop pumps it (pre-translation
// included), raw pointer, key and text input, and a temporary program folder whose skin
// folder a test fills with its own small pictures.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/PortRecorder.h"
#include "tests/support/TempDir.h"
#include "vexui/core/MDialog.h"
#include "vexui/core/Manager.h"
#include "vexui/port/Clock.h"
#include "vexui/port/Input.h"
#include "vexui/port/Surface.h"

struct ControlNote {
  VexUI::UINT id, code;
  VexUI::WPARAM wParam = 0;
  VexUI::LPARAM lParam = 0;
};

class RecordingDialog : public VexUI::MDialog {
 public:
  VexUI::LRESULT OnMessage(VexUI::UINT id, VexUI::UINT code, VexUI::WPARAM wParam,
                           VexUI::LPARAM lParam) override {
    notes.push_back({id, code, wParam, lParam});
    if (onNote) onNote(id, code);
    return 0;
  }
  // The codes reported by one control, in order.
  std::vector<VexUI::UINT> Codes(VexUI::UINT id) const {
    std::vector<VexUI::UINT> out;
    for (const ControlNote& n : notes)
      if (n.id == id) out.push_back(n.code);
    return out;
  }
  std::vector<ControlNote> notes;
  // Called for every notification after it is recorded.
  std::function<void(VexUI::UINT, VexUI::UINT)> onNote;
};

class ControlDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PortRecorder::UseHeadless();
    VexUI::Port::Clock::Advance(10000);
    mkdir(m_temp.Sub("skins").c_str(), 0755);
    mkdir(m_temp.Sub("skins/theme1").c_str(), 0755);
    VexUI::Manager::SetProgramFolder(m_temp.WPath());
  }
  void TearDown() override {
    m_dlg.reset();
    Pump();
    VexUI::Manager::SetProgramFolder(L"");
  }
  // Saves a picture into the skin folder under `name`.
  void SaveSkin(const VexUI::Port::Surface& picture, const std::string& name) {
    ASSERT_TRUE(picture.SavePng(m_temp.Sub("skins/theme1/" + name)));
  }
  void Open(const VexUI::CRect& rect, bool layered = false) {
    m_dlg = std::make_unique<RecordingDialog>();
    m_dlg->Create(nullptr, L"dialog", VexUI::WS_POPUP, 0, rect);
    ASSERT_TRUE(m_dlg->GetSafeHwnd());
    if (layered) m_dlg->SetLayeredWindow(1);
    m_dlg->ShowWindow(VexUI::SW_SHOW);
    Pump();
  }
  VexUI::HWND Hwnd() { return m_dlg->GetSafeHwnd(); }
  VexUI::PaintManager& Pm() { return m_dlg->GetPaintManager(); }
  void Pump() {
    VexUI::MSG msg;
    while (VexUI::Port::PeekMessage(msg, nullptr, 0, 0, VexUI::PM_REMOVE)) {
      if (msg.message == VexUI::WM_QUIT) break;
      if (m_dlg && VexUI::Port::IsWindow(m_dlg->GetSafeHwnd()) && m_dlg->PreTranslateMessage(&msg)) continue;
      VexUI::Port::TranslateMessage(msg);
      VexUI::Port::DispatchMessage(msg);
    }
  }
  void Press(int x, int y, bool down) {
    VexUI::Port::Input::MouseButton(Hwnd(), VexUI::Port::Input::Button::Left, down, x, y);
    Pump();
  }
  void Click(int x, int y) {
    VexUI::Port::Input::MouseMove(Hwnd(), x, y);
    Pump();
    Press(x, y, true);
    Press(x, y, false);
  }
  void Type(const std::string& utf8) {
    VexUI::Port::Input::Text(Hwnd(), utf8);
    Pump();
  }
  void Tap(VexUI::UINT vk) {
    VexUI::Port::Input::Key(Hwnd(), vk, true);
    VexUI::Port::Input::Key(Hwnd(), vk, false);
    Pump();
  }
  // `vk` while `modifier` is held.
  void Chord(VexUI::UINT modifier, VexUI::UINT vk) {
    VexUI::Port::Input::Key(Hwnd(), modifier, true);
    Tap(vk);
    VexUI::Port::Input::Key(Hwnd(), modifier, false);
    Pump();
  }
  // One paint pass of the whole window into a surface of its size.
  VexUI::Port::Surface Composed() {
    VexUI::CRect client = Pm().GetClientRect();
    VexUI::Port::Surface all(client.Width(), client.Height());
    Pm().Compose(all, client);
    return all;
  }
  // The same, cut to `rect`.
  VexUI::Port::Surface Composed(const VexUI::CRect& rect) {
    VexUI::Port::Surface all = Composed();
    VexUI::Port::Surface out(rect.Width(), rect.Height());
    out.CopyFrom(all, rect.left, rect.top, 0, 0, rect.Width(), rect.Height());
    return out;
  }

  TempDir m_temp;
  std::unique_ptr<RecordingDialog> m_dlg;
};
