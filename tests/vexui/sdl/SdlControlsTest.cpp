// ctest-label: vexui-sdl
// vexui-demo's controls section on the sdl backend under its own Xvfb: xdotool clicks on
// every kind of button print their notifications; Latin and Chinese text typed by key
// symbol reaches a text field; selection, copy and paste go through the X clipboard (read
// and written with xclip), a digits-only field refusing what it must; the focus moves by
// Tab and by a click elsewhere; and screenshots show the skin pictures and the typed text
// at chosen points.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/DemoSession.h"
#include "vexui/port/Surface.h"

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The section's window lies at (100, 100) on the screen, 640 x 340.
constexpr int kLeft = 100;
constexpr int kTop = 100;
constexpr int kWidth = 640;
constexpr int kHeight = 340;

// Client points of the section's controls.
struct Spot {
  int x, y;
};
constexpr Spot kNameField{400, 104};
constexpr Spot kDigitsField{400, 144};
constexpr Spot kPasswordField{400, 184};
constexpr Spot kEmptySpot{180, 310};  // the dialog's background, below the buttons

std::string Notify(unsigned id, unsigned code, long lParam = 0) {
  return "notify id=" + std::to_string(id) + " code=" + std::to_string(code) +
         " wParam=0 lParam=" + std::to_string(lParam);
}

class SdlControls : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveProgram("xclip")) GTEST_SKIP() << "xclip missing: run scripts/setup";
    m_session = std::make_unique<DemoSession>("controls", false);
    ASSERT_TRUE(m_session->ok) << m_session->error;
  }
  void TearDown() override {
    if (m_session && m_session->ok) {
      EXPECT_TRUE(m_session->Close());
    }
  }
  DemoSession& S() { return *m_session; }
  DemoProcess& Demo() { return *m_session->demo; }
  // Waits for `line` (skipping the lines before it).
  void Expect(const std::string& line) { EXPECT_EQ(Demo().WaitForLine(line, 5000), line) << Demo().AllLines(); }
  bool Printed(const std::string& prefix) {
    for (const std::string& line : Demo().Lines())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }
  void Keys(const std::string& keys) { S().X("xdotool key --delay 40 " + keys); }
  // The X clipboard as xclip reads it.
  std::string ClipboardText() { return S().X("timeout 3 xclip -o -selection clipboard"); }
  // Puts text on the X clipboard; xclip stays as its owner (until another takes it or the
  // server ends) without holding our pipe.
  void SetClipboard(const std::string& text) {
    S().X("printf '%s' '" + text + "' | xclip -display " + S().server.Name() + " -selection clipboard -i >/dev/null");
  }
  // The section's window as it is on the screen.
  VexUI::Port::Surface Shot(const std::string& name) {
    Sleep(300);
    VexUI::Port::Surface shot = S().Screen(kLeft, kTop, kWidth, kHeight);
    shot.SavePng(std::string(KEYMORA_PROGRAM_DIR) + "/tests/controls-" + name + ".png");
    return shot;
  }
  // Light (text) pixels in a client rectangle of a screenshot.
  static int Inked(const VexUI::Port::Surface& shot, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        unsigned p = shot.GetPixel(x, y);
        if (((p >> 16) & 0xFF) > 0xB0 && ((p >> 8) & 0xFF) > 0xB0 && (p & 0xFF) > 0xB0) ++n;
      }
    return n;
  }
  static unsigned Rgb(const VexUI::Port::Surface& shot, int x, int y) { return shot.GetPixel(x, y) & 0xFFFFFF; }

  std::unique_ptr<DemoSession> m_session;
};

// Each button reports what a click on it reports, and nothing else: the lines a click
// prints are exactly the expected ones, in order, at once. The click lands the moment the
// pointer arrives, as a tip or bubble that hovering shows comes up. A disabled button says
// nothing.
TEST_F(SdlControls, ClicksPrintEachButtonsNotifications) {
  const struct {
    Spot at;
    const char* what;
    std::vector<std::string> lines;
  } cases[] = {
      {{80, 72}, "push button", {Notify(301, 1), Notify(301, 2)}},
      {{204, 72}, "text button", {Notify(303, 1), Notify(303, 2)}},
      {{284, 72}, "image button", {Notify(302, 1), Notify(302, 2)}},
      {{40, 108}, "check box", {Notify(304, 2), "check id=304 value=1"}},
      {{282, 108}, "switch", {Notify(305, 2, 1), "check id=305 value=1"}},
      {{200, 140}, "second radio", {Notify(307, 2), "check id=306 value=0", "check id=307 value=1"}},
      {{32, 172}, "first swatch", {Notify(308, 1), Notify(308, 2)}},
      {{42, 214}, "icon button", {Notify(312, 1), Notify(312, 2)}},
      {{100, 264}, "countdown start", {Notify(315, 1), Notify(315, 2), "timer running=1"}},
      // The click stops the countdown: reported once, by the click, long before it runs out.
      {{100, 264}, "countdown stop", {Notify(315, 1), Notify(315, 2), "timer running=0"}},
      {{613, 137}, "spinner's up arrow", {Notify(337, 28), "spin value=51"}},
  };
  for (const auto& c : cases) {
    // A second click on the same spot within the double-click time would be a double click.
    if (std::string(c.what) == "countdown stop") Sleep(600);
    const size_t before = Demo().Lines().size();
    S().MoveTo(c.at.x, c.at.y);
    S().X("xdotool click 1");
    Demo().WaitForLine(c.lines.back(), 2000);
    const std::vector<std::string>& all = Demo().Lines();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.lines)
        << c.what << "\n" << Demo().AllLines();
  }
  S().ClickAt(248, 264);  // the disabled button
  S().ClickAt(kEmptySpot.x, kEmptySpot.y);
  Demo().WaitForLine("-", 300);  // read what came
  for (const std::string& line : Demo().Lines()) EXPECT_EQ(line.find("id=316 "), std::string::npos) << line;
}

