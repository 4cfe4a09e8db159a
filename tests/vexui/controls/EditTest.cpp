// ctest-label: vexui-controls
// The text field and the lists' in-place editor on the headless backend, driven by raw
// pointer, key, text and composition events with the queue pumped as the modal loop pumps
// it: notifications, the title mirroring the typed text, the idle pictures (against
// reference pictures), the editor's place in plain and layered dialogs, and owners that go
// while their editor is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ControlDialogTest.h"
#include "tests/support/GoldenImage.h"
#include "vexui/controls/CEditWindow.h"
#include "vexui/controls/CEditWnd.h"
#include "vexui/controls/MEdit.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MPanel.h"
#include "vexui/core/MRender.h"
#include "vexui/port/Clipboard.h"
#include "vexui/port/Fonts.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/Input.h"
#include "vexui/port/VirtualKeys.h"

using namespace VexUI;

namespace {

// Straight ARGB of a premultiplied pixel.
uint32_t Straight(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 0) return 0;
  auto ch = [&](int shift) { return std::min<uint32_t>((((p >> shift) & 0xFF) * 255 + a / 2) / a, 255); };
  return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

// How many pixels of `rect` in `s` are close to the opaque colour `rgb`.
int CountNear(const Surface& s, const CRect& rect, uint32_t rgb, int tolerance = 40) {
  int n = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      uint32_t p = Straight(s.GetPixel(x, y));
      bool near = true;
      for (int shift : {0, 8, 16})
        near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) <= tolerance;
      if (near) ++n;
    }
  return n;
}

// Rows of `rect` in `s` holding light (text) pixels.
int InkRows(const Surface& s, const CRect& rect) {
  int rows = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    bool ink = false;
    for (int x = rect.left; x < rect.right && !ink; ++x) {
      uint32_t p = Straight(s.GetPixel(x, y));
      ink = ((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) > 0x80;
    }
    rows += ink;
  }
  return rows;
}

class Edit : public ControlDialogTest {
 protected:
  static constexpr int kLeft = 100;
  static constexpr int kTop = 100;

  void SetUp() override {
    ControlDialogTest::SetUp();
    if (auto* headless = Port::HeadlessBackend::Active()) headless->ClearClipboard();
    // The field's skin: four rounded frames (normal, hover, editing, disabled) and a
    // four-frame 16 x 16 icon.
    Surface frames(96, 24);
    const uint32_t borders[4] = {0xFF5A6478, 0xFF8FA3C8, 0xFF2E9BFF, 0xFF3A3F4A};
    for (int i = 0; i < 4; ++i)
      MRender::DrawRoundRectange(frames, CRect(i * 24, 0, i * 24 + 24, 24), 4, 0xFF1B2330, borders[i], 1);
    SaveSkin(frames, "edit_bk.png");
    Surface icon(64, 16);
    const uint32_t fills[4] = {0xFF9AA5B8, 0xFFFFFFFF, 0xFF2E9BFF, 0xFF555555};
    for (int i = 0; i < 4; ++i) MRender::DrawRoundRectange(icon, CRect(i * 16 + 3, 3, i * 16 + 13, 13), 5, fills[i], 0, 0);
    SaveSkin(icon, "edit_icon.png");
  }
  void Open(bool layered = false) { ControlDialogTest::Open(CRect(kLeft, kTop, kLeft + 400, kTop + 300), layered); }
  MEdit* Field(UINT id, const CRect& rect, const wchar_t* tip = L"Type here") {
    auto* e = static_cast<MEdit*>(m_dlg->CreateControl(L"MEdit", id, rect, tip, 1, 1));
    e->SetImage(L"edit_bk.png", 4);
    return e;
  }
  static HWND EditorOf(MEdit* e) { return e->GetEditWindow() ? e->GetEditWindow()->GetSafeHwnd() : nullptr; }
  static bool EditorShown(MEdit* e) { return Port::IsWindowVisible(EditorOf(e)); }
  // The window as it was last presented.
  Surface Frame() {
    Surface s;
    Port::HeadlessBackend::Active()->CopyFrame(Hwnd(), s);
    return s;
  }
};

// --- the idle field ---

