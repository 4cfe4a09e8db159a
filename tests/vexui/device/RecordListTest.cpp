// ctest-label: vexui-device
// The macro record list on the headless backend: its calls as tables, the scroll range and
// the rows the bar's position shows, presses, the delay editor (digits, limit, empty value,
// reports), its place in a layered dialog, rows removed or moved while it is open, and
// reference pictures with a selected and a hovered row.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/GoldenImage.h"
#include "tests/vexui/device/DeviceTestDialog.h"
#include "vexui/controls/CEditWindow.h"
#include "vexui/core/CScrollHorizontal.h"
#include "vexui/core/CScrollVertical.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/device/CRecordList.h"
#include "vexui/port/Input.h"
#include "vexui/port/VirtualKeys.h"
#include "vexui/port/Window.h"

using namespace VexUI;

namespace {

constexpr int kLeft = 10, kTop = 10, kWidth = 430;
constexpr int kOriginX = 100, kOriginY = 100;
constexpr int kRow = 41;

class RecordList : public DeviceDialogTest {
 protected:
  // A list `height` high with rows "A", "B", ... of delays 10, 20, ...
  void Make(int height, int rows, bool layered = false) {
    OpenFull(CRect(kOriginX, kOriginY, kOriginX + 460, kOriginY + 460), layered);
    m_list = Adopt(new CRecordList(m_dlg.get(), 9, CRect(kLeft, kTop, kLeft + kWidth, kTop + height), 1));
    for (int i = 0; i < rows; ++i) m_list->AddString(std::wstring(1, L'A' + i), 2 + i % 2, 0x41 + i, 10 * (i + 1));
    Composed();
  }
  std::wstring Order() {
    std::wstring out;
    for (RecordItem* item : m_list->GetRecordItems()) out += item->text;
    return out;
  }
  int Delay(int index) { return m_list->GetRecordItems()[index]->delay; }
  // A point in row `row` (of those drawn from the top) and column x.
  CPoint At(int row, int x) { return CPoint(kLeft + x, kTop + row * kRow + kRow / 2); }
  void Move(const CPoint& p) {
    Port::Input::MouseMove(Hwnd(), p.x, p.y);
    Pump();
  }
  // Time passes first, so that two presses at one point are no double click.
  void PressAt(const CPoint& p) {
    // Successive PressAt calls at one point are therefore never paired into a double click.
    Port::Clock::Advance(1000);
    Move(p);
    Click(p.x, p.y);
  }
  // Column 360 lies inside the delay column, which the layered test places at x 300 to 420 from
  // the list's left edge. A press there opens the editor on that drawn row.
  void OpenEditorOn(int row) {
    PressAt(At(row, 360));
    ASSERT_TRUE(EditorOpen());
  }
  // A list without an editor counts as closed, as does an editor whose window is hidden.
  bool EditorOpen() {
    CEditWindow* e = m_list->GetEditor();
    return e && Port::IsWindowVisible(e->GetSafeHwnd());
  }
  // Six backspaces remove more characters than the five digits the editor accepts, so the field
  // ends empty.
  void ClearEditor() {
    for (int i = 0; i < 6; ++i) Tap(VK_BACK);
  }
  // Collects only CN_EDIT_END notes from control 9. Each carries 0 as wParam and the edited row's
  // index as lParam.
  std::vector<FullNote> Ends() {
    std::vector<FullNote> out;
    for (const FullNote& n : Dlg().Of(9))
      if (n.code == CN_EDIT_END) out.push_back(n);
    return out;
  }

