// ctest-label: vexui-port
// The platform layer's text editor ("Edit"), driven as a user drives it: raw keys, text,
// pointer and input-method events into the headless backend, the queue pumped, the text,
// selection, notifications, clipboard and pixels checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/PortRecorder.h"
#include "vexui/core/MRender.h"
#include "vexui/port/Clipboard.h"
#include "vexui/port/Clock.h"
#include "vexui/port/EditControl.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/Input.h"
#include "vexui/port/Surface.h"
#include "vexui/port/VirtualKeys.h"

using namespace VexUI;
using namespace VexUI::Port;

namespace {

// Child id passed through CreateWindowEx's menu parameter; Codes() expects it in the low word of
// every WM_COMMAND's wParam.
constexpr uintptr_t kId = 42;
constexpr POINT kEditAt{10, 10};  // the editor in its parent's client area
// Point checks sample the row at kEditHeight / 2 = 12, the middle of the editor.
constexpr int kEditWidth = 200, kEditHeight = 24;

// One step of a user: typed text, or a key tapped with an optional held modifier.
struct Step {
  // When set, Run types this text and ignores vk and both modifiers.
  const char* text = nullptr;
  UINT vk = 0;
  // Held down before vk is tapped and released after it; modifier2 sits inside modifier, so
  // K(VK_LEFT, VK_CONTROL, VK_SHIFT) gives Ctrl down, Shift down, Left down and up, Shift up, Ctrl
  // up.
  UINT modifier = 0;
  UINT modifier2 = 0;
};
Step T(const char* text) { return Step{text}; }
Step K(UINT vk, UINT modifier = 0, UINT modifier2 = 0) { return Step{nullptr, vk, modifier, modifier2}; }

class EditControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PortRecorder::RegisterClasses();
    PortRecorder::s_handler = nullptr;
    HeadlessBackend::Active()->ClearClipboard();
    m_top = PortRecorder::CreateTop(100, 100, 300, 200);
    Clock::Advance(10000);  // no double click with an earlier test's click
    PumpPending();
  }
  void TearDown() override {
    // Some tests install handlers that capture locals of the test body by reference, and those no
    // longer exist here, so the handler must be gone before the destruction messages arrive.
    PortRecorder::s_handler = nullptr;
    DestroyWindow(m_top);
    // Handle the messages caused by the destruction before the recording is cleared.
    PumpPending();
    PortRecorder::Clear();
  }

  // A focused editor with the test font and `text`, notifications cleared.
  HWND Make(DWORD style, const wchar_t* text = L"", int width = kEditWidth) {
    // The width is a parameter so the scrolling test can make an editor narrower than its text.
    HWND edit = CreateWindowEx(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | style, kEditAt.x,
                               kEditAt.y, width, kEditHeight, m_top, reinterpret_cast<void*>(kId),
                               nullptr, nullptr);
    EXPECT_TRUE(edit);
    EditFont font;
    font.family = L"DejaVu Sans";
    // The pixel comparison draws its reference text at size 14 to match this -14.
    font.height = -14;
    SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(&font), 1);
    // Text is set before the focus and the clearing, so neither its notifications nor EN_SETFOCUS
    // reach the tests' Codes().
    SetWindowText(edit, text);
    SetFocus(edit);
    PumpPending();
    PortRecorder::Clear();
    m_edit = edit;
    return edit;
  }

  // Every event is addressed to the top-level window, as a backend receives it, and reaches the
  // focused editor; the pump lets the editor handle it all before a test checks anything.
  void Run(const Step& s) {
    if (s.text) {
      Input::Text(m_top, s.text);
    } else {
      // A zero modifier means none and is skipped.
      for (UINT m : {s.modifier, s.modifier2})
        if (m) Input::Key(m_top, m, true);
      Input::Key(m_top, s.vk, true);
      Input::Key(m_top, s.vk, false);
      for (UINT m : {s.modifier2, s.modifier})
        if (m) Input::Key(m_top, m, false);
    }
    PumpPending();
  }
  void Run(std::initializer_list<Step> steps) {
    for (const Step& s : steps) Run(s);
  }

  // EM_GETSEL fills the two DWORDs through the pointers in wParam and lParam; the pair is (start,
  // end) with start the smaller, as the word-selection cases show.
  std::pair<int, int> Sel() {
    DWORD start = 0, end = 0;
    SendMessage(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
  }

  // The notification codes the parent received from the editor, in order.
  std::vector<WORD> Codes() {
    std::vector<WORD> codes;
    for (const auto& m : PortRecorder::Filter({WM_COMMAND})) {
      // Each notification must name this editor's id and carry its handle in lParam; only the code
      // in the high word is kept.
      EXPECT_EQ(LOWORD(m.wParam), kId);
      EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(m_edit));
      codes.push_back(HIWORD(m.wParam));
    }
    return codes;
  }

  static std::wstring Clipboard() {
    std::wstring text;
    return GetClipboardText(text) ? text : L"<none>";
  }

  // A point of the editor in its parent's client coordinates, at a character's left edge.
  POINT AtChar(int index) {
    // EM_POSFROMCHAR gives the character's x in the editor's client area in the low word, signed,
    // so it is negative once the text is scrolled left. Adding kEditAt moves the point into the
    // parent. The +1 puts it just inside the character, so callers that subtract 1 land exactly on
    // its left edge.
    LPARAM p = SendMessage(m_edit, EM_POSFROMCHAR, index, 0);
    return POINT{kEditAt.x + GET_X_LPARAM(p) + 1, kEditAt.y + kEditHeight / 2};
  }

  Surface Frame() {
    // The whole editor is invalidated and the queue pumped so a fresh paint, with the current
    // caret blink and selection, is in the frame. The frame is the top window's, so editor pixels
    // sit at kEditAt plus their own coordinates.
    InvalidateRect(m_edit, nullptr, false);
    PumpPending();
    Surface frame;
    EXPECT_TRUE(HeadlessBackend::Active()->CopyFrame(m_top, frame));
    return frame;
  }

  HWND m_top = nullptr;
  HWND m_edit = nullptr;
};