TEST_F(Edit, IdlePictures) {
  Open();
  Field(1, CRect(10, 10, 210, 40));                          // the tip
  Field(2, CRect(10, 50, 210, 80))->SetTitle(L"Profile 键盘");  // text
  MEdit* password = Field(3, CRect(10, 90, 210, 120));
  password->EnablePassWord(1);
  password->SetTitle(L"secret");
  MEdit* icon = Field(4, CRect(10, 130, 210, 160));
  ASSERT_EQ(icon->SetIconImage(L"edit_icon.png", 4), 1);
  icon->SetTitle(L"Search");
  Field(5, CRect(10, 170, 130, 200))->SetTitle(L"A title far too long for its field");
  MEdit* disabled = Field(6, CRect(10, 210, 210, 240));
  disabled->SetTitle(L"Disabled");
  disabled->SetEnabled(0);
  Surface all = Composed();
  EXPECT_TRUE(MatchesGolden(Composed(CRect(0, 0, 220, 250)), "edit_idle", 2));
  // The tip is grey, the text white, the disabled text grey again.
  EXPECT_GT(CountNear(all, CRect(18, 14, 200, 36), 0x808080, 30), 10);
  EXPECT_EQ(CountNear(all, CRect(18, 14, 200, 36), 0xFFFFFF, 30), 0);
  EXPECT_GT(CountNear(all, CRect(18, 54, 200, 76), 0xFFFFFF, 30), 10);
  EXPECT_EQ(CountNear(all, CRect(18, 214, 200, 236), 0xFFFFFF, 30), 0);
  EXPECT_EQ(icon->GetIconRect(), CRect(210 - 16 - 9, 137, 210 - 9, 153));
  EXPECT_EQ(icon->GetTextRect().right, 210 - 8 - 16 - 6);
}

// A line of text is taller than the font size: the idle field and the open editor show the
// letters below the baseline whole, as the same text drawn with room to spare shows them
// (counted over the Latin letters, left of the editor's caret).
TEST_F(Edit, LettersBelowTheLineAreWholeIdleAndWhileEditing) {
  Open();
  MEdit* e = Field(1, CRect(10, 10, 210, 40));
  const std::wstring text = L"gjpqy \x952E";
  e->SetTitle(text);
  Surface room(200, 60);
  room.FillRect(RECT{0, 0, 200, 60}, 0xFF1B2330);
  MRender::DrawTextW(room, CRect(0, 0, 200, 60), text, 0xFFFFFFFF, TextFont{e->GetDefaultFont().family, 14, 0},
                     DT_SINGLELINE | DT_VCENTER);
  const int whole = InkRows(room, CRect(0, 0, 35, 60));
  ASSERT_GT(whole, 12);
  const int left = e->GetTextRect().left;
  // Inside the field's frame, whose border is light while the pointer is over it.
  EXPECT_EQ(InkRows(Composed(), CRect(left, 12, left + 35, 38)), whole);
  Click(200, 25);
  ASSERT_TRUE(EditorShown(e));
  EXPECT_EQ(InkRows(Frame(), CRect(left, 12, left + 35, 38)), whole);
}

TEST_F(Edit, PointerStates) {
  Open();
  MEdit* e = Field(1, CRect(10, 10, 210, 40));
  ASSERT_EQ(e->SetIconImage(L"edit_icon.png", 4), 1);
  e->SetReadOnly(1);  // no editor, so the pointer alone decides the states
  CRect icon = e->GetIconRect();
  enum Step { kMove, kDown, kUp };
  struct {
    Step step;
    int x, y;
    int state, iconState;
    std::vector<UINT> codes;
  } steps[] = {
      {kMove, 50, 25, 1, 0, {}},
      {kMove, icon.left + 3, icon.top + 3, 1, 1, {}},
      {kMove, 300, 200, 0, 0, {}},
      {kMove, 50, 25, 1, 0, {}},
      {kDown, 50, 25, MEdit::kEditing, 0, {CN_PRESSED}},
      {kUp, 50, 25, 1, 0, {CN_CLICKED}},
      {kMove, icon.left + 3, icon.top + 3, 1, 1, {}},
      {kDown, icon.left + 3, icon.top + 3, 1, 2, {CN_TAB_PRESSED}},
      {kUp, icon.left + 3, icon.top + 3, 1, 1, {CN_ICON_CLICKED}},
      {kMove, 50, 25, 1, 0, {}},
      {kDown, 50, 25, MEdit::kEditing, 0, {CN_PRESSED}},
      {kMove, 300, 200, MEdit::kEditing, 0, {}},  // the press holds the pointer
      {kUp, 300, 200, 0, 0, {}},                  // released outside: no click
  };
  int i = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(i++);
    m_dlg->notes.clear();
    if (s.step == kMove) {
      Port::Input::MouseMove(Hwnd(), s.x, s.y);
      Pump();
    } else {
      Press(s.x, s.y, s.step == kDown);
    }
    EXPECT_EQ(e->GetState(), s.state);
    EXPECT_EQ(e->GetIconState(), s.iconState);
    EXPECT_EQ(m_dlg->Codes(1), s.codes);
  }
  e->SetEnabled(0);
  EXPECT_EQ(e->GetState(), MEdit::kDisabled);
  e->SetEnabled(1);
  EXPECT_EQ(e->GetState(), 0);
}