  CRecordList* m_list = nullptr;
};

// Each case builds a fresh list, selects a row, makes one call, and then checks the call's return
// value, the selection and the row order.
TEST_F(RecordList, CallsOnTheRows) {
  struct Case {
    const char* name;
    int rows;
    int selectFirst;  // SetCurSel before the call
    std::function<int(CRecordList&)> call;
    int result;
    int selection;
    std::wstring order;
  } cases[] = {
      {"UpdateDelayTime on an empty list", 0, -1, [](CRecordList& l) { return l.UpdateDelayTime(5) ? 1 : 0; }, 0, -1, L""},
      {"SetCurSel(-1) clears", 3, 1, [](CRecordList& l) { return l.SetCurSel(-1); }, 1, -1, L"ABC"},
      {"SetCurSel(count) keeps", 3, 1, [](CRecordList& l) { return l.SetCurSel(3); }, 0, 1, L"ABC"},
      {"SetCurSel(-2)", 3, 1, [](CRecordList& l) { return l.SetCurSel(-2); }, 0, 1, L"ABC"},
      {"SetCurSel of the selected row", 3, 2, [](CRecordList& l) { return l.SetCurSel(2); }, 1, 2, L"ABC"},
      {"SwapItem(0, 0)", 3, -1, [](CRecordList& l) { l.SwapItem(0, 0); return 0; }, 0, -1, L"ABC"},
      {"SwapItem(0, count)", 3, -1, [](CRecordList& l) { l.SwapItem(0, 3); return 0; }, 0, -1, L"ABC"},
      {"SwapItem(-1, 0)", 3, -1, [](CRecordList& l) { l.SwapItem(-1, 0); return 0; }, 0, -1, L"ABC"},
      {"SwapItem(0, 2)", 3, 1, [](CRecordList& l) { l.SwapItem(0, 2); return 0; }, 0, 1, L"CBA"},
      {"DeleteItem out of range", 3, 1, [](CRecordList& l) { return l.DeleteItem(3); }, 0, 1, L"ABC"},
      {"DeleteItem clears the selection", 3, 2, [](CRecordList& l) { return l.DeleteItem(0); }, 1, -1, L"BC"},
      {"DeleteAllItems", 3, 2, [](CRecordList& l) { return l.DeleteAllItems(); }, 1, -1, L""},
  };
  // Make reopens the dialog for every case, so no selection or row order carries over from the
  // case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(200, c.rows);
    m_list->SetCurSel(c.selectFirst);
    EXPECT_EQ(c.call(*m_list), c.result);
    EXPECT_EQ(m_list->GetCurSel(), c.selection);
    EXPECT_EQ(Order(), c.order);
  }
  // UpdateDelayTime changes the last row.
  Make(200, 2);
  // UpdateDelayTime changes only the last row: with two rows, row 1 goes from 20 to 99 and row 0
  // keeps 10.
  EXPECT_TRUE(m_list->UpdateDelayTime(99));
  EXPECT_EQ(Delay(1), 99);
  EXPECT_EQ(Delay(0), 10);
}

// Four rows fill 164 of the 200 pixels and need no bar. A fifth row needs 205 pixels and shows the
// bar.
TEST_F(RecordList, TheBarFollowsTheRows) {
  Make(200, 4);
  EXPECT_FALSE(m_list->GetScrollVertical()->IsVisible()) << "4 x 41 fit into 200";
  m_list->AddString(L"E", 2, 0, 1);
  EXPECT_TRUE(m_list->GetScrollVertical()->IsVisible());
  // The range is the height of all the rows, 5 × 41, not that height less the view.
  EXPECT_EQ(m_list->GetScrollVertical()->GetScrollMaxRange(), 5 * kRow);
  // The last row is selected first, so the deletions from the front show whether the bar hides
  // again once the rows fit.
  m_list->SetCurSel(4);
  while (m_list->GetItemCount() > 1) m_list->DeleteItem(0);
  EXPECT_FALSE(m_list->GetScrollVertical()->IsVisible());
  m_list->SetCurSel(0);
  // Deleting the only row, while it is selected, returns 1 and leaves no selection.
  EXPECT_EQ(m_list->DeleteItem(0), 1);
  EXPECT_EQ(m_list->GetCurSel(), -1);
  EXPECT_FALSE(m_list->GetScrollVertical()->IsVisible());
  EXPECT_FALSE(m_list->GetScrollHorizontal()->IsVisible());
}

