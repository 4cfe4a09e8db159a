// ctest-label: vexui-controls
// Labels and the numeric spinner on the headless backend: MText's pictures (mark, shadow,
// background, picture, lines) against reference pictures and against each other, and
// MSpinButton driven by raw key and pointer events with its reports recorded.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ControlDialogTest.h"
#include "tests/support/GoldenImage.h"
#include "vexui/controls/MSpinButton.h"
#include "vexui/controls/MText.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MRender.h"
#include "vexui/port/VirtualKeys.h"

using namespace VexUI;

namespace {

// Records the keys that reach it, to show which keys another control absorbed.
class KeyProbe : public MControlFont {
 public:
  KeyProbe(MObject* parent, UINT id, const CRect& rect) : MControlFont(parent, id, rect, L"", 1, 1, 1) {}
  void DrawControl(Surface&, const CRect&) override {}
  int OnControlKeyDown(UINT key, UINT, UINT) override {
    keys.push_back(key);
    return 1;
  }
  std::vector<UINT> keys;
};

class TextControls : public ControlDialogTest {
 protected:
  void SetUp() override {
    ControlDialogTest::SetUp();
    // A picture for the label's left edge.
    Surface dot(12, 12);
    MRender::DrawRoundRectange(dot, CRect(0, 0, 12, 12), 6, 0xFF2E9BFF, 0xFFFFFFFF, 1);
    SaveSkin(dot, "text_dot.png");
    Open(CRect(100, 100, 500, 400));
  }
  MText* Label(UINT id, const CRect& rect, const wchar_t* title) {
    auto* t = static_cast<MText*>(m_dlg->CreateControl(L"MText", id, rect, title, 1, 1));
    t->SetTextColor(0xFFFFFFFF);
    return t;
  }
  static bool SamePixels(const Surface& a, const Surface& b) {
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
  }
};

// --- MText ---

TEST_F(TextControls, LabelPictures) {
  Label(1, CRect(10, 10, 260, 34), L"Plain label 键盘");
  Label(2, CRect(10, 40, 260, 64), L"Press Fn + F1 to switch")->SetMarkText(L"Fn + F1");
  MText* shadow = Label(3, CRect(10, 70, 260, 94), L"Profile 2 active");
  shadow->SetMarkText(L"2", 0xFF2EC4FF, 0);
  shadow->EnableShadow(1);
  Label(4, CRect(10, 100, 260, 124), L"Shadowed title")->EnableShadow(1);
  MText* back = Label(5, CRect(10, 130, 260, 154), L"Centred on green");
  back->EnableTextBack(1, 0xFF008000);
  back->SetAlignment(1);
  Label(6, CRect(10, 160, 260, 184), L"With a picture")->SetImage(L"text_dot.png", 1);
  MText* lines = Label(7, CRect(10, 190, 130, 250), L"A label that wraps over several lines");
  lines->EnableMultiLine(1);
  lines->EnableVCenter(1);
  EXPECT_TRUE(MatchesGolden(Composed(CRect(0, 0, 270, 260)), "text_labels", 2));
}

TEST_F(TextControls, AMarkNotFoundAtOrAfterTheStartDrawsThePlainTitle) {
  Label(1, CRect(10, 10, 210, 34), L"Lighting on and on");
  Surface plain = Composed(CRect(10, 10, 210, 34));
  MText* t = static_cast<MText*>(m_dlg->GetControl(1));
  struct {
    const wchar_t* mark;
    int start;
    bool same;
  } cases[] = {
      {L"off", 0, true},     // not in the title
      {L"Light", 1, true},   // only before the start index
      {L"on", 9, false},     // the second "on" is at index 13, after the start
      {L"", 0, true},        // no mark
  };
  for (const auto& c : cases) {
    t->SetMarkText(c.mark, 0xFFED801B, c.start);
    EXPECT_EQ(SamePixels(plain, Composed(CRect(10, 10, 210, 34))), c.same) << c.start;
  }
}

TEST_F(TextControls, LabelIsCreatedDisabledRedrawsOnlyOnChangeAndAbsorbsTheWheel) {
  MText* t = Label(1, CRect(10, 10, 110, 30), L"hello");
  EXPECT_EQ(t->IsEnabled(), 0);
  EXPECT_EQ(t->GetTitle(), L"hello");
  Composed();
  ASSERT_EQ(t->GetUpdate(), 1);
  t->EnableShadow(0);  // unchanged
  t->SetMarkText(L"");
  EXPECT_EQ(t->GetUpdate(), 1);
  t->EnableShadow(1);
  EXPECT_EQ(t->GetUpdate(), 0);
  EXPECT_EQ(t->OnControlScroll(1, 1, CPoint(20, 20)), 1);
}

// --- MSpinButton ---

class Spin : public TextControls {
 protected:
  void SetUp() override {
    TextControls::SetUp();
    m_spin = static_cast<MSpinButton*>(m_dlg->CreateControl(L"MSpinButton", 40, CRect(20, 20, 100, 44), nullptr, 1, 1));
    ASSERT_TRUE(m_spin);
    m_probe = new KeyProbe(m_dlg.get(), 41, CRect(200, 200, 210, 210));
    m_probe->SetManager(&Pm());
    Pm().GetControls().push_back(m_probe);
    Click(30, 30);  // the spin takes the keyboard focus
    ASSERT_EQ(m_spin->IsFocused(), 1);
    m_dlg->notes.clear();
  }
  MSpinButton* m_spin = nullptr;
  KeyProbe* m_probe = nullptr;
};

TEST_F(Spin, KeysWhileFocused) {
  struct {
    int from;
    UINT key;
    int to;
  } cases[] = {
      {0, '5', 5},            {5, '7', 57},         {57, VK_NUMPAD0 + 3, 1},  // 573: the minimum
      {12, '3', 1},           // 123 is above the maximum: the minimum
      {100, '4', 4},          // a fourth digit starts again
      {10, '0', 100},         {57, VK_BACK, 5},     {5, VK_BACK, 0},
      {50, VK_UP, 51},        {50, VK_ADD, 51},     {100, VK_UP, 1},
      {50, VK_DOWN, 49},      {50, VK_SUBTRACT, 49}, {1, VK_DOWN, 100},
      {42, VK_LEFT, 42},      {42, VK_RIGHT, 42},
  };
  for (const auto& c : cases) {
    m_spin->SetValue(c.from);
    m_dlg->notes.clear();
    Tap(c.key);
    EXPECT_EQ(m_spin->GetValue(), c.to) << c.from << " key " << c.key;
    std::vector<UINT> expected;
    if (c.to != c.from) expected.push_back(CN_SPIN_CHANGED);
    EXPECT_EQ(m_dlg->Codes(40), expected) << c.from << " key " << c.key;
  }
  // Every one of those keys was taken by the spin; another key goes on.
  EXPECT_TRUE(m_probe->keys.empty());
  Tap(VK_HOME);
  EXPECT_EQ(m_probe->keys, std::vector<UINT>{VK_HOME});
}

TEST_F(Spin, ArrowsWrapAndReportOnlyTheSpin) {
  m_spin->SetValue(99);
  CRect up = m_dlg->GetControl(MSpinButton::kUpId)->GetRect();
  CRect down = m_dlg->GetControl(MSpinButton::kDownId)->GetRect();
  EXPECT_EQ(up.right, 100);
  EXPECT_EQ(down.top, up.bottom);
  for (int expected : {100, 1, 2}) {
    Click(up.left + 2, up.top + 2);
    EXPECT_EQ(m_spin->GetValue(), expected);
  }
  Click(down.left + 2, down.top + 2);
  Click(down.left + 2, down.top + 2);
  EXPECT_EQ(m_spin->GetValue(), 100);
  EXPECT_EQ(m_dlg->Codes(40), std::vector<UINT>(5, CN_SPIN_CHANGED));
  for (const ControlNote& n : m_dlg->notes) EXPECT_EQ(n.id, 40u);
}

TEST_F(Spin, KeysAreIgnoredWithoutFocusAndTheRichSpinnerIsNotBuilt) {
  Click(300, 250);  // elsewhere: the spin loses the focus
  EXPECT_EQ(m_spin->IsFocused(), 0);
  Tap('7');
  EXPECT_EQ(m_spin->GetValue(), 0);
  for (const wchar_t* name : {L"CSpinButton", L"MRichEdit", L"MEditEx"})
    EXPECT_EQ(m_dlg->CreateControl(name, 50, CRect(0, 0, 10, 10), nullptr, 1, 1), nullptr);
}

}  // namespace
