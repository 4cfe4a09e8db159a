// ctest-label: vexui-controls
// The selection controls on the headless backend: the combo box with its drop-down, the
// renamable list box and the tab control, driven by raw input with the queue pumped.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ControlDialogTest.h"
#include "tests/support/GoldenImage.h"
#include "vexui/controls/CComboBoxList.h"
#include "vexui/controls/CComboBoxWnd.h"
#include "vexui/controls/CEditWindow.h"
#include "vexui/controls/DListBox.h"
#include "vexui/controls/MButton.h"
#include "vexui/controls/MComboBox.h"
#include "vexui/controls/MTabCtrl.h"
#include "vexui/controls/MTabLayout.h"
#include "vexui/core/CScrollVertical.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/VirtualKeys.h"

namespace {

using namespace VexUI;

struct Report {
  UINT id, code;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Report&) const = default;
};

// The recording dialog, keeping the arguments of each report too.
class ArgsDialog : public RecordingDialog {
 public:
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override {
    reports.push_back({id, code, wParam, lParam});
    return RecordingDialog::OnMessage(id, code, wParam, lParam);
  }
  std::vector<Report> From(UINT id) const {
    std::vector<Report> out;
    for (const Report& r : reports)
      if (r.id == id) out.push_back(r);
    return out;
  }
  std::vector<Report> reports;
};

constexpr int kLeft = 100, kTop = 100;

class Lists : public ControlDialogTest {
 protected:
  void OpenDialog() {
    auto dlg = std::make_unique<ArgsDialog>();
    m_args = dlg.get();
    m_dlg = std::move(dlg);
    m_dlg->Create(nullptr, L"dialog", WS_POPUP, 0, CRect(kLeft, kTop, kLeft + 400, kTop + 300));
    ASSERT_TRUE(m_dlg->GetSafeHwnd());
    m_dlg->ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    if (auto* h = Port::HeadlessBackend::Active()) h->SetWorkArea(RECT{0, 0, 1920, 1040});
    ControlDialogTest::TearDown();
  }
  template <class T>
  T* Put(T* control) {
    control->SetManager(&Pm());
    CriticalLock lock(Pm().GetControlsLock());
    Pm().GetControls().push_back(control);
    return control;
  }
  // A strip of `frames` flat frames, frame i in colours[i].
  void SaveStrip(const std::string& name, int w, int h, std::vector<uint32_t> colours) {
    Port::Surface s(w * static_cast<int>(colours.size()), h);
    for (size_t i = 0; i < colours.size(); ++i)
      s.FillRect(CRect(static_cast<int>(i) * w, 0, static_cast<int>(i + 1) * w, h), colours[i]);
    SaveSkin(s, name);
  }
  void Wheel(int notches, int x, int y) {
    Port::Input::MouseWheel(Hwnd(), notches, false, x, y);
    Pump();
  }
  void RightClick(int x, int y) {
    Port::Input::MouseMove(Hwnd(), x, y);
    Port::Input::MouseButton(Hwnd(), Port::Input::Button::Right, true, x, y);
    Port::Input::MouseButton(Hwnd(), Port::Input::Button::Right, false, x, y);
    Pump();
  }
  ArgsDialog* m_args = nullptr;
};

// --- combo box ---

class Combo : public Lists {
 protected:
  void SetUp() override {
    Lists::SetUp();
    SaveStrip("combo.png", 60, 32, {0xFF1C222C, 0xFF242C38, 0xFF10A8FD, 0xFF1A202A});
    OpenDialog();
    m_combo = Put(new MComboBox(m_dlg.get(), 40, CRect(20, 20, 220, 52), 1, 1));
    m_combo->SetImage(L"combo.png", 4);
    m_button = Put(new MButton(m_dlg.get(), 41, CRect(250, 200, 350, 240), L"other", 1, 1));
  }
  void Fill(int n) {
    for (int i = 0; i < n; ++i) m_combo->AddItem(L"Entry " + std::to_wstring(i), 100 + i);
  }
  HWND DropDownHwnd() {
    CComboBoxWnd* wnd = m_combo->GetDropDown();
    return wnd && Port::IsWindow(wnd->GetSafeHwnd()) ? wnd->GetSafeHwnd() : nullptr;
  }
  CRect DropDownRect() {
    RECT r{};
    Port::GetWindowRect(DropDownHwnd(), r);
    return CRect(r);
  }
  void OpenDropDown() {
    Click(100, 36);
    ASSERT_TRUE(DropDownHwnd());
  }
  // Input in the drop-down's own coordinates.
  void InDropDown(int x, int y, bool click) {
    HWND pop = DropDownHwnd();
    Port::Input::MouseMove(pop, x, y);
    Pump();
    if (!click) return;
    Port::Input::MouseButton(pop, Port::Input::Button::Left, true, x, y);
    Pump();
    Port::Input::MouseButton(pop, Port::Input::Button::Left, false, x, y);
    Pump();
  }
  MComboBox* m_combo = nullptr;
  MButton* m_button = nullptr;
};

