// The "device" section: the keyboard view with the 110-key fixture board, a row of buttons
// switching its mode (100 names, 101 picking with a right-drag band and key tips, 102 the
// light preview on the window's tick, 103 painting, 104 live colours), a caption saying
// what the mode does and a line naming the last key reported. The device widgets share the
// window (their "Widgets" button swaps the views). Lines of its own: "mode <mode>" after a
// switch, "checked <count>" after a band and "light speed <speed>".
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/fixture_keyboard.h"
#include "vexui/controls/MText.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/demo/DemoDialog.h"
#include "vexui/demo/DemoPages.h"
#include "vexui/device/KeyboardCtrl.h"
#include "vexui/port/StringConv.h"

namespace VexUI::Demo {

namespace {

constexpr UINT kKeyboardId = 200, kFirstModeId = 210, kCaptionId = 220, kKeyLineId = 221;
constexpr UINT kSlowerId = 230, kFasterId = 231, kClearId = 232, kUncheckId = 233;
// The board sits centred under the buttons: the picture is 978 pixels wide.
constexpr int kBoardTop = 56;
constexpr COLORREF kPaintColour = 0xFDA810;  // the accent, #10A8FD
constexpr int kLightFrames = 24;

const wchar_t* const kModeTitles[] = {L"Names", L"Pick", L"Preview", L"Paint", L"Live"};
const wchar_t* const kModeCaptions[] = {
    L"100 · key names on plain tiles",
    L"101 · click to select a key, right-drag a band to check several; hover twice for a tip",
    L"102 · light preview: a wave runs across the board on the window's tick",
    L"103 · painting: a click turns a key dark, the next one gives it the paint colour",
    L"104 · live colours, as the device worker sets them"};

struct State {
  KeyboardCtrl* board = nullptr;
  MText* caption = nullptr;
  MText* keyLine = nullptr;
  int speed = 2;
};

State& TheState() {
  static State state;
  return state;
}

// The fixture board is drawn for this process (the real boards' pictures ship with their
// layouts): into a temporary file that is read at once and removed.
void LoadBoardPicture(KeyboardCtrl& board) {
  char path[] = "/tmp/vexui-demo-board-XXXXXX.png";
  const int fd = mkstemps(path, 4);
  if (fd < 0) return;
  close(fd);
  if (FixtureKeyboard::WriteFixtureKeyboard(path)) board.SetKeyboardImage(WideFromUtf8(path));
  unlink(path);
}

// One byte per key and frame: a bright band sweeping left to right over a dim board.
std::vector<uint8_t> WaveFrames() {
  const auto& keys = FixtureKeyboard::Keys();
  std::vector<uint8_t> data;
  data.reserve(keys.size() * kLightFrames);
  for (int f = 0; f < kLightFrames; ++f)
    for (const FixtureKeyboard::Key& k : keys) {
      const FixtureKeyboard::Rect r = FixtureKeyboard::CapRect(k);
      const double x = (r.left + r.right) / 2.0 / FixtureKeyboard::kWidth;
      const double wave = 0.5 + 0.5 * std::cos(2 * M_PI * (x - static_cast<double>(f) / kLightFrames));
      data.push_back(static_cast<uint8_t>(40 + 215 * wave * wave * wave));
    }
  return data;
}

// A hue across the board from its left edge.
COLORREF RainbowAt(int x) {
  const double h = 6.0 * x / FixtureKeyboard::kWidth;
  const double c = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h) % 6) {
    case 0: r = 1, g = c; break;
    case 1: r = c, g = 1; break;
    case 2: g = 1, b = c; break;
    case 3: g = c, b = 1; break;
    case 4: r = c, b = 1; break;
    default: r = 1, b = c; break;
  }
  auto byte = [](double v) { return static_cast<COLORREF>(std::lround(v * 255)); };
  return byte(r) | byte(g) << 8 | byte(b) << 16;
}

void SwitchMode(int mode) {
  State& s = TheState();
  KeyboardCtrl& board = *s.board;
  if (mode == KeyboardCtrl::kModePaint) {
    board.ResetAllItemsColor(kPaintColour);
  } else if (mode == KeyboardCtrl::kModeLive) {
    for (const FixtureKeyboard::Key& k : FixtureKeyboard::Keys())
      board.SetKeyColor(k.code, RainbowAt(FixtureKeyboard::CapRect(k).left));
  }
  board.ResetAllItemCheck();
  board.SetKeyboardCtrlMode(mode);
  s.caption->SetTitle(kModeCaptions[mode - KeyboardCtrl::kModeNames]);
  PrintLine("mode " + std::to_string(mode));
}

