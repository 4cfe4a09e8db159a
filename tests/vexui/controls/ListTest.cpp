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

// One notification as the dialog received it, with both arguments; the defaulted equality lets
// whole vectors of reports be compared in a single expectation.
struct Report {
  UINT id, code;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Report&) const = default;
};

// The recording dialog, keeping the arguments of each report too.
class ArgsDialog : public RecordingDialog {
 public:
  // Records the report before handing it to the base class, so these reports and the base's
  // per-control codes (read through Codes) come from the same calls.
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override {
    reports.push_back({id, code, wParam, lParam});
    return RecordingDialog::OnMessage(id, code, wParam, lParam);
  }
  // The reports of one control, without the in-place editor's typing reports.
  std::vector<Report> From(UINT id) const {
    // Keeps the order of arrival and drops CN_TEXT_CHANGED, so a rename's keystrokes do not crowd
    // out the press, click and edit-end reports the tests compare.
    std::vector<Report> out;
    for (const Report& r : reports)
      if (r.id == id && r.code != CN_TEXT_CHANGED) out.push_back(r);
    return out;
  }
  std::vector<Report> reports;
};

// The dialog's screen origin: a control at (20, 20) in the dialog appears at (120, 120) on the
// screen, which is how the drop-down and editor rectangles below are derived.
constexpr int kLeft = 100, kTop = 100;

class Lists : public ControlDialogTest {
 protected:
  // The typed pointer is taken before ownership moves into m_dlg, so m_args stays valid exactly as
  // long as m_dlg keeps the dialog; the pump lets showing and first painting finish before any
  // input.
  void OpenDialog() {
    auto dlg = std::make_unique<ArgsDialog>();
    m_args = dlg.get();
    m_dlg = std::move(dlg);
    m_dlg->Create(nullptr, L"dialog", WS_POPUP, 0, CRect(kLeft, kTop, kLeft + 400, kTop + 300));
    ASSERT_TRUE(m_dlg->GetSafeHwnd());
    m_dlg->ShowWindow(SW_SHOW);
    Pump();
  }
  // The combo test shrinks the work area, so it is reset to 1920 x 1040 before the base teardown,
  // letting later tests see the full work area.
  void TearDown() override {
    if (auto* h = Port::HeadlessBackend::Active()) h->SetWorkArea(RECT{0, 0, 1920, 1040});
    ControlDialogTest::TearDown();
  }
  template <class T>
  T* Put(T* control) {
    // The manager is set first, then the control is appended under the controls lock; the pointer
    // is returned unchanged so SetUp can keep it in a member in one expression.
    control->SetManager(&Pm());
    CriticalLock lock(Pm().GetControlsLock());
    Pm().GetControls().push_back(control);
    return control;
  }
  // A strip of `frames` flat frames, frame i in colours[i].
  void SaveStrip(const std::string& name, int w, int h, std::vector<uint32_t> colours) {
    // Frames sit side by side: four 60-wide combo frames make a 240 x 32 image, with frame i
    // filling x from 60*i to 60*(i+1).
    Port::Surface s(w * static_cast<int>(colours.size()), h);
    for (size_t i = 0; i < colours.size(); ++i)
      s.FillRect(CRect(static_cast<int>(i) * w, 0, static_cast<int>(i + 1) * w, h), colours[i]);
    SaveSkin(s, name);
  }
  // A negative notch count scrolls the content down, that is, it raises the scroll position.
  void Wheel(int notches, int x, int y) {
    Port::Input::MouseWheel(Hwnd(), notches, false, x, y);
    Pump();
  }
  void RightClick(int x, int y) {
    // The pointer is moved onto the point first so hover is set there, then the right button goes
    // down and up, with a single pump after all three.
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
    // Four flat 60 x 32 frames; the combo at (20, 20, 220, 52) shows on the screen at (120,
    // 120)-(320, 152), and button 41 is a separate press target.
    SaveStrip("combo.png", 60, 32, {0xFF1C222C, 0xFF242C38, 0xFF10A8FD, 0xFF1A202A});
    OpenDialog();
    m_combo = Put(new MComboBox(m_dlg.get(), 40, CRect(20, 20, 220, 52), 1, 1));
    m_combo->SetImage(L"combo.png", 4);
    m_button = Put(new MButton(m_dlg.get(), 41, CRect(250, 200, 350, 240), L"other", 1, 1));
  }
  void Fill(int n) {
    // Item i gets data 100 + i, so "Entry 1" carries 101.
    for (int i = 0; i < n; ++i) m_combo->AddItem(L"Entry " + std::to_wstring(i), 100 + i);
  }
  HWND DropDownHwnd() {
    CComboBoxWnd* wnd = m_combo->GetDropDown();
    // Null both when no drop-down object exists and when its window is already destroyed, so the
    // tests read a null result as "closed".
    return wnd && Port::IsWindow(wnd->GetSafeHwnd()) ? wnd->GetSafeHwnd() : nullptr;
  }
  CRect DropDownRect() {
    RECT r{};
    Port::GetWindowRect(DropDownHwnd(), r);
    return CRect(r);
  }
  void OpenDropDown() {
    // (100, 36) lies inside the combo box, whose span is 20..220 by 20..52.
    Click(100, 36);
    ASSERT_TRUE(DropDownHwnd());
  }
  // Input in the drop-down's own coordinates.
  void InDropDown(int x, int y, bool click) {
    // Coordinates are relative to the popup window, and each step is pumped; without a click, only
    // the hover changes.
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
    // Rows are 30 high plus a 12-pixel frame: 3 entries give 102; 6 entries are capped at five
    // rows, giving 162 with a scroll bar; 0 entries leave just the 12-pixel frame.
    const int height = c.rows * 30 + 12;
    // Below the box: the left edge is 4 right of the box's 120, the right edge is 6 in from its
    // 320, and the top is 2 below its bottom at 152.
    EXPECT_EQ(DropDownRect(), CRect(124, 154, 314, 154 + height));
    EXPECT_TRUE(m_combo->IsDropped());
    CComboBoxList* list = m_combo->GetDropDown()->GetList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetItemCount(), c.entries);
    // The list sits 3 in from the left and 6 from the top and bottom of the 190-wide popup.
    EXPECT_EQ(list->GetRect(), CRect(3, 6, 187, height - 6));
    EXPECT_EQ(list->GetScrollVertical()->IsVisible() != 0, c.bar);
    EXPECT_EQ(Port::GetWindowText(DropDownHwnd()), L"ComboWnd");
  }
  // Too low for the work area: upwards, as wide as the box, ending at its top.
  Port::HeadlessBackend::Active()->SetWorkArea(RECT{0, 0, 1920, 250});
  m_combo->DelAllItems();
  Fill(3);
  // Opening down would end at 154 + 102 = 256, past the work area's bottom at 250, so the popup
  // opens upward: 120 - 102 = 18, spanning the box's full width.
  EXPECT_EQ(m_combo->GetDropDownRect(), CRect(120, 18, 320, 120));
  OpenDropDown();
  EXPECT_EQ(DropDownRect(), CRect(120, 18, 320, 120));
}