TEST_F(Edit, FontNamedArailResolvesToTheGlobalFontWhenMissing) {
  Open();
  MEdit* e = Field(1, CRect(10, 10, 210, 40));
  EXPECT_EQ(e->GetTextFont(), L"Arail");
  if (Port::HasFontFamily("Arail")) GTEST_SKIP() << "a family named Arail is installed";
  EXPECT_EQ(e->GetDefaultFont().family, Pm().GetDrawFamily());
  EXPECT_EQ(e->GetDefaultFont().height, -14);
}

// --- editing ---

TEST_F(Edit, TypingMirrorsIntoTheTitleAndShowsTheTextColourAtOnce) {
  Open();
  MEdit* e = Field(1, CRect(10, 10, 210, 40));
  e->SetTextColor(0xFFFF0000);
  Click(50, 25);
  EXPECT_EQ(m_dlg->Codes(1), (std::vector<UINT>{CN_EDIT_BEGIN, CN_PRESSED, CN_CLICKED}));
  ASSERT_TRUE(EditorShown(e));
  EXPECT_EQ(Port::GetFocus(), EditorOf(e));
  EXPECT_EQ(e->IsEditFocused(), 1);
  m_dlg->notes.clear();
  Type("K");
  EXPECT_EQ(m_dlg->Codes(1), std::vector<UINT>{CN_TEXT_CHANGED});
  EXPECT_EQ(e->GetTitleEx(), L"K");
  EXPECT_EQ(e->GetEditText(), L"K");
  Type("键");
  EXPECT_EQ(e->GetTitleEx(), L"K键");
  // The presented frame shows the typed text in the field's text colour, with no grey tip.
  Surface frame = Frame();
  CRect text = e->GetTextRect();
  EXPECT_GT(CountNear(frame, text, 0xFF0000), 5);
  EXPECT_EQ(CountNear(frame, text, 0x808080, 20), 0);
  EXPECT_GT(CountNear(frame, text, 0x061835, 4), text.Width() * text.Height() / 2);  // the editor's background
  EXPECT_EQ(e->GetEditTextColor(), 0x0000FFu);
}

TEST_F(Edit, ReadingTheTitleClosesTheEditorReadingTheEditTextDoesNot) {
  Open();
  MEdit* e = Field(1, CRect(10, 10, 210, 40));
  Click(50, 25);
  Type("abc");
  m_dlg->notes.clear();
  EXPECT_EQ(e->GetEditText(), L"abc");
  EXPECT_TRUE(EditorShown(e));
  EXPECT_TRUE(m_dlg->notes.empty());
  // A handler that reads the title while the editor closes finds it already hidden.
  std::vector<bool> shownAtEnd;
  m_dlg->onNote = [&](UINT, UINT code) {
    if (code == CN_EDIT_END) {
      shownAtEnd.push_back(EditorShown(e));
      EXPECT_EQ(e->GetTitle(), L"abc");
    }
  };
  EXPECT_EQ(e->GetTitle(), L"abc");
  EXPECT_EQ(m_dlg->Codes(1), (std::vector<UINT>{CN_EDIT_END, CN_EDIT_END}));
  EXPECT_EQ(shownAtEnd, (std::vector<bool>{false, false}));
  EXPECT_FALSE(EditorShown(e));
  EXPECT_EQ(Port::GetFocus(), Hwnd());
  EXPECT_EQ(e->IsFocused(), 0);
}