TEST_F(Combo, DropDownShowsAtMostFiveRowsBelowOrAboveTheBox) {
  // The box is at (120, 120)-(320, 152) on the screen.
  struct Case {
    int entries, rows;
    bool bar;
  } cases[] = {{3, 3, false}, {6, 5, true}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    m_combo->DelAllItems();
    Fill(c.entries);
    OpenDropDown();
    const int height = c.rows * 30 + 12;
    EXPECT_EQ(DropDownRect(), CRect(124, 154, 314, 154 + height));
    EXPECT_TRUE(m_combo->IsDropped());
    CComboBoxList* list = m_combo->GetDropDown()->GetList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetItemCount(), c.entries);
    EXPECT_EQ(list->GetRect(), CRect(3, 6, 187, height - 6));
    EXPECT_EQ(list->GetScrollVertical()->IsVisible() != 0, c.bar);
    EXPECT_EQ(Port::GetWindowText(DropDownHwnd()), L"ComboWnd");
  }
  // Too low for the work area: upwards, as wide as the box, ending at its top.
  Port::HeadlessBackend::Active()->SetWorkArea(RECT{0, 0, 1920, 250});
  m_combo->DelAllItems();
  Fill(3);
  EXPECT_EQ(m_combo->GetDropDownRect(), CRect(120, 18, 320, 120));
  OpenDropDown();
  EXPECT_EQ(DropDownRect(), CRect(120, 18, 320, 120));
}

TEST_F(Combo, AChoiceReportsOnceAndClosesTheDropDown) {
  Fill(3);
  OpenDropDown();
  InDropDown(50, 6 + 30 + 15, true);
  EXPECT_EQ(m_args->From(40), (std::vector<Report>{{40, CN_CLICKED, 1, 0}}));
  EXPECT_EQ(m_combo->GetCurSel(), 1);
  EXPECT_EQ(m_combo->GetTitle(), L"Entry 1");
  EXPECT_EQ(m_combo->GetCurData(), 101);
  EXPECT_FALSE(DropDownHwnd()) << "the popup closed itself";
  EXPECT_FALSE(m_combo->IsDropped());
}

TEST_F(Combo, APressElsewhereClosesWithoutAChoiceAndReachesItsTarget) {
  Fill(6);
  m_combo->SetCurSel(4);
  OpenDropDown();
  InDropDown(50, 6 + 15, false);  // hovering a row is no choice
  Click(300, 220);
  EXPECT_FALSE(DropDownHwnd());
  EXPECT_FALSE(m_combo->IsDropped());
  EXPECT_EQ(m_combo->GetCurSel(), 4);
  EXPECT_TRUE(m_args->From(40).empty());
  EXPECT_EQ(m_dlg->Codes(41), (std::vector<UINT>{CN_PRESSED, CN_CLICKED}));
}

TEST_F(Combo, ChoicesNeedTheListsMarkerAndProgramChoicesReportNothing) {
  Fill(3);
  m_combo->OnMessage(0, CN_CLICKED, 2, 0);
  EXPECT_EQ(m_combo->GetCurSel(), -1) << "no marker: ignored";
  m_combo->OnMessage(0, CN_CLICKED, 2, COMBO_LIST_MARKER);
  EXPECT_EQ(m_combo->GetCurSel(), 2);
  EXPECT_EQ(m_args->From(40), (std::vector<Report>{{40, CN_CLICKED, 2, 0}}));
  m_args->reports.clear();
  EXPECT_EQ(m_combo->SetCurSel(0), 1);
  EXPECT_EQ(m_combo->SelectData(999), 0);
  EXPECT_EQ(m_combo->GetCurSel(), 0);
  EXPECT_EQ(m_combo->SelectData(102), 1);
  EXPECT_EQ(m_combo->GetCurSel(), 2);
  EXPECT_EQ(m_combo->GetTitle(), L"Entry 2");
  EXPECT_TRUE(m_args->From(40).empty());
  EXPECT_EQ(m_combo->InsertItem(5, L"x"), -1);
  EXPECT_EQ(m_combo->InsertItem(-1, L"x"), 3);
  EXPECT_EQ(m_combo->GetItemData(9), 0);
}

TEST_F(Combo, DestroyedWhileOpenTakesItsDropDownWithIt) {
  Fill(3);
  OpenDropDown();
  HWND pop = DropDownHwnd();
  {
    CriticalLock lock(Pm().GetControlsLock());
    auto& list = Pm().GetControls();
    list.erase(std::find(list.begin(), list.end(), m_combo));
  }
  MControl::DeleteControl(m_combo);
  m_combo = nullptr;
  Pump();
  EXPECT_FALSE(Port::IsWindow(pop));
  EXPECT_TRUE(m_args->From(40).empty());
}

TEST_F(Combo, Pictures) {
  Fill(6);
  m_combo->SetCurSel(1);
  Composed();
  EXPECT_TRUE(MatchesGolden(m_combo->GetCacheSurface(), "combo_frames", 8));
  OpenDropDown();
  m_combo->GetDropDown()->GetList()->OnControlLButtonDown(0, CPoint(0, 0));  // no row: nothing selected
  InDropDown(50, 6 + 15, false);
  // Selected row 2 with the hover on row 0.
  CComboBoxList* list = m_combo->GetDropDown()->GetList();
  InDropDown(50, 6 + 75, false);
  list->OnControlLButtonDown(0, CPoint(0, 0));
  InDropDown(50, 6 + 15, false);
  ASSERT_EQ(list->GetSelectedRow(), 2);
  ASSERT_EQ(list->GetHoverRow(), 0);
  Port::Surface frame;
  ASSERT_TRUE(Port::HeadlessBackend::Active()->CopyFrame(DropDownHwnd(), frame));
  EXPECT_TRUE(MatchesGolden(frame, "combo_open_list", 8));
  EXPECT_EQ(m_combo->IsDropped(), 1);
}

}  // namespace
