// ctest-label: vexui-device
// The key function picker on the headless backend: every built-in item reached by a press
// at its centre, gaps, marks, tooltips of the function row, the frames drawn per state and
// a reference picture of the whole picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/support/GoldenImage.h"
#include "tests/vexui/device/DeviceTestDialog.h"
#include "vexui/core/PaintManager.h"
#include "vexui/device/KeyFuncControl.h"

using namespace VexUI;

namespace {

constexpr int kLeft = 10, kTop = 10;
// Frames 0-2 of the fixture skin: normal, hover, checked.
constexpr uint32_t kFrames[3] = {0xFF2A3444, 0xFF3C8C50, 0xFF1070C0};

class KeyFunc : public DeviceDialogTest {
 protected:
  void SetUp() override {
    DeviceDialogTest::SetUp();
    SaveStrip("img_customkey.png", 36, 28, {kFrames[0], kFrames[1], kFrames[2], 0xFF606060});
    // One plain white square stands for every function-row picture.
    MakeSkinFolder("icon");
    Port::Surface icon(20, 20);
    icon.FillRect(CRect(4, 4, 16, 16), 0xFFFFFFFF);
    for (const char* name : {"pc", "cal", "email", "multimedia", "playpause", "stop", "pre", "next", "vol_down",
                             "vol_up", "vol_mute", "home", "web_refresh", "web_stop", "web_backward",
                             "web_foreward", "favorites", "web_search"})
      SaveSkin(icon, std::string("icon/icon_") + name + ".png");
    OpenFull(CRect(100, 100, 100 + 930, 100 + 260));
    m_picker = Adopt(new KeyFuncControl(m_dlg.get(), 7, CRect(kLeft, kTop, kLeft + 904, kTop + 237), 1));
    m_picker->SetImage(L"img_customkey.png", 4);
    m_picker->InitItemInfo();
    Composed();
  }
  KeyFuncControl::Item ItemAt(int index) {
    KeyFuncControl::Item item;
    EXPECT_TRUE(m_picker->GetItem(index, &item));
    return item;
  }
  CPoint Centre(const CRect& r) { return CPoint(kLeft + (r.left + r.right) / 2, kTop + (r.top + r.bottom) / 2); }
  int IndexOf(const std::wstring& text, int nth = 0) {
    for (int i = 0; i < m_picker->GetItemCount(); ++i)
      if (ItemAt(i).text == text && nth-- == 0) return i;
    return -1;
  }
  int IndexOfCode(int code) {
    for (int i = 0; i < m_picker->GetItemCount(); ++i)
      if (ItemAt(i).code == code) return i;
    return -1;
  }
  void Move(const CPoint& p) {
    Port::Input::MouseMove(Hwnd(), p.x, p.y);
    Pump();
  }