TEST_F(Edit, ClosingWithTheSameTextKeepsThePicture) {
  Open();
  MEdit* e = Field(1, CRect(10, 10, 210, 40));
  e->SetTitle(L"same");
  Click(50, 25);
  Composed();
  ASSERT_EQ(e->GetUpdate(), 1);
  e->HideEdit();
  EXPECT_EQ(e->GetUpdate(), 1) << "an unchanged text needs no new picture";
  EXPECT_EQ(m_dlg->Codes(1).back(), CN_EDIT_END);
  // Typed text is mirrored (and drawn) at once, so closing after it has nothing to redraw.
  Click(50, 25);
  Type("!");
  Composed();
  e->HideEdit();
  EXPECT_EQ(e->GetUpdate(), 1);
  EXPECT_EQ(e->GetTitleEx(), L"same!");
}

TEST_F(Edit, DigitsOnlyWithALimitOfFive) {
  Open();
  MEdit* e = Field(1, CRect(10, 10, 210, 40));
  e->SetNumberOnly(1);
  e->SetLimitText(5);
  Click(50, 25);
  Type("123456");
  EXPECT_EQ(e->GetTitleEx(), L"12345");
  Tap(VK_BACK);
  Type("a");
  EXPECT_EQ(e->GetEditText(), L"1234");
  ASSERT_TRUE(Port::SetClipboardText(L"12a"));
  Chord(VK_CONTROL, 'V');
  EXPECT_EQ(e->GetEditText(), L"1234") << "a paste with a letter is refused";
  ASSERT_TRUE(Port::SetClipboardText(L"987"));
  Chord(VK_CONTROL, 'V');
  EXPECT_EQ(e->GetEditText(), L"12349") << "a paste is cut at the limit";
  EXPECT_EQ(e->GetTitleEx(), L"12349");
}

TEST_F(Edit, PasswordFieldRefusesCopyAndUndoRestoresTheText) {
  Open();
  MEdit* password = Field(1, CRect(10, 10, 210, 40));
  password->EnablePassWord(1);
  Click(50, 25);
  Type("hunter2");
  ASSERT_TRUE(Port::SetClipboardText(L"before"));
  Chord(VK_CONTROL, 'A');
  Chord(VK_CONTROL, 'C');
  Chord(VK_CONTROL, 'X');
  std::wstring clip;
  ASSERT_TRUE(Port::GetClipboardText(clip));
  EXPECT_EQ(clip, L"before");
  EXPECT_EQ(password->GetTitleEx(), L"hunter2");
  // One level of undo, mirrored into the title like any change.
  Tap(VK_BACK);
  EXPECT_EQ(password->GetTitleEx(), L"");
  m_dlg->notes.clear();
  Chord(VK_CONTROL, 'Z');
  EXPECT_EQ(password->GetTitleEx(), L"hunter2");
  EXPECT_EQ(m_dlg->Codes(1), std::vector<UINT>{CN_TEXT_CHANGED});
}

TEST_F(Edit, CompositionCommitsOnce) {
  Open();
  MEdit* e = Field(1, CRect(10, 10, 210, 40));
  Click(50, 25);
  m_dlg->notes.clear();
  Port::Input::Composition(Hwnd(), "jian", 4);
  Pump();
  Port::Input::Composition(Hwnd(), "jianpan", 7);
  Pump();
  EXPECT_EQ(e->GetTitleEx(), L"") << "a composition is not text yet";
  Type("键盘");
  EXPECT_EQ(e->GetTitleEx(), L"键盘");
  EXPECT_EQ(e->GetEditText(), L"键盘");
}

TEST_F(Edit, IconPressAndReleaseCloseTheEditor) {
  Open();
  MEdit* e = Field(1, CRect(10, 10, 210, 40));
  ASSERT_EQ(e->SetIconImage(L"edit_icon.png", 4), 1);
  Click(50, 25);
  ASSERT_TRUE(EditorShown(e));
  m_dlg->notes.clear();
  CRect icon = e->GetIconRect();
  Port::Input::MouseMove(Hwnd(), icon.left + 4, icon.top + 4);
  Press(icon.left + 4, icon.top + 4, true);
  EXPECT_EQ(e->GetIconState(), 2);
  EXPECT_FALSE(EditorShown(e));
  Press(icon.left + 4, icon.top + 4, false);
  EXPECT_EQ(e->GetIconState(), 1);
  EXPECT_EQ(m_dlg->Codes(1), (std::vector<UINT>{CN_EDIT_END, CN_EDIT_END, CN_TAB_PRESSED, CN_ICON_CLICKED}));
}