TEST_F(RecordList, WheelStepsPickTheFirstVisibleRow) {
  Make(200, 10);
  CScrollVertical* bar = m_list->GetScrollVertical();
  ASSERT_TRUE(bar->IsVisible());
  // Ten rows of 41 pixels give a range of 410.
  EXPECT_EQ(bar->GetScrollMaxRange(), 410);
  EXPECT_EQ(bar->GetScrollCurrentPos(), 410) << "a new row scrolls to the end";
  bar->SetScrollCurrentPos(0);
  // Setting the list's own rectangle again makes it redraw from the top at bar position 0.
  m_list->SetControlRect(m_list->GetRect());  // the whole list redrawn from the top
  m_list->UpdateControl(1, 0);
  Composed();
  EXPECT_EQ(m_list->GetFirstVisible(), 0);
  struct Step {
    int notches;  // negative: towards the user, down the list
    int position;
  } steps[] = {{-1, 100}, {-1, 200}, {-3, 410}, {1, 310}, {4, 0}};
  for (const Step& s : steps) {
    Port::Input::MouseWheel(Hwnd(), s.notches, false, kLeft + 50, kTop + 50);
    Pump();
    Composed();
    EXPECT_EQ(bar->GetScrollCurrentPos(), s.position);
    // The bar position maps onto the 210 pixels the rows extend past the 200-pixel view. For
    // example, 310 × 210 / 410 = 158, and 158 / 41 = 3, so row 3 is the first visible row.
    // Likewise, 410 maps to 210, which gives row 5.
    EXPECT_EQ(m_list->GetFirstVisible(), (s.position * 210 / 410) / kRow) << s.position;
  }
  // Rows that fit take no wheel.
  Make(200, 4);
  // Four rows take 164 pixels, which fit into 200, so a wheel step returns 0 and leaves the view
  // unchanged.
  EXPECT_EQ(m_list->OnControlScroll(0, 1, CPoint(kLeft + 5, kTop + 5)), 0);
}

TEST_F(RecordList, HoverStartsAfterTheFirstDrawing) {
  OpenFull(CRect(kOriginX, kOriginY, kOriginX + 460, kOriginY + 460));
  auto* list = Adopt(new CRecordList(m_dlg.get(), 9, CRect(kLeft, kTop, kLeft + kWidth, kTop + 200), 1));
  list->AddString(L"A", 2, 0, 1);
  // Before the first drawing, a move over a row is not taken (it returns 0) and no hover index is
  // set.
  EXPECT_EQ(list->OnControlMouseMove(0, At(0, 50)), 0);
  EXPECT_EQ(list->GetHoverIndex(), -1);
  Composed();
  EXPECT_EQ(list->OnControlMouseMove(0, At(0, 50)), 1);
  EXPECT_EQ(list->GetHoverIndex(), 0);
}

TEST_F(RecordList, PressesSelectAndOpenTheEditor) {
  Make(200, 3);
  PressAt(At(1, 50));
  EXPECT_EQ(m_list->GetCurSel(), 1);
  EXPECT_FALSE(EditorOpen()) << "only the delay column opens the editor";
  PressAt(At(1, 360));
  ASSERT_TRUE(EditorOpen());
  // The editor opens holding the row's current delay, which is 20 for row B.
  EXPECT_EQ(m_list->GetEditor()->GetText(), L"20");
  PressAt(At(1, 50));
  EXPECT_TRUE(EditorOpen()) << "a press elsewhere on the edited row keeps it";
  // Below the rows: nothing selected, reported as -1, the editor stays.
  PressAt(At(4, 50));
  EXPECT_EQ(m_list->GetCurSel(), -1);
  EXPECT_TRUE(EditorOpen());
  // Another row closes it without a change to report.
  PressAt(At(2, 50));
  EXPECT_FALSE(EditorOpen());
  // Each press is reported as CN_PRESSED with the pressed row in wParam, or -1 below the rows.
  // This holds whether or not the editor is open.
  std::vector<FullNote> presses;
  for (const FullNote& n : Dlg().Of(9))
    if (n.code == CN_PRESSED) presses.push_back(n);
  EXPECT_EQ(presses, (std::vector<FullNote>{{9, CN_PRESSED, 1, 0},
                                                {9, CN_PRESSED, 1, 0},
                                                {9, CN_PRESSED, 1, 0},
                                                {9, CN_PRESSED, -1, 0},
                                                {9, CN_PRESSED, 2, 0}}));
  // A right release reports the row under it.
  Move(At(0, 50));
  // A raw right press and release, pumped once, so the list sees the release at the same point as
  // the press.
  Port::Input::MouseButton(Hwnd(), Port::Input::Button::Right, true, At(0, 50).x, At(0, 50).y);
  Port::Input::MouseButton(Hwnd(), Port::Input::Button::Right, false, At(0, 50).x, At(0, 50).y);
  Pump();
  // The right release reports row 0 and also moves the selection to it.
  EXPECT_EQ(Dlg().Of(9).back(), (FullNote{9, CN_RCLICKED, 0, 0}));
  EXPECT_EQ(m_list->GetCurSel(), 0);
}