  KeyFuncControl* m_picker = nullptr;
};

TEST_F(KeyFunc, EveryItemIsReachedAtItsCentreAndReportsItsData) {
  const int n = m_picker->GetItemCount();
  ASSERT_EQ(n, 18 + 104);
  std::set<int> codes;
  for (int i = 0; i < n; ++i) {
    const KeyFuncControl::Item item = ItemAt(i);
    SCOPED_TRACE(i);
    codes.insert(item.code);
    // No two items overlap, so the centre reaches exactly this one.
    for (int j = 0; j < i; ++j) EXPECT_FALSE(item.rect.Intersects(ItemAt(j).rect)) << "item " << j;
    Dlg().full.clear();
    const CPoint c = Centre(item.rect);
    Click(c.x, c.y);
    EXPECT_EQ(Dlg().Of(7), (std::vector<FullNote>{{7, 1, i, 0}})) << "a press reports, a release does not";
    int code = 0, v2 = -1, v3 = -1;
    std::wstring text;
    ASSERT_TRUE(m_picker->GetCurItemData(nullptr, &code, &v2, &v3, &text));
    EXPECT_EQ(code, item.code);
    EXPECT_EQ(text, item.text);
    EXPECT_EQ(v2, 0);
    EXPECT_EQ(v3, 0);
  }
  EXPECT_EQ(codes.size(), static_cast<size_t>(n)) << "every item has a code of its own";
}

TEST_F(KeyFunc, LayoutOfTheWideAndTallKeysAndTheFunctionRow) {
  struct Case {
    const wchar_t* text;
    int code;
    CRect rect;
  } cases[] = {
      {L"Esc", 41, {0, 38, 36, 66}},          {L"Pause", 72, {694, 38, 730, 66}},
      {L"=", 46, {468, 76, 504, 104}},        {L"Back", 42, {507, 76, 595, 104}},
      {L"-", 86, {867, 76, 903, 104}},        {L"+", 87, {867, 109, 903, 170}},
      {L"'", 52, {478, 142, 514, 170}},       {L"Up", 82, {655, 175, 691, 203}},
      {L"Enter", 88, {867, 175, 903, 236}},   {L"Space", 44, {159, 208, 383, 236}},
      {L".", 99, {789, 208, 864, 236}},       {L"Right", 79, {694, 208, 730, 236}},
      {L"", 249, {0, 0, 43, 28}},             {L"", 247, {850, 0, 893, 28}},
  };
  for (const Case& c : cases) {
    const int i = IndexOfCode(c.code);
    ASSERT_NE(i, -1) << c.code;
    const KeyFuncControl::Item item = ItemAt(i);
    EXPECT_EQ(item.text, c.text) << c.code;
    EXPECT_EQ(item.rect, c.rect) << c.code;
  }
}

TEST_F(KeyFunc, LeftAndRightModifiersDiffer) {
  struct Case {
    const wchar_t* text;
    int left, right;
  } cases[] = {{L"Shift", 225, 229}, {L"Ctrl", 224, 228}, {L"Alt", 226, 230}, {L"Win", 227, 231}};
  for (const Case& c : cases) {
    EXPECT_EQ(ItemAt(IndexOf(c.text, 0)).code, c.left) << c.text;
    EXPECT_EQ(ItemAt(IndexOf(c.text, 1)).code, c.right) << c.text;
    EXPECT_EQ(IndexOf(c.text, 2), -1) << c.text;
  }
}

TEST_F(KeyFunc, AGapReportsMinusOneAndLeavesNoItem) {
  const CPoint a = Centre(ItemAt(IndexOf(L"A")).rect);
  Click(a.x, a.y);
  ASSERT_TRUE(m_picker->GetCurItemData(nullptr, nullptr, nullptr, nullptr, nullptr));
  Dlg().full.clear();
  Click(kLeft + 70, kTop + 50);  // between Esc and F1
  EXPECT_EQ(Dlg().Of(7), (std::vector<FullNote>{{7, 1, -1, 0}}));
  EXPECT_FALSE(m_picker->GetCurItemData(nullptr, nullptr, nullptr, nullptr, nullptr));
  // Outside the control nothing is reported at all.
  Dlg().full.clear();
  Click(kLeft + 920, kTop + 240);
  EXPECT_TRUE(Dlg().Of(7).empty());
}

TEST_F(KeyFunc, MarksByItemDataAndTheFramesTheyDraw) {
  const int a = IndexOf(L"A");
  struct Case {
    int code, v2, v3;
    int checked;
  } cases[] = {{4, 0, 0, a}, {4, 1, 0, -1}, {4, 0, 0, a}, {0, 0, 0, -1}, {999, 0, 0, -1}};
  for (const Case& c : cases) {
    m_picker->SetItemCheckByItemData(c.code, c.v2, c.v3);
    EXPECT_EQ(m_picker->GetCheckedIndex(), c.checked) << c.code << "," << c.v2;
  }
  // A check clears the clicked item, and the clicked item stays until then.
  const CPoint s = Centre(ItemAt(IndexOf(L"S")).rect);
  Click(s.x, s.y);
  EXPECT_EQ(m_picker->GetClickedIndex(), IndexOf(L"S"));
  m_picker->SetItemCheckByItemData(4, 0, 0);
  EXPECT_EQ(m_picker->GetClickedIndex(), -1);
  EXPECT_FALSE(m_picker->GetCurItemData(nullptr, nullptr, nullptr, nullptr, nullptr));
  // Checked "A" in frame 2, hovered "D" in frame 1, "F" in frame 0; the corner pixels show
  // the frame around the text.
  const CPoint d = Centre(ItemAt(IndexOf(L"D")).rect);
  Move(d);
  auto corner = [&](const wchar_t* text) {
    const CRect r = ItemAt(IndexOf(text)).rect;
    return PixelAt(kLeft + r.left + 2, kTop + r.top + 2);
  };
  EXPECT_EQ(corner(L"A"), kFrames[2]);
  EXPECT_EQ(corner(L"D"), kFrames[1]);
  EXPECT_EQ(corner(L"F"), kFrames[0]);
  // The wide Space key is a 9-slice of the frame: the same colour throughout.
  const CRect space = ItemAt(IndexOf(L"Space")).rect;
  EXPECT_EQ(PixelAt(kLeft + space.left + 100, kTop + space.top + 3), kFrames[0]);
}

TEST_F(KeyFunc, OnlyDescribedFunctionItemsShowATooltip) {
  const CPoint pc = Centre(ItemAt(IndexOfCode(249)).rect);
  const CPoint win = Centre(ItemAt(IndexOfCode(231)).rect);
  const CPoint away(kLeft + 70, kTop + 50);
  auto hover = [&](const CPoint& p) {
    Move(away);
    Move(p);
    Move(CPoint(p.x + 1, p.y));  // the second move over the item shows its tooltip
  };
  hover(pc);
  EXPECT_NE(Pm().GetTooltipCtrlID(), 7u) << "no text yet";
  m_picker->SetItemDesc(249, L"My computer");
  m_picker->SetItemDesc(231, L"Right Windows key");
  hover(pc);
  EXPECT_EQ(Pm().GetTooltipCtrlID(), 7u);
  EXPECT_EQ(Pm().GetTooltipText(), L"My computer");
  // Leaving the item takes the tooltip away; key codes never show one.
  Move(away);
  EXPECT_NE(Pm().GetTooltipCtrlID(), 7u);
  hover(win);
  EXPECT_NE(Pm().GetTooltipCtrlID(), 7u);
}

TEST_F(KeyFunc, TheWheelIsNotTaken) {
  EXPECT_EQ(m_picker->OnControlScroll(0, 1, CPoint(kLeft + 5, kTop + 5)), 0);
}

TEST_F(KeyFunc, ReferencePictureOfThePicker) {
  const CPoint a = Centre(ItemAt(IndexOf(L"Space")).rect);
  Click(a.x, a.y);
  m_picker->SetItemCheckByItemData(0, 0, 0);
  m_picker->SetItemCheckByItemData(225, 0, 0);
  const CPoint q = Centre(ItemAt(IndexOf(L"Q")).rect);
  Move(q);
  EXPECT_TRUE(MatchesGolden(Composed(CRect(kLeft, kTop, kLeft + 904, kTop + 237)), "keyfunc_picker", 2));
}

}  // namespace