TEST_F(Edit, TabMovesBetweenFieldsAndSpaceWhileFocusedClicks) {
  Open();
  MEdit* a = Field(1, CRect(10, 10, 210, 40));
  MEdit* b = Field(2, CRect(10, 50, 210, 80));
  Click(50, 25);
  Type("one");
  m_dlg->notes.clear();
  Tap(VK_TAB);
  EXPECT_EQ(a->GetTitleEx(), L"one") << "Tab inserts nothing";
  EXPECT_FALSE(EditorShown(a));
  ASSERT_TRUE(EditorShown(b));
  EXPECT_EQ(Port::GetFocus(), EditorOf(b));
  EXPECT_EQ(Pm().GetFocusControl(), b);
  EXPECT_EQ(m_dlg->Codes(1), (std::vector<UINT>{CN_EDIT_END, CN_EDIT_END}));
  EXPECT_EQ(m_dlg->Codes(2), std::vector<UINT>{CN_EDIT_BEGIN});
  Type("two");
  EXPECT_EQ(b->GetTitleEx(), L"two");
  // The dialog takes the keyboard focus while the field stays focused: Space clicks it.
  Port::SetFocus(Hwnd());
  Pump();
  m_dlg->notes.clear();
  Tap(VK_SPACE);
  EXPECT_EQ(m_dlg->Codes(2), (std::vector<UINT>{CN_PRESSED, CN_CLICKED}));
  EXPECT_EQ(b->GetTitleEx(), L"two");
}

TEST_F(Edit, ReadOnlyAndDisabledFieldsOpenNoEditor) {
  Open();
  MEdit* readOnly = Field(1, CRect(10, 10, 210, 40));
  readOnly->SetReadOnly(1);
  MEdit* disabled = Field(2, CRect(10, 50, 210, 80));
  disabled->SetEnabled(0);
  Click(50, 25);
  Click(50, 65);
  EXPECT_EQ(readOnly->GetEditWindow(), nullptr);
  EXPECT_EQ(disabled->GetEditWindow(), nullptr);
  EXPECT_TRUE(m_dlg->Codes(2).empty());
  EXPECT_EQ(disabled->GetState(), MEdit::kDisabled);
}

TEST_F(Edit, OptionsThatShapeTheTyping) {
  Open();
  MEdit* swallowing = Field(1, CRect(10, 10, 210, 40));
  swallowing->EnableCharMessage(0);
  MEdit* lines = Field(2, CRect(10, 50, 210, 130));
  lines->EnableMultLine(1);
  EXPECT_EQ(lines->GetTextRect(), CRect(16, 55, 204, 125));
  Click(50, 25);
  Type("abc");
  EXPECT_EQ(swallowing->GetEditText(), L"") << "characters are swallowed";
  // A title set while the editor is open reaches the editor.
  swallowing->SetTitle(L"set");
  EXPECT_EQ(swallowing->GetEditText(), L"set");
  Click(50, 90);
  Type("one");
  Tap(VK_RETURN);
  Type("two");
  EXPECT_EQ(lines->GetTitleEx(), L"one\r\ntwo");
}

// --- layered dialogs ---

TEST_F(Edit, LayeredDialogEditorIsAPopupThatFollowsTheDialog) {
  Open(true);
  MEdit* e = Field(1, CRect(10, 10, 210, 40));
  Click(50, 25);
  HWND editor = EditorOf(e);
  ASSERT_TRUE(editor);
  EXPECT_TRUE(Port::GetWindowLong(editor, GWL_STYLE) & WS_POPUP);
  EXPECT_FALSE(Port::GetWindowLong(editor, GWL_STYLE) & WS_CHILD);
  auto screenRect = [&] {
    RECT r;
    Port::GetWindowRect(editor, r);
    return CRect(r);
  };
  CRect text = e->GetTextRect();
  CRect expected = text;
  expected.Offset(kLeft, kTop);
  EXPECT_EQ(screenRect(), expected);
  Type("x");
  EXPECT_EQ(e->GetTitleEx(), L"x");
  // The dialog moves while the editor is open, then again while it is closed.
  m_dlg->MoveWindow(300, 200, 400, 300);
  Pump();
  expected = text;
  expected.Offset(300, 200);
  EXPECT_EQ(screenRect(), expected);
  e->HideEdit();
  m_dlg->MoveWindow(50, 60, 400, 300);
  Pump();
  Click(50, 25);
  ASSERT_TRUE(EditorShown(e));
  expected = text;
  expected.Offset(50, 60);
  EXPECT_EQ(screenRect(), expected);
}