TEST_F(Combo, AChoiceReportsOnceAndClosesTheDropDown) {
  Fill(3);
  OpenDropDown();
  // The list starts at y 6 and rows are 30 high, so row 1 spans 36..66 and y 51 is its middle; the
  // report's wParam is that row index.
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
  // (300, 220) is inside button 41: the one press closes the popup and still reaches the button,
  // which reports both a press and a click.
  Click(300, 220);
  EXPECT_FALSE(DropDownHwnd());
  EXPECT_FALSE(m_combo->IsDropped());
  EXPECT_EQ(m_combo->GetCurSel(), 4);
  EXPECT_TRUE(m_args->From(40).empty());
  EXPECT_EQ(m_dlg->Codes(41), (std::vector<UINT>{CN_PRESSED, CN_CLICKED}));
}

TEST_F(Combo, ChoicesNeedTheListsMarkerAndProgramChoicesReportNothing) {
  Fill(3);
  // Without COMBO_LIST_MARKER in lParam, a click from id 0 is not treated as a choice from the
  // list.
  m_combo->OnMessage(0, CN_CLICKED, 2, 0);
  EXPECT_EQ(m_combo->GetCurSel(), -1) << "no marker: ignored";
  m_combo->OnMessage(0, CN_CLICKED, 2, COMBO_LIST_MARKER);
  EXPECT_EQ(m_combo->GetCurSel(), 2);
  EXPECT_EQ(m_args->From(40), (std::vector<Report>{{40, CN_CLICKED, 2, 0}}));
  m_args->reports.clear();
  // Programmatic selection returns 1 on success and 0 when no data matches, leaving the selection
  // as it was; 102 is found at index 2.
  EXPECT_EQ(m_combo->SetCurSel(0), 1);
  EXPECT_EQ(m_combo->SelectData(999), 0);
  EXPECT_EQ(m_combo->GetCurSel(), 0);
  EXPECT_EQ(m_combo->SelectData(102), 1);
  EXPECT_EQ(m_combo->GetCurSel(), 2);
  EXPECT_EQ(m_combo->GetTitle(), L"Entry 2");
  EXPECT_TRUE(m_args->From(40).empty());
  // Inserting at 5 into three items fails with -1, while -1 appends at index 3; data for a missing
  // index reads 0.
  EXPECT_EQ(m_combo->InsertItem(5, L"x"), -1);
  EXPECT_EQ(m_combo->InsertItem(-1, L"x"), 3);
  EXPECT_EQ(m_combo->GetItemData(9), 0);
}