// Starting from `initial` with `style`, the steps must leave exactly `text` and `selection`.
struct KeyCase {
  const char* name;
  DWORD style;
  const wchar_t* initial;
  std::vector<Step> steps;
  const wchar_t* text;
  std::pair<int, int> selection;
};

TEST_F(EditControlTest, KeysEditAndSelect) {
  const DWORD single = ES_AUTOHSCROLL, multi = ES_MULTILINE | ES_AUTOVSCROLL;
  // Traces: "help" comes from End (caret 5), two Shift+Left (selection 3..5) and "p" replacing
  // "lo", leaving the caret at 4. "ab\r\nc" is five characters, so the caret ends at 5. In "one
  // two", End puts the caret at 7 and Ctrl+Left moves it to 4; Ctrl+Shift+Left then extends to 0,
  // which gives {0, 4}.
  const KeyCase cases[] = {
      {"typing appends", single, L"", {T("ab"), T("c")}, L"abc", {3, 3}},
      {"Backspace and Delete", single, L"abcd",
       {K(VK_END), K(VK_BACK), K(VK_HOME), K(VK_DELETE)}, L"bc", {0, 0}},
      {"Shift+Left selects, typing replaces", single, L"hello",
       {K(VK_END), K(VK_LEFT, VK_SHIFT), K(VK_LEFT, VK_SHIFT), T("p")}, L"help", {4, 4}},
      {"Shift+Home selects back to the start", single, L"hello",
       {K(VK_END), K(VK_HOME, VK_SHIFT)}, L"hello", {0, 5}},
      {"Left collapses a selection to its start", single, L"hello",
       {K('A', VK_CONTROL), K(VK_LEFT)}, L"hello", {0, 0}},
      {"Ctrl+A then typing replaces all", single, L"hello", {K('A', VK_CONTROL), T("x")},
       L"x", {1, 1}},
      {"Ctrl+Left by words, with Shift extending", single, L"one two",
       {K(VK_END), K(VK_LEFT, VK_CONTROL), K(VK_LEFT, VK_CONTROL, VK_SHIFT)}, L"one two", {0, 4}},
      {"Tab and Shift+Tab insert nothing", single, L"ab",
       {K(VK_END), K(VK_TAB), K(VK_TAB, VK_SHIFT)}, L"ab", {2, 2}},
      {"Enter on a single line inserts nothing", single, L"ab", {K(VK_END), K(VK_RETURN)},
       L"ab", {2, 2}},
      {"Enter on several lines makes a new line", multi, L"ab",
       {K(VK_END), K(VK_RETURN), T("c")}, L"ab\r\nc", {5, 5}},
      {"Backspace takes a line break whole", multi, L"ab",
       {K(VK_END), K(VK_RETURN), K(VK_BACK)}, L"ab", {2, 2}},
      {"Up, Home and End move by lines", multi, L"ab\r\ncd",
       {K(VK_END, VK_CONTROL), K(VK_UP), K(VK_HOME), K(VK_END, VK_SHIFT)}, L"ab\r\ncd", {0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh editor, and Make points m_edit at it, so Sel() reads the right one.
    HWND edit = Make(c.style, c.initial);
    for (const Step& s : c.steps) Run(s);
    EXPECT_EQ(GetWindowText(edit), c.text);
    EXPECT_EQ(Sel(), c.selection);
    // Destroyed so the next case's editor is the only one taking the focus and the keys.
    DestroyWindow(edit);
  }
}

TEST_F(EditControlTest, NotificationsGoToTheParentInWin32Order) {
  HWND edit = Make(ES_AUTOHSCROLL);
  Run(T("a"));
  // One typed character gives EN_UPDATE before EN_CHANGE.
  EXPECT_EQ(Codes(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  Run({K(VK_LEFT), K(VK_END, VK_SHIFT)});
  EXPECT_TRUE(Codes().empty()) << "moving the caret changes nothing";
  SetWindowText(edit, L"xyz");
  EXPECT_EQ(Codes(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  // Dropping the focus and taking it back gives EN_KILLFOCUS, then EN_SETFOCUS.
  SetFocus(nullptr);
  SetFocus(edit);
  EXPECT_EQ(Codes(), (std::vector<WORD>{EN_KILLFOCUS, EN_SETFOCUS}));
}

TEST_F(EditControlTest, DigitsOnlyWithALimit) {
  HWND edit = Make(ES_AUTOHSCROLL | ES_NUMBER);
  SendMessage(edit, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 5);
  // With the limit at 5, 'a' is refused by ES_NUMBER, 1 to 5 are taken (five EN_CHANGE), and 6
  // hits the limit (one EN_MAXTEXT).
  Run(T("12a3456"));
  EXPECT_EQ(GetWindowText(edit), L"12345");
  auto codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 5);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 1) << "the sixth digit";

  SetWindowText(edit, L"12");
  Run(K(VK_END));
  SetClipboardText(L"12a");
  Run(K('V', VK_CONTROL));
  EXPECT_EQ(GetWindowText(edit), L"12") << "a paste with a letter is refused whole";
  SetClipboardText(L"9876");
  // Cleared so the EN_MAXTEXT checked below can only come from this second paste.
  PortRecorder::Clear();
  Run(K('V', VK_CONTROL));
  // "12" has room for three more digits, so only "987" of "9876" goes in.
  EXPECT_EQ(GetWindowText(edit), L"12987") << "a paste is cut at the limit";
  codes = Codes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
}

TEST_F(EditControlTest, ClipboardCutCopyPaste) {
  HWND edit = Make(ES_AUTOHSCROLL, L"hello world");
  // Characters 6 to 11 are "world".
  SendMessage(edit, EM_SETSEL, 6, 11);
  Run(K('C', VK_CONTROL));
  EXPECT_EQ(Clipboard(), L"world");
  // A paste at the caret in position 0 puts "world" in front.
  Run({K(VK_HOME), K('V', VK_CONTROL)});
  EXPECT_EQ(GetWindowText(edit), L"worldhello world");
  // Selecting 0..5 covers the pasted "world", so cutting it restores the text and leaves "world"
  // on the clipboard.
  SendMessage(edit, EM_SETSEL, 0, 5);
  Run(K(VK_DELETE, VK_SHIFT));  // Shift+Delete cuts
  EXPECT_EQ(GetWindowText(edit), L"hello world");
  EXPECT_EQ(Clipboard(), L"world");

  // Line ends: "\n" on the clipboard, "\r\n" in the text; a single line takes the first.
  SetClipboardText(L"a\nb");
  SetWindowText(edit, L"");
  // Shift+Insert pastes like Ctrl+V.
  Run(K(VK_INSERT, VK_SHIFT));
  EXPECT_EQ(GetWindowText(edit), L"a");
  DestroyWindow(edit);
  // Make creates a new multiline editor; the clipboard still holds "a\nb" because only SetUp
  // clears it.
  edit = Make(ES_MULTILINE);
  Run(K('V', VK_CONTROL));
  EXPECT_EQ(GetWindowText(edit), L"a\r\nb");
  Run({K('A', VK_CONTROL), K('X', VK_CONTROL)});
  EXPECT_EQ(GetWindowText(edit), L"");
  // Cutting converts "\r\n" back to "\n".
  EXPECT_EQ(Clipboard(), L"a\nb");
}

TEST_F(EditControlTest, PasswordAndReadOnlyRefuseWhatTheyMust) {
  HWND edit = Make(ES_AUTOHSCROLL | ES_PASSWORD, L"secret");
  EXPECT_EQ(SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0), kDefaultPasswordChar);
  SetClipboardText(L"kept");
  // Cut must neither copy the password nor delete it.
  Run({K('A', VK_CONTROL), K('C', VK_CONTROL), K('X', VK_CONTROL)});
  SendMessage(edit, WM_COPY, 0, 0);
  EXPECT_EQ(Clipboard(), L"kept") << "a password is never copied";
  EXPECT_EQ(GetWindowText(edit), L"secret");
  DestroyWindow(edit);

  edit = Make(ES_AUTOHSCROLL, L"fixed");
  SendMessage(edit, EM_SETREADONLY, 1, 0);
  // Every editing key is refused, and nothing else changes: no notifications arrive.
  Run({K(VK_END), T("x"), K(VK_BACK), K('V', VK_CONTROL), K('A', VK_CONTROL), K(VK_DELETE),
       K('X', VK_CONTROL)});
  EXPECT_EQ(GetWindowText(edit), L"fixed");
  EXPECT_TRUE(Codes().empty());
  Run(K('C', VK_CONTROL));
  EXPECT_EQ(Clipboard(), L"fixed") << "read-only text can still be copied";
}

TEST_F(EditControlTest, OneLevelUndoTakesATypingRunWhole) {
  HWND edit = Make(ES_AUTOHSCROLL);
  // Two text events make one typing run.
  Run({T("ab"), T("c")});
  EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
  // One undo takes out all of "abc".
  Run(K('Z', VK_CONTROL));
  EXPECT_EQ(GetWindowText(edit), L"");
  Run(K('Z', VK_CONTROL));
  EXPECT_EQ(GetWindowText(edit), L"abc") << "undoing the undo redoes";
  Run({K(VK_LEFT), T("x")});
  EXPECT_EQ(GetWindowText(edit), L"abxc");
  // Only the "x" typed after the caret move is undone.
  SendMessage(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(GetWindowText(edit), L"abc") << "a caret move starts a new step";
  // Setting the text programmatically leaves nothing to undo.
  SetWindowText(edit, L"new");
  EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
}

TEST_F(EditControlTest, MouseSelectsByDragShiftClickAndDoubleClick) {
  Make(ES_AUTOHSCROLL, L"hello world");
  // w is the 'o' of "world", so a double click just right of its left edge falls inside that word.
  POINT a = AtChar(2), b = AtChar(5), c = AtChar(8), w = AtChar(7);
  // a.x - 1 is exactly the left edge of character 2, so the press puts the anchor at 2 and the
  // drag to character 5 selects 2..5.
  Input::MouseButton(m_top, Input::Button::Left, true, a.x - 1, a.y);
  Input::MouseMove(m_top, b.x - 1, b.y);
  Input::MouseButton(m_top, Input::Button::Left, false, b.x - 1, b.y);
  PumpPending();
  EXPECT_EQ(Sel(), (std::pair<int, int>{2, 5}));
  // The capture taken for the drag ends with the release.
  EXPECT_EQ(GetCapture(), nullptr);

  // A second apart, this press cannot pair with the earlier one as a double click.
  Clock::Advance(1000);
  Input::Key(m_top, VK_SHIFT, true);
  Input::MouseButton(m_top, Input::Button::Left, true, c.x - 1, c.y);
  Input::MouseButton(m_top, Input::Button::Left, false, c.x - 1, c.y);
  Input::Key(m_top, VK_SHIFT, false);
  PumpPending();
  EXPECT_EQ(Sel(), (std::pair<int, int>{2, 8})) << "Shift extends from the anchor";

  Clock::Advance(1000);
  for (int i = 0; i < 2; ++i) {
    // Both presses fall at the same point within one clock instant, so the second is a double
    // click.
    Input::MouseButton(m_top, Input::Button::Left, true, w.x + 2, w.y);
    Input::MouseButton(m_top, Input::Button::Left, false, w.x + 2, w.y);
  }
  PumpPending();
  // The word "world" runs from 6 to 11.
  EXPECT_EQ(Sel(), (std::pair<int, int>{6, 11})) << "a double click takes the word";
}

TEST_F(EditControlTest, CompositionShowsAtTheCaretAndCommitsOnce) {
  HWND edit = Make(ES_AUTOHSCROLL, L"ab");
  Run(K(VK_END));
  // The input-method rectangle with the caret after "ab", to compare with its position while
  // composing.
  RECT before = HeadlessBackend::Active()->GetTextInputRect();
  Input::Composition(m_top, "ni", 2);
  PumpPending();
  EXPECT_EQ(GetWindowText(edit), L"ab");
  EXPECT_TRUE(Codes().empty()) << "composing changes no text";
  HWND where = nullptr;
  RECT during = HeadlessBackend::Active()->GetTextInputRect(&where);
  EXPECT_EQ(where, edit);
  // The candidate rectangle moves right with the composition's caret and is reported for the
  // editor.
  EXPECT_GT(during.left, before.left) << "the candidate window follows the composition's caret";

  Input::Composition(m_top, "\xe4\xbd\xa0", 1);  // the input method shows the character
  Input::Text(m_top, "\xe4\xbd\xa0");            // and commits it
  PumpPending();
  EXPECT_EQ(GetWindowText(edit), L"ab\x4F60");
  auto codes = Codes();
  // Showing the composed character and then committing it inserts it once, with a single
  // EN_CHANGE.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 1);

  Input::Composition(m_top, "x", 1);
  Input::Composition(m_top, "", 0);  // cancelled
  PumpPending();
  EXPECT_EQ(GetWindowText(edit), L"ab\x4F60");
  // A composition cancelled with an empty string leaves the text alone and the caret after the
  // committed character, at 3.
  EXPECT_EQ(Sel(), (std::pair<int, int>{3, 3}));
}

TEST_F(EditControlTest, LongLineScrollsToKeepTheCaretInView) {
  HWND edit = Make(ES_AUTOHSCROLL, L"abcdefghijklmnopqrstuvwxyz", 60);
  Run(K(VK_END));
  // At 60 pixels wide the 26 letters overflow; after End, the last letter must sit in view between
  // 30 and 60.
  int last = GET_X_LPARAM(SendMessage(edit, EM_POSFROMCHAR, 25, 0));
  EXPECT_GT(last, 30);
  EXPECT_LT(last, 60);
  // The first letter is scrolled off to a negative x.
  EXPECT_LT(GET_X_LPARAM(SendMessage(edit, EM_POSFROMCHAR, 0, 0)), 0);
  Run(K(VK_HOME));
  EXPECT_EQ(GET_X_LPARAM(SendMessage(edit, EM_POSFROMCHAR, 0, 0)), 0);
}

// The editor's text lands on the pixels where the toolkit's idle drawing puts the same text
// in the same rectangle, so a field does not jump when its editor opens.
TEST_F(EditControlTest, TextMatchesTheToolkitsIdleDrawing) {
  Make(ES_AUTOHSCROLL, L"Hello \x4F60\x597D g");
  // The focus is dropped so no caret is drawn over the text.
  SetFocus(nullptr);  // no caret
  Surface frame = Frame();
  Surface idle(kEditWidth, kEditHeight);
  // The reference is drawn on white in black, in the same rectangle and font, centred vertically
  // on one line.
  idle.FillRect(RECT{0, 0, kEditWidth, kEditHeight}, 0xFFFFFFFF);
  MRender::DrawTextW(idle, CRect(0, 0, kEditWidth, kEditHeight), L"Hello \x4F60\x597D g",
                     0xFF000000, TextFont{L"DejaVu Sans", 14, 0}, DT_SINGLELINE | DT_VCENTER);
  int differing = 0, inked = 0;
  for (int y = 0; y < kEditHeight; ++y)
    for (int x = 0; x < kEditWidth; ++x) {
      uint32_t expected = idle.GetPixel(x, y);
      differing += frame.GetPixel(kEditAt.x + x, kEditAt.y + y) != expected;
      inked += expected != 0xFFFFFFFF;
    }
  // Enough ink so that the equality below cannot pass on two blank images.
  EXPECT_GT(inked, 100);
  EXPECT_EQ(differing, 0);
}

TEST_F(EditControlTest, CaretBlinksAndSelectionShowsOnlyWithFocus) {
  HWND edit = Make(ES_AUTOHSCROLL);
  const int y = kEditAt.y + kEditHeight / 2;
  // The caret of an empty editor sits at its left edge, so the first column of the middle row is
  // black while it shows.
  auto caretOn = [&] { return Frame().GetPixel(kEditAt.x, y) == 0xFF000000; };
  EXPECT_TRUE(caretOn());
  // Frame() pumps the queue, so each advance of one blink period lets the blink toggle the caret
  // before the pixel is read.
  Clock::Advance(kCaretBlinkMs);
  EXPECT_FALSE(caretOn());
  Clock::Advance(kCaretBlinkMs);
  EXPECT_TRUE(caretOn());

  auto highlighted = [&] {
    Surface f = Frame();
    int n = 0;
    // Counts pixels of the selection colour along the middle row.
    for (int x = 0; x < kEditWidth; ++x) n += f.GetPixel(kEditAt.x + x, y) == 0xFF0078D7;
    return n;
  };
  SetWindowText(edit, L"mmm");
  Run(K('A', VK_CONTROL));
  EXPECT_GT(highlighted(), 10);
  SetFocus(nullptr);
  // Without the focus, neither the selection nor the caret is drawn.
  EXPECT_EQ(highlighted(), 0);
  EXPECT_FALSE(caretOn());
}

TEST_F(EditControlTest, ParentColoursReplaceTheSystemOnes) {
  // Static so the address returned as the LRESULT stays valid after the handler returns, and so
  // the captureless lambda can name it.
  static SolidBrush brush{0x351806};
  PortRecorder::s_handler = [](const RecordedMessage& m, LRESULT& result) {
    if (m.message != WM_CTLCOLOREDIT) return false;
    reinterpret_cast<EditColorContext*>(m.wParam)->textColor = 0xFFFFFF;
    reinterpret_cast<EditColorContext*>(m.wParam)->transparent = true;
    result = reinterpret_cast<LRESULT>(&brush);
    return true;
  };
  Make(ES_AUTOHSCROLL);
  // The brush value 0x351806 appears as pixel 0xFF061835: its low byte becomes red and its high
  // byte blue, with full alpha. Row 2 is above the text, so only the background shows.
  EXPECT_EQ(Frame().GetPixel(kEditAt.x + 100, kEditAt.y + 2), 0xFF061835u);
  // With white as the text colour, the caret of the empty editor is drawn white.
  EXPECT_EQ(Frame().GetPixel(kEditAt.x, kEditAt.y + kEditHeight / 2), 0xFFFFFFFFu)
      << "the caret in the text colour";
}

// As on Windows, hiding the focused editor hides it first and then gives the focus to its
// parent, so a handler of the focus loss finds the editor hidden.
TEST_F(EditControlTest, HidingTheFocusedEditorMovesTheFocusAfterwards) {
  HWND edit = Make(ES_AUTOHSCROLL);
  bool visibleAtLoss = true;
  PortRecorder::s_handler = [&](const RecordedMessage& m, LRESULT&) {
    // Records whether the editor is still visible at the moment its focus loss is reported.
    if (m.message == WM_COMMAND && HIWORD(m.wParam) == EN_KILLFOCUS)
      visibleAtLoss = IsWindowVisible(edit);
    return false;
  };
  ShowWindow(edit, SW_HIDE);
  EXPECT_FALSE(visibleAtLoss);
  // The focus goes to the parent.
  EXPECT_EQ(GetFocus(), m_top);
}

// Over a layered dialog the editor is a popup owned by the dialog; it reports there.
TEST_F(EditControlTest, PopupEditorReportsToItsOwner) {
  HWND edit = CreateWindowEx(0, L"Edit", L"", WS_POPUP | ES_AUTOHSCROLL, 400, 300, 120, 24,
                             m_top, nullptr, nullptr, nullptr);
  // Shown without activation, then given the focus explicitly so typed text reaches it.
  ShowWindow(edit, SW_SHOWNOACTIVATE);
  SetFocus(edit);
  PortRecorder::Clear();
  Run(T("ok"));
  EXPECT_EQ(GetWindowText(edit), L"ok");
  EXPECT_TRUE(HeadlessBackend::Active()->IsShown(edit));
  int changes = 0;
  for (const auto& m : PortRecorder::Filter({WM_COMMAND}))
    changes += m.hwnd == m_top && HIWORD(m.wParam) == EN_CHANGE;
  // "ok" is two characters, each giving one EN_CHANGE to the owner.
  EXPECT_EQ(changes, 2);
  Surface frame;
  EXPECT_TRUE(HeadlessBackend::Active()->CopyFrame(edit, frame)) << "it presents its own frame";
}

// A parent that destroys the editor from a notification (an owner closing its field) must
// not leave the editor touching itself afterwards.
TEST_F(EditControlTest, ParentMayDestroyTheEditorInANotification) {
  for (WORD code : {EN_UPDATE, EN_CHANGE, EN_MAXTEXT}) {
    SCOPED_TRACE(code);
    HWND edit = Make(ES_AUTOHSCROLL);
    // A limit of 1 makes the 'b' of "ab" raise EN_MAXTEXT, while the 'a' raises EN_UPDATE and
    // EN_CHANGE, so each code in the loop fires.
    SendMessage(edit, EM_LIMITTEXT, 1, 0);
    PortRecorder::s_handler = [code](const RecordedMessage& m, LRESULT&) {
      if (m.message == WM_COMMAND && HIWORD(m.wParam) == code)
        DestroyWindow(reinterpret_cast<HWND>(m.lParam));
      return false;
    };
    Run(T("ab"));
    EXPECT_FALSE(IsWindow(edit));
    // Reset before the next Make, whose own notifications must not destroy the new editor.
    PortRecorder::s_handler = nullptr;
  }
}

}  // namespace