// --- owners that go ---

TEST_F(Edit, FieldRemovedOrWindowClosedWhileEditing) {
  Open();
  // The fields sit in a panel, which can remove a child.
  auto* panel = new MPanel(m_dlg.get(), 60, CRect(0, 0, 300, 200), 1);
  panel->SetManager(&Pm());
  Pm().GetControls().push_back(panel);
  auto* a = static_cast<MEdit*>(panel->CreateControl(L"MEdit", 11, CRect(10, 10, 210, 40), L"a", 1, 1));
  auto* b = static_cast<MEdit*>(panel->CreateControl(L"MEdit", 12, CRect(10, 50, 210, 80), L"b", 1, 1));
  Click(50, 25);
  Type("a");
  HWND editorA = EditorOf(a);
  // Removed by a handler of its own report, from inside the editor's procedure.
  m_dlg->onNote = [&](UINT id, UINT code) {
    if (id == 11 && code == CN_TEXT_CHANGED) panel->RemoveControl(a);
  };
  ASSERT_TRUE(EditorShown(a));
  ASSERT_EQ(a->GetTitleEx(), L"a");
  Type("b");
  EXPECT_EQ(m_dlg->GetControl(11), nullptr);
  EXPECT_FALSE(Port::IsWindow(editorA));
  m_dlg->onNote = nullptr;
  // The dialog's window goes while the other field edits: its editor goes first.
  Click(50, 65);
  Type("c");
  HWND editorB = EditorOf(b);
  ASSERT_TRUE(editorB);
  m_dlg->DestroyWindow();
  Pump();
  EXPECT_FALSE(Port::IsWindow(editorB));
}

// --- the lists' in-place editor ---

// A list row owner: Enter (through SetControlFocus(0)) commits what the editor holds and
// gets rid of the editor.
class RowOwner : public MControlFont {
 public:
  RowOwner(MObject* parent, UINT id, const CRect& rect) : MControlFont(parent, id, rect, L"row", 1, 1, 1) {}
  ~RowOwner() override {
    if (CEditWindow* e = editor) {
      e->Detach();
      e->DestroyWindow();
    }
  }
  void DrawControl(Surface&, const CRect&) override {}
  int SetControlFocus(int focus) override {
    if (!focus && editor) {
      committed.push_back(editor->GetText());
      if (destroyOnCommit)
        editor->DestroyWindow();
      else
        editor->Hide();
    }
    return 0;
  }
  CEditWindow* editor = nullptr;
  std::vector<std::wstring> committed;
  bool destroyOnCommit = false;
};

TEST_F(Edit, ListEditorCommitsOnEnterAndReportsWithTheOwnersId) {
  Open();
  auto* row = new RowOwner(m_dlg.get(), 7, CRect(20, 100, 220, 124));
  row->SetManager(&Pm());
  Pm().GetControls().push_back(row);
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy);
    row->SetTitle(L"row");
    row->destroyOnCommit = destroy;
    m_dlg->notes.clear();
    auto* editor = new CEditWindow(row, &row->editor);
    row->editor = editor;
    editor->SetNumberOnly(1);
    EXPECT_EQ(editor->GetLimit(), 10);
    ASSERT_TRUE(editor->Create(CRect()));
    EXPECT_EQ(editor->GetEditFont().height, row->GetFontWidth() + 6);
    RECT r;
    Port::GetWindowRect(editor->GetSafeHwnd(), r);
    int h = row->GetFontWidth() + 2;
    EXPECT_EQ(CRect(r), CRect(kLeft + 26, kTop + 100 + (24 - h) / 2, kLeft + 214, kTop + 100 + (24 - h) / 2 + h));
    EXPECT_EQ(editor->GetText(), L"row");
    Tap(VK_END);
    Type("42x1234567890");
    EXPECT_EQ(row->GetTitle(), L"row4212345") << "digits only, ten characters at most";
    EXPECT_EQ(m_dlg->Codes(7), std::vector<UINT>(7, CN_TEXT_CHANGED));
    Tap(VK_RETURN);
    EXPECT_EQ(row->committed.back(), L"row4212345");
    EXPECT_EQ(row->editor == nullptr, destroy);
    if (!destroy) {
      row->editor->Detach();
      row->editor = nullptr;  // detached, no longer cleared by the editor
      Port::DestroyWindow(editor->GetSafeHwnd());
    }
  }
}

}  // namespace