TEST_F(Combo, DestroyedWhileOpenTakesItsDropDownWithIt) {
  Fill(3);
  OpenDropDown();
  HWND pop = DropDownHwnd();
  {
    // The combo is taken out of the manager's list under the lock before deletion, so the manager
    // no longer reaches it; the pump then processes the popup's destruction.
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
  // Row 2 spans 66..96. The following press at (0, 0) still selects row 2, so the press picks the
  // hovered row rather than the point it is given.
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


// --- list box ---

class ListBox : public Lists {
 protected:
  void SetUp() override {
    Lists::SetUp();
    SaveStrip("row.png", 12, 12, {0xFF5A6170, 0xFFFFFFFF});
    SaveStrip("edit.png", 20, 20, {0xFF1C222C, 0xFF2C3442, 0xFF10A8FD, 0xFF1A202A});
    OpenDialog();
    // 5 rows of 32 show at a time.
    m_list = Put(new DListBox(m_dlg.get(), 30, CRect(20, 20, 220, 180), 1));
    m_list->SetImage(L"row.png", 2);
    m_list->SetEditImage(L"edit.png", 4);
  }
  void Fill(int n) {
    // Item i holds "Profile i+1" with data i+1, and the selection is cleared afterwards so each
    // test starts with none.
    for (int i = 0; i < n; ++i) m_list->AddString(L"Profile " + std::to_wstring(i + 1), static_cast<long>(i + 1), 0);
    m_list->SetCurSel(-1);
    Composed();  // the visible rows become known
  }
  // Opens the editor on `row`, which must be showing.
  void Rename(int row) {
    // Editing has to be enabled and the row selected before ShowEdit opens the editor on the
    // selected row.
    m_list->EnableShowEdit(1);
    ASSERT_EQ(m_list->SetCurSel(row), 1);
    ASSERT_EQ(m_list->ShowEdit(), 1);
    ASSERT_TRUE(m_list->GetEditWindow());
  }
  DListBox* m_list = nullptr;
};

TEST_F(ListBox, SelectionByProgramReportsNothingAndRedrawsOnlyOnAChange) {
  Fill(4);
  EXPECT_EQ(m_list->SetCurSel(2), 1);
  Composed();
  // The update flag reads 1 once composed; a real change drops it to 0, while reselecting the same
  // item keeps it at 1.
  ASSERT_EQ(m_list->GetUpdate(), 1);
  EXPECT_EQ(m_list->SetCurSel(2), 1);
  EXPECT_EQ(m_list->GetUpdate(), 1) << "the same item: no redraw";
  // SetCurData returns the matched index, or -1 when no item carries that data, leaving the
  // selection unchanged.
  EXPECT_EQ(m_list->SetCurData(99), -1);
  EXPECT_EQ(m_list->GetCurSel(), 2);
  EXPECT_EQ(m_list->SetCurData(4), 3);
  EXPECT_EQ(m_list->GetUpdate(), 0);
  EXPECT_EQ(m_list->GetCurData(), 4);
  // Index 4 is past the last of four items, so this returns 0; item 3 (data 4) is the selected one
  // deleted next.
  EXPECT_EQ(m_list->SetCurSel(4), 0);
  EXPECT_EQ(m_list->DeleteItem(3), 1);
  EXPECT_EQ(m_list->GetCurSel(), -1) << "deleting the selected item clears the selection";
  EXPECT_TRUE(m_args->reports.empty());
}

TEST_F(ListBox, MouseInput) {
  Composed();
  Click(60, 30);
  EXPECT_TRUE(m_args->reports.empty()) << "an empty list takes no input";
  Fill(3);
  // y 62 falls in row 1, which spans 52..84.
  Click(60, 20 + 32 + 10);
  EXPECT_EQ(m_args->From(30), (std::vector<Report>{{30, CN_PRESSED, 1, 0}, {30, CN_CLICKED, 1, 0}}));
  EXPECT_EQ(m_list->GetCurSel(), 1);
  m_args->reports.clear();
  // Only 100 ms later, so the next press counts as the second press of a double click.
  Port::Clock::Advance(100);
  Click(60, 20 + 32 + 10);  // the second press of a double click is no press
  EXPECT_EQ(m_args->From(30), (std::vector<Report>{{30, CN_CLICKED, 1, 0}}));
  m_args->reports.clear();
  // A full second apart, so the right press is not paired with the earlier presses.
  Port::Clock::Advance(1000);
  // Three rows end at y 116, so 126 hits no item: the report carries -1 and the selection is
  // cleared.
  RightClick(60, 20 + 3 * 32 + 10);  // inside, below the items
  EXPECT_EQ(m_args->From(30), (std::vector<Report>{{30, CN_RCLICKED, static_cast<WPARAM>(-1), 0}}));
  EXPECT_EQ(m_list->GetCurSel(), -1);
}

TEST_F(ListBox, WheelMovesTenStepsOnlyWhileTheContentIsTaller) {
  Fill(20);
  CScrollVertical* bar = m_list->GetScrollVertical();
  EXPECT_EQ(bar->GetScrollCurrentPos(), bar->GetScrollMaxRange()) << "inserting scrolls to the end";
  // Filling leaves the bar at its maximum, so it is reset to 0 to give the wheel room in both
  // directions.
  bar->SetScrollCurrentPos(0);
  Wheel(-1, 60, 60);
  EXPECT_EQ(bar->GetScrollCurrentPos(), 10 * bar->GetScrollStep());
  Wheel(1, 60, 60);
  EXPECT_EQ(bar->GetScrollCurrentPos(), 0);
}

TEST_F(ListBox, EditorRectanglesFollowTheFontSize) {
  Fill(3);
  struct Case {
    int size, top, height;
  } cases[] = {{8, 10, 12}, {14, 5, 20}, {16, 3, 24}, {20, 3, 26}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    m_list->SetFontWidth(c.size);
    // Row 1 starts at y 52; at size 14 the text rectangle is (70, 57, 210, 77).
    EXPECT_EQ(m_list->GetTextRect(1), CRect(70, 52 + c.top, 210, 52 + c.top + c.height));
  }
  m_list->SetImageList(reinterpret_cast<MImageList*>(m_list));  // only its presence counts
  // With an image list present, row 0's text starts at 120 instead of 70.
  EXPECT_EQ(m_list->GetTextRect(0).left, 120);
}

TEST_F(ListBox, RenamingInPlace) {
  Fill(3);
  Rename(2);
  CEditWindow* edit = m_list->GetEditWindow();
  RECT r;
  Port::GetWindowRect(edit->GetSafeHwnd(), r);
  CRect expected = m_list->GetTextRect(2);
  // The text rectangle is in dialog coordinates; adding the dialog's origin gives the screen
  // rectangle of the editor window.
  expected.Offset(kLeft, kTop);
  EXPECT_EQ(CRect(r), expected);
  Type("X");
  Tap(VK_RETURN);
  EXPECT_EQ(m_list->GetItemText(2), L"Profile 3X");
  EXPECT_EQ(m_args->From(30).back(), (Report{30, CN_EDIT_END, 0, 2}));
  EXPECT_EQ(m_list->GetEditRow(), -1);
  EXPECT_FALSE(Port::IsWindowVisible(edit->GetSafeHwnd()));

  // The same text again reports nothing; an emptied text is stored.
  m_args->reports.clear();
  // Committing unchanged text sends no edit-end report.
  Rename(0);
  Tap(VK_RETURN);
  EXPECT_TRUE(m_args->From(30).empty());
  Rename(0);
  m_list->GetEditWindow()->SetText(L"");
  Tap(VK_RETURN);
  EXPECT_EQ(m_list->GetItemText(0), L"");
  EXPECT_EQ(m_args->From(30), (std::vector<Report>{{30, CN_EDIT_END, 0, 0}}));

  // A press on another item commits too.
  m_args->reports.clear();
  Rename(1);
  Type("Y");
  // y 30 is in row 0 (20..52): that row's press is reported first, then row 1's rename is
  // committed with lParam 1.
  Click(60, 20 + 10);
  EXPECT_EQ(m_list->GetItemText(1), L"Profile 2Y");
  EXPECT_EQ(m_args->From(30).front(), (Report{30, CN_PRESSED, 0, 0}));
  EXPECT_EQ(m_args->From(30)[1], (Report{30, CN_EDIT_END, 0, 1}));
}

TEST_F(ListBox, DeletingCommitsTheEditorToItsOwnRowFirst) {
  for (bool all : {false, true}) {
    SCOPED_TRACE(all);
    m_list->DeleteAllItems();
    Fill(4);
    m_args->reports.clear();
    Rename(3);
    // The rename of row 3 is still pending when the deletion starts, so the deletion must commit
    // it first.
    Type("Z");
    if (all)
      m_list->DeleteAllItems();
    else
      m_list->DeleteItem(1);
    EXPECT_EQ(m_args->From(30), (std::vector<Report>{{30, CN_EDIT_END, 0, 3}}));
    EXPECT_EQ(m_list->GetEditRow(), -1);
    if (!all) {
      // Deleting row 1 moved the renamed "Profile 4" from index 3 down to index 2, carrying the
      // committed "Z" with it.
      EXPECT_EQ(m_list->GetItemText(2), L"Profile 4Z");
    }
    // A later commit has nothing left to write.
    m_list->SetControlFocus(0);
    EXPECT_EQ(m_args->From(30).size(), 1u);
  }
}

TEST_F(ListBox, DeletingKeepsTheScrollPositionWithinTheShorterList) {
  Fill(20);
  CScrollVertical* bar = m_list->GetScrollVertical();
  ASSERT_EQ(m_list->GetVisibleRows().last, 19);
  for (int i = 0; i < 10; ++i) m_list->DeleteItem(0);
  // 20 rows filled 640 pixels; ten remain at 320, so with a 160-high view the offset may be at
  // most 160.
  EXPECT_EQ(m_list->GetVirtualHeight(), 10 * 32);
  EXPECT_LE(bar->GetScrollCurrentPos(), bar->GetScrollMaxRange());
  EXPECT_EQ(m_list->GetVisibleRows().last, 9);
  EXPECT_LE(m_list->GetScrollOffset().y, 10 * 32 - 160);
  // Four rows fill 128 pixels, less than the 160-high view, so the bar hides and the offset
  // returns to 0.
  for (int i = 0; i < 6; ++i) m_list->DeleteItem(0);
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_EQ(m_list->GetScrollOffset().y, 0);
  EXPECT_EQ(m_list->GetVisibleRows().first, 0);
}

TEST_F(ListBox, Picture) {
  Fill(4);
  m_list->SetCurSel(1);
  // y 94 falls in row 2 (84..116).
  Port::Input::MouseMove(Hwnd(), 60, 20 + 2 * 32 + 10);
  Pump();
  ASSERT_EQ(m_list->GetHoverItem(), 2);
  Rename(3);
  // Rename selected row 3, so row 1 is reselected for the picture.
  m_list->SetCurSel(1);
  EXPECT_TRUE(MatchesGolden(Composed(CRect(20, 20, 220, 180)), "list_rows", 8));
  // The drag picture is requested only after the golden comparison, because requesting it changes
  // the selection.
  EXPECT_NE(m_list->GetControlDropBitmap(), nullptr);
  EXPECT_EQ(m_list->GetCurSel(), 2) << "the drag picture selects the hovered item";
}

// --- tab control ---

class Tabs : public Lists {
 protected:
  void SetUp() override {
    Lists::SetUp();
    SaveStrip("tab.png", 60, 20, {0xFF2C3442, 0xFF10A8FD, 0xFF4CC0FF});
    OpenDialog();
    m_tabs = Put(new MTabCtrl(m_dlg.get(), 50, CRect(0, 0, 400, 300), 1, 1));
    // A 40-high strip with 100-wide tabs, so tab i spans x 100*i to 100*(i+1); pages 60..62 fill
    // the area below the strip.
    m_tabs->SetTabCtrlHeight(40);
    m_tabs->SetItemWidth(100, 0, 1);
    for (UINT i = 0; i < 3; ++i) {
      MControl* page = m_tabs->CreatePanel(L"MTabLayout", 60 + i, CRect(0, 40, 400, 300));
      m_pages.push_back(page);
      m_tabs->InsertItem(i, L"tab", L"tab.png", page);
    }
  }
  std::vector<int> Shown() {
    std::vector<int> out;
    for (MControl* p : m_pages) out.push_back(p->IsVisible());
    return out;
  }
  MTabCtrl* m_tabs = nullptr;
  std::vector<MControl*> m_pages;
};

TEST_F(Tabs, SelectionReportsEveryChangeAndShowsOnlyItsPage) {
  // The call returns -1 when the selection actually changes and 1 when the tab is already current
  // or does not exist, and only a change is reported.
  EXPECT_EQ(m_tabs->SetSelectItem(1), -1);
  EXPECT_EQ(m_args->From(50), (std::vector<Report>{{50, CN_CLICKED, 1, 0}}));
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(m_tabs->SetSelectItem(1), 1);
  EXPECT_EQ(m_tabs->SetSelectItem(7), 1);
  EXPECT_EQ(m_args->From(50).size(), 1u) << "the current tab or none: nothing";
  // x 250 falls in tab 2 (200..300).
  Click(250, 20);
  EXPECT_EQ(m_tabs->GetSelectItem(), 2);
  EXPECT_EQ(m_args->From(50).back(), (Report{50, CN_CLICKED, 2, 0}));
  EXPECT_EQ(Shown(), (std::vector<int>{0, 0, 1}));
  // Outside the strip the control takes the point for its pages; in the strip only tabs.
  EXPECT_EQ(m_tabs->OnCheckMouseResponse(0, CPoint(350, 20)), 0);
  EXPECT_EQ(m_tabs->OnCheckMouseResponse(0, CPoint(350, 200)), 1);
}

TEST_F(Tabs, HidingAndDeletingTabs) {
  m_tabs->SetSelectItem(2);
  m_tabs->SetItemVisible(2, 0);
  EXPECT_EQ(m_tabs->GetSelectItem(), 2) << "a hidden selected tab stays selected";
  EXPECT_TRUE(m_tabs->GetItemInfo(2)->rect.IsRectEmpty());
  m_tabs->SetItemVisible(2, 1);
  // Deleting the selected last tab moves the selection to the new last tab, and the tab's page is
  // removed with it.
  EXPECT_EQ(m_tabs->DeleteItem(2), 1);
  EXPECT_EQ(m_tabs->GetSelectItem(), 1) << "beyond the last: the last";
  EXPECT_EQ(m_dlg->GetControl(62), nullptr) << "the page went with its tab";
  EXPECT_EQ(m_tabs->GetItemInfo(2), nullptr);
  EXPECT_EQ(m_tabs->GetItemInfo(1)->rect, CRect(100, 0, 200, 40));
}

TEST(TabItemWidth, ShareBetweenMinimumAndRequested) {
  struct Case {
    int requested, minimum, available, count, width;
  } cases[] = {
      {120, 60, 300, 3, 100},  // the share lies between
      {120, 60, 300, 2, 120},  // a share above the requested width
      {120, 80, 300, 5, 80},   // below the minimum
      {120, 0, 300, 5, 120},   // no minimum
      {120, 60, 300, 0, 120},  // no tabs
  };
  for (const Case& c : cases)
    EXPECT_EQ(MTabCtrl::ItemExtent(c.requested, c.minimum, c.available, c.count), c.width)
        << c.minimum << " " << c.count;
}

TEST_F(Tabs, TheSlideEndsAfterTenTicks) {
  m_tabs->SetSelectItem(0);
  m_tabs->EnableAnimateChangeTab(1);
  m_tabs->SetSelectItem(2);
  EXPECT_TRUE(m_tabs->IsSliding());
  // Each tick is one tenth of the way; the paints' pauses also run on the clock, so an
  // advance of one period may bring two ticks.
  int advances = 0;
  // The cap of 20 advances ends the loop even if the slide never finishes; ten ticks, with up to
  // two per advance, should take 5 to 10 advances.
  while (m_tabs->IsSliding() && advances < 20) {
    Port::Clock::Advance(MTabCtrl::kSlidePeriodMs);
    Pump();
    ++advances;
  }
  EXPECT_FALSE(m_tabs->IsSliding());
  EXPECT_GE(advances, 5);
  EXPECT_LE(advances, 10);
}

TEST_F(Tabs, Picture) {
  m_tabs->SetSelectItem(0);
  // Hovering tab 2 while tab 0 is selected puts a normal, a selected and a hovered tab in the same
  // strip picture.
  Port::Input::MouseMove(Hwnd(), 250, 20);
  Pump();
  ASSERT_EQ(m_tabs->GetHoverItem(), 2);
  EXPECT_TRUE(MatchesGolden(Composed(CRect(0, 0, 400, 40)), "tab_strip", 8));
}

}  // namespace