// Latin text typed with `xdotool type` and Chinese by key symbol reach the field as they are
// typed; a click elsewhere closes the editor (reported twice: focus loss, then close), and
// the idle field shows the text where the editor showed it.
TEST_F(SdlControls, TypedLatinAndChineseTextReachesTheField) {
  S().ClickAt(kNameField.x, kNameField.y);
  EXPECT_EQ(Demo().WaitForLine(Notify(331, 30), 5000), Notify(331, 30));  // the editor opened
  S().X("xdotool type --delay 40 'Key 7'");
  Keys("U952E U76D8");  // 键盘
  Expect("text id=331 value=Key 7键盘");
  VexUI::Port::Surface editing = Shot("typing");
  // The Chinese characters stand right of the Latin ones, in light ink.
  EXPECT_GT(Inked(editing, 348, 96, 380, 114), 15);
  EXPECT_GT(Inked(editing, 384, 96, 414, 114), 25);

  S().ClickAt(kEmptySpot.x, kEmptySpot.y);
  Expect("end id=331 value=Key 7键盘");
  Expect("end id=331 value=Key 7键盘");
  VexUI::Port::Surface idle = Shot("typed");
  EXPECT_GT(Inked(idle, 348, 96, 380, 114), 15);
  EXPECT_GT(Inked(idle, 384, 96, 414, 114), 25);
  EXPECT_LT(Inked(idle, 430, 92, 610, 116), 3);  // nothing past the text
}

// Copy of a selection made with Shift and the arrows reaches the X clipboard; a paste from
// it (Chinese included) is inserted at the caret. The digits-only field with its limit of 5
// refuses a pasted "12a" and cuts a long number at 5 digits. A password field copies
// nothing.
TEST_F(SdlControls, SelectionCopyAndPasteGoThroughTheXClipboard) {
  S().ClickAt(kNameField.x, kNameField.y);
  S().X("xdotool type --delay 40 'abc def'");
  Expect("text id=331 value=abc def");
  Keys("shift+Left shift+Left shift+Left ctrl+c");
  Sleep(200);
  EXPECT_EQ(ClipboardText(), "def");
  Keys("End ctrl+v");
  Expect("text id=331 value=abc defdef");

  SetClipboard("灯光");
  Keys("Home ctrl+v");
  Expect("text id=331 value=灯光abc defdef");

  // Tab takes the focus to the digits field.
  SetClipboard("12a");
  Keys("Tab");
  Expect(Notify(332, 30));
  Keys("ctrl+v");
  SetClipboard("98765432");
  Keys("ctrl+v");
  Expect("text id=332 value=98765");
  EXPECT_FALSE(Printed("text id=332 value=1"));  // the refused paste changed nothing

  S().ClickAt(kPasswordField.x, kPasswordField.y);
  Expect(Notify(333, 30));
  S().X("xdotool type --delay 40 'secret'");
  Expect("text id=333 value=secret");
  Keys("ctrl+a ctrl+c ctrl+x");
  Sleep(200);
  EXPECT_EQ(ClipboardText(), "98765432");
  Keys("End x");
  Expect("text id=333 value=secretx");  // cut removed nothing either
}

// Tab moves the focus from field to field in creation order (the one left reports its end
// twice, the next one its beginning), a click on the dialog's background takes it away, and
// the screen shows the pictures: field frames normal and editing, the checked radio's dot,
// the swatches, the disabled button, the spinner's light field.
TEST_F(SdlControls, FocusMovesByTabAndByAClickAndTheScreenShowsTheSkins) {
  VexUI::Port::Surface rest = Shot("rest");
  EXPECT_EQ(Rgb(rest, 340, 104), 0x2C3442u);    // the name field's border, normal frame
  EXPECT_EQ(Rgb(rest, 612, 104), 0x1C222Cu);    // and its face
  EXPECT_EQ(Rgb(rest, 28, 140), 0x10A8FDu);     // the checked radio's dot
  EXPECT_EQ(Rgb(rest, 32, 172), 0xFF5A5Fu);     // the first swatch
  EXPECT_EQ(Rgb(rest, 96, 172), 0x10A8FDu);     // the checked third one
  EXPECT_EQ(Rgb(rest, 200, 264), 0x1A202Au);    // the disabled button's face
  EXPECT_EQ(Rgb(rest, 570, 144), 0xF4F4F4u);    // the spinner's field
  EXPECT_GT(Inked(rest, 26, 64, 140, 82), 30);  // "Apply 应用"
  EXPECT_GT(Inked(rest, 340, 20, 620, 44), 60); // the caption

  S().ClickAt(kNameField.x, kNameField.y);
  Expect(Notify(331, 30));
  Keys("Tab");
  Expect("end id=331 value=");
  Expect("end id=331 value=");
  Expect(Notify(332, 30));
  VexUI::Port::Surface tabbed = Shot("tabbed");
  EXPECT_EQ(Rgb(tabbed, 340, 144), 0x10A8FDu);  // the digits field's editing frame
  EXPECT_EQ(Rgb(tabbed, 340, 104), 0x2C3442u);  // the name field back to normal
  Keys("4 2");
  Expect("text id=332 value=42");

  S().ClickAt(kEmptySpot.x, kEmptySpot.y);
  Expect("end id=332 value=42");
  VexUI::Port::Surface left = Shot("left");
  EXPECT_EQ(Rgb(left, 340, 144), 0x2C3442u);
  EXPECT_GT(Inked(left, 346, 134, 380, 154), 10);  // "42" drawn idle
}

}  // namespace