TEST_F(RecordList, TheEditorTakesFiveDigitsAndReportsOnlyChanges) {
  struct Case {
    const char* name;
    int row;  // delays are 10, 20, 30
    std::string typed;
    bool clear;
    int delay;
    bool reported;
  } cases[] = {
      {"digits only, five at most", 1, "12a34567", true, 12345, true},
      {"emptied counts as 10", 1, "", true, 10, true},
      {"emptied on a row of 10", 0, "", true, 10, false},
      {"unchanged", 2, "", false, 30, false},
      {"changed and changed back", 2, "5", false, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(200, 3);
    OpenEditorOn(c.row);
    if (c.clear) ClearEditor();
    Type(c.typed);
    // Only this case removes its typed 5 again: 30 becomes 305, then 30, and nothing is reported.
    if (std::string(c.name) == "changed and changed back") Tap(VK_BACK);
    Tap(VK_RETURN);
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(Delay(c.row), c.delay);
    // A change is reported once, with the edited row in lParam.
    const std::vector<FullNote> expected =
        c.reported ? std::vector<FullNote>{{9, CN_EDIT_END, 0, c.row}} : std::vector<FullNote>{};
    EXPECT_EQ(Ends(), expected);
  }
}

TEST_F(RecordList, TheWheelAndTheFocusCloseTheEditor) {
  Make(200, 10);
  // Scrolling to the top makes drawn row 0 the list's row 0, whose delay is 10.
  m_list->GetScrollVertical()->SetScrollCurrentPos(0);
  m_list->UpdateControl(1, 0);
  Composed();
  OpenEditorOn(0);
  // Typed digits follow the existing text, so 10 becomes 107 when the wheel closes the editor.
  Type("7");
  Port::Input::MouseWheel(Hwnd(), -1, false, kLeft + 50, kTop + 50);
  Pump();
  EXPECT_FALSE(EditorOpen());
  EXPECT_EQ(Delay(0), 107);
  EXPECT_EQ(Ends().size(), 1u);
  // Losing the focus commits too.
  Composed();
  OpenEditorOn(0);
  Type("1");
  // Taking the focus away closes the editor and commits, just as Return and the wheel do.
  m_list->SetControlFocus(0);
  EXPECT_FALSE(EditorOpen());
  // The editor was opened on drawn row 0, so the reported row equals the first visible index.
  EXPECT_EQ(Ends().back(), (FullNote{9, CN_EDIT_END, 0, m_list->GetFirstVisible()}));
}

TEST_F(RecordList, TheEditorSitsOverTheDelayOnTheScreenOfALayeredDialog) {
  Make(200, 3, true);
  OpenEditorOn(1);
  RECT r;
  ASSERT_TRUE(Port::GetWindowRect(m_list->GetEditor()->GetSafeHwnd(), r));
  const int font = m_list->GetFontWidth();
  // The editor is measured in screen coordinates, on row 1, vertically centred around the font
  // height and raised 3 pixels. Horizontally it spans origin 100 + list left 10 + 300, that is 410
  // to 530.
  const int top = kOriginY + kTop + kRow + (kRow - font) / 2 - 3;
  EXPECT_EQ(CRect(r), CRect(kOriginX + kLeft + 300, top, kOriginX + kLeft + 420, top + font + 3));
}

TEST_F(RecordList, RowsRemovedOrMovedWhileEditingKeepTheEditOnItsRow) {
  struct Case {
    const char* name;
    std::function<void(CRecordList&)> change;
    std::wstring order;
  } cases[] = {
      {"DeleteItem before it", [](CRecordList& l) { l.DeleteItem(0); }, L"BC"},
      {"DeleteItem of it", [](CRecordList& l) { l.DeleteItem(1); }, L"AC"},
      {"SwapItem", [](CRecordList& l) { l.SwapItem(1, 2); }, L"ACB"},
      {"DeleteAllItems", [](CRecordList& l) { l.DeleteAllItems(); }, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(200, 3);
    std::vector<RecordItem> before;
    // Copies of the rows are taken before editing, so the other rows' delays can be compared after
    // the change.
    for (RecordItem* item : m_list->GetRecordItems()) before.push_back(*item);
    OpenEditorOn(1);
    ClearEditor();
    Type("77");
    RecordItem* edited = m_list->GetRecordItems()[1];
    EXPECT_EQ(edited->text, L"B");
    // The open edit is committed to row B before the rows change, even when B itself is the row
    // deleted.
    c.change(*m_list);
    // Committed to "B" as it was named, before the rows changed; nothing else touched.
    EXPECT_EQ(Ends(), (std::vector<FullNote>{{9, CN_EDIT_END, 0, 1}}));
    EXPECT_FALSE(EditorOpen());
    // After the change, no row is being edited.
    EXPECT_EQ(m_list->GetEditItem(), -1);
    EXPECT_EQ(Order(), c.order);
    // Row B, wherever it now stands, holds 77. Every other row keeps the delay of the same letter
    // before the change.
    for (RecordItem* item : m_list->GetRecordItems())
      EXPECT_EQ(item->delay, item->text == L"B" ? 77 : before[item->text[0] - L'A'].delay)
          << static_cast<char>(item->text[0]);
    // A later close has nothing left to commit.
    m_list->SetControlFocus(0);
    Tap(VK_RETURN);
    EXPECT_EQ(Ends().size(), 1u);
  }
}

TEST_F(RecordList, ReferencePicturesWithSelectionAndHover) {
  Make(200, 0);
  m_list->AddString(L"A", 2, 0x41, 120);
  m_list->AddString(L"A", 3, 0x41, 35);
  m_list->AddString(L"Ctrl", 7, 0x11, 5);  // a type without a label
  m_list->AddString(L"", 2, 0x20, 1000);    // a row without a name
  Composed();
  // The list's area is compared with the reference picture, allowing a tolerance of 2.
  EXPECT_TRUE(MatchesGolden(Composed(CRect(kLeft, kTop, kLeft + kWidth, kTop + 200)), "record_rows", 2));
  PressAt(At(0, 50));
  Move(At(2, 200));
  EXPECT_TRUE(MatchesGolden(Composed(CRect(kLeft, kTop, kLeft + kWidth, kTop + 200)), "record_selected_hover", 2));
  // Scrolled part-way: the rows cut by the top edge.
  for (int i = 0; i < 6; ++i) m_list->AddString(L"B", 2 + i % 2, 0x42, i);
  // Position 150 maps to 150 × 210 / 410 = 76 pixels of content, so row 1 is cut by the top edge.
  m_list->GetScrollVertical()->SetScrollCurrentPos(150);
  m_list->UpdateControl(1, 0);
  EXPECT_TRUE(MatchesGolden(Composed(CRect(kLeft, kTop, kLeft + kWidth, kTop + 200)), "record_scrolled", 2));
}

}  // namespace