MText* Label(DemoDialog& dialog, UINT id, const CRect& rect, const wchar_t* text, uint32_t argb, int size) {
  auto* label = dynamic_cast<MText*>(dialog.CreateControl(L"MText", id, rect, text, 1, 1));
  if (!label) return nullptr;
  label->SetTextColor(argb);
  label->SetFont(dialog.GetPaintManager().GetDrawFamily(), size, 0);
  label->SetVAlignment(4);
  return label;
}

void Build(DemoDialog& dialog) {
  State& s = TheState();
  for (int i = 0; i < 5; ++i)
    dialog.AddButton(kFirstModeId + i, CRect(20 + 122 * i, 12, 130 + 122 * i, 42), kModeTitles[i]);

  const CRect client = dialog.GetPaintManager().GetClientRect();
  const int width = client.IsRectEmpty() ? 1000 : client.Width();
  const int left = (width - FixtureKeyboard::kWidth) / 2;
  s.board = new KeyboardCtrl(&dialog, kKeyboardId, CRect(left, kBoardTop, left + FixtureKeyboard::kWidth,
                                                         kBoardTop + FixtureKeyboard::kHeight), 1);
  dialog.Adopt(s.board);
  KeyboardCtrl& board = *s.board;
  board.SetControlTitle(L"Fixture board");
  for (const FixtureKeyboard::Key& k : FixtureKeyboard::Keys()) {
    const FixtureKeyboard::Rect r = FixtureKeyboard::CapRect(k);
    const std::wstring name = FixtureKeyboard::Wide(k.name);
    board.AddKeyItem(name, name + L" key", k.code, CRect(r.left, r.top, r.right, r.bottom), L"");
  }
  for (unsigned i = 0; i < 5; ++i)
    board.SetTipKey(0xB0 + i, L"Macro " + std::to_wstring(i + 1), L"Plays the recorded keys");
  LoadBoardPicture(board);
  board.SetWidthAndHeight(FixtureKeyboard::kWidth, FixtureKeyboard::kHeight);
  board.EnableFrameSelect(1);
  board.EnableKBTips(1);
  board.SetCustomColor(kPaintColour);
  const std::vector<uint8_t> frames = WaveFrames();
  board.SetLightModeData(frames.data(), static_cast<int>(frames.size()));
  board.SetLightSpeed(s.speed);

  const int below = kBoardTop + FixtureKeyboard::kHeight + 16;
  s.caption = Label(dialog, kCaptionId, CRect(24, below, width - 24, below + 24), kModeCaptions[0], 0xFFFFFFFF, 15);
  s.keyLine = Label(dialog, kKeyLineId, CRect(24, below + 28, width - 24, below + 50), L"No key reported yet",
                    0xFFADADAD, 13);
  const int row = below + 66;
  dialog.AddButton(kSlowerId, CRect(20, row, 150, row + 30), L"Slower wave");
  dialog.AddButton(kFasterId, CRect(162, row, 292, row + 30), L"Faster wave");
  dialog.AddButton(kClearId, CRect(304, row, 434, row + 30), L"Clear colours");
  dialog.AddButton(kUncheckId, CRect(446, row, 576, row + 30), L"Uncheck all");
  // The window's tick animates mode 102 (and the battery).
  dialog.SetMTimer(40);

  BuildDeviceWidgets(dialog);
}

void Notify(DemoDialog&, UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  State& s = TheState();
  if (id == kKeyboardId && (code == CN_CLICKED || code == CN_RCLICKED)) {
    const int index = static_cast<int>(wParam);
    std::wstring line = code == CN_CLICKED ? L"Clicked " : L"Right-clicked ";
    if (index < 0) {
      line += L"no key";
    } else {
      line += FixtureKeyboard::Wide(FixtureKeyboard::Keys()[index].name) + L" · index " + std::to_wstring(index) +
              L" · code " + std::to_wstring(lParam);
    }
    s.keyLine->SetTitle(line);
  } else if (id == kKeyboardId && code == CN_KEYBOARD_VIEW) {
    const int checked = s.board->GetCheckItemCount();
    s.keyLine->SetTitle(std::to_wstring(checked) + L" keys checked by the band");
    PrintLine("checked " + std::to_string(checked));
  }
  if (code != CN_CLICKED) return;
  if (id >= kFirstModeId && id < kFirstModeId + 5) {
    SwitchMode(KeyboardCtrl::kModeNames + static_cast<int>(id - kFirstModeId));
  } else if (id == kSlowerId || id == kFasterId) {
    s.speed = std::clamp(s.speed + (id == kFasterId ? 1 : -1), 0, 4);
    s.board->SetLightSpeed(s.speed);
    PrintLine("light speed " + std::to_string(s.speed));
  } else if (id == kClearId) {
    s.board->ResetAllItemsColor(0);
  } else if (id == kUncheckId) {
    s.board->ResetAllItemCheck();
  }
}

}  // namespace

const DemoSection kDeviceSection{"device", CRect(40, 40, 1040, 600), Build, Notify};

}  // namespace VexUI::Demo
