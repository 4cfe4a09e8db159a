// The demo's controls section: every kind of button on the left (push, image with a
// bubble, text, check box, switch, radio pair, colour swatches in a panel, a help icon,
// icon buttons with key tips, a countdown and a disabled push button), and on the right
// labels with a shadow and a mark, text fields (tip, digits only with a limit of 5,
// password, search icon, several lines) and a numeric spinner. Both columns are laid out
// on an 8-pixel grid with 20-pixel margins and room for the Chinese and English texts.
//
// Lines it prints besides the dialog's:
//   text id=<field id> value=<the field's text, UTF-8>     (after every change of a field)
//   end id=<field id> value=<its title>                    (when its editor closes)
//   check id=<button id> value=<check>                     (check box, switch, radio)
//   spin value=<value>                                     (after the spinner changed)
//   timer running=<0|1>                                    (the countdown started or ended)
#include <string>

#include "vexui/controls/CCheckButton.h"
#include "vexui/controls/CColorButton.h"
#include "vexui/controls/CIconButton.h"
#include "vexui/controls/CImageButton.h"
#include "vexui/controls/CRadioButton.h"
#include "vexui/controls/CSwitchButton.h"
#include "vexui/controls/CTimerButton.h"
#include "vexui/controls/MButton.h"
#include "vexui/controls/MEdit.h"
#include "vexui/controls/MSpinButton.h"
#include "vexui/controls/MText.h"
#include "vexui/core/MPanel.h"
#include "vexui/demo/DemoDialog.h"
#include "vexui/port/StringConv.h"

namespace VexUI::Demo {

namespace {

// Control ids; the end-to-end test clicks them at the rectangles below.
enum : UINT {
  kButtonsCaption = 300,
  kApply = 301,
  kAdd = 302,
  kDetails = 303,
  kRemember = 304,
  kSwitch = 305,
  kWired = 306,
  kWireless = 307,
  kColourFirst = 308,  // four swatches, 308 to 311
  kIconFirst = 312,    // two icon buttons, 312 and 313
  kHelp = 314,
  kTimer = 315,
  kDisabled = 316,
  kColourPanel = 320,
  kTextCaption = 330,
  kName = 331,
  kDigits = 332,
  kPassword = 333,
  kSearch = 334,
  kNotes = 335,
  kMarked = 336,
  kSpin = 337,
};

constexpr uint32_t kCaptionColor = 0xFFFFFFFF;
constexpr uint32_t kLabelColor = 0xFFC8C8C8;
constexpr uint32_t kAccent = 0xFF10A8FD;

// Whether the countdown was started from here: the button stops itself before it reports
// a click, so its own flag cannot tell a start from a stop.
bool g_timerStarted = false;

template <class T>
T* Make(DemoDialog& dialog, const wchar_t* className, UINT id, const CRect& rect, const wchar_t* text) {
  return dynamic_cast<T*>(dialog.CreateControl(className, id, rect, text, 1, 1));
}

MText* Caption(DemoDialog& dialog, UINT id, const CRect& rect, const wchar_t* text) {
  auto* label = Make<MText>(dialog, L"MText", id, rect, text);
  if (!label) return nullptr;
  label->SetTextColor(kCaptionColor);
  label->SetFont(dialog.GetPaintManager().GetDrawFamily(), 16, 1);
  label->SetVAlignment(4);
  label->EnableShadow(1);
  return label;
}

MEdit* Field(DemoDialog& dialog, UINT id, const CRect& rect, const wchar_t* tip) {
  auto* field = Make<MEdit>(dialog, L"MEdit", id, rect, tip);
  if (field) field->SetImage(L"img_edit.png", 4);
  return field;
}

void BuildButtons(DemoDialog& dialog) {
  Caption(dialog, kButtonsCaption, CRect(20, 20, 300, 44), L"Buttons 按钮");

  if (auto* b = Make<MButton>(dialog, L"MButton", kApply, CRect(20, 56, 140, 88), L"Apply 应用"))
    b->SetImage(L"controls\\button.png", 4);
  Make<MControl>(dialog, L"CTextButton", kDetails, CRect(152, 56, 256, 88), L"Details 详情");
  // Last in its row: its bubble opens to the right, over the labels, not over a button.
  if (auto* b = Make<CImageButton>(dialog, L"CImageButton", kAdd, CRect(268, 56, 300, 88), L"Add profile 添加配置")) {
    b->SetImage(L"controls\\image_add.png", 4);
    b->SetAlrBladderMode(AIRBLADDER_MODE_RIGHT);
  }

  if (auto* c = Make<CCheckButton>(dialog, L"CCheckButton", kRemember, CRect(20, 96, 232, 120),
                                   L"Remember 记住设置"))
    c->SetImage(L"controls\\checkbox.png", 8);
  if (auto* s = Make<CSwitchButton>(dialog, L"CSwitchButton", kSwitch, CRect(264, 98, 300, 118), L""))
    s->SetImage(L"controls\\switch_on.png", L"controls\\switch_off.png", 4);

  const struct {
    UINT id;
    CRect rect;
    const wchar_t* title;
  } radios[] = {{kWired, CRect(20, 128, 144, 152), L"Wired 有线"},
                {kWireless, CRect(152, 128, 300, 152), L"Wireless 无线"}};
  for (const auto& r : radios) {
    if (auto* radio = Make<CRadioButton>(dialog, L"CRadioButton", r.id, r.rect, r.title)) {
      radio->SetImage(L"controls\\radiobox.png", 8);
      radio->SetGroupName(L"link");
      if (r.id == kWired) radio->SetCheck(1);
    }
  }

  // Colour swatches group among their parent's children, so they sit in a panel of their own.
  auto* panel = new MPanel(&dialog, kColourPanel, CRect(20, 160, 148, 184), 1);
  dialog.Adopt(panel);
  panel->InitControl(&dialog.GetPaintManager());
  const COLORREF colours[] = {0x5F5AFF, 0x84DC3D, 0xFDA810, 0x00C8FF};  // red, green, accent, amber
  for (int i = 0; i < 4; ++i) {
    auto* swatch = dynamic_cast<CColorButton*>(panel->CreateControl(
        L"CColorButton", kColourFirst + i, CRect(20 + i * 32, 160, 44 + i * 32, 184), nullptr, 1, 1));
    if (!swatch) continue;
    swatch->SetColor(colours[i]);
    if (i == 2) swatch->SetCheck(1);
  }
  Make<MControlFont>(dialog, L"CHelpButton", kHelp, CRect(280, 162, 300, 182), L"Swatches pick the light colour 色块选择灯光颜色")
      ->SetImage(L"controls\\help.png", 1);

  for (int i = 0; i < 2; ++i) {
    auto* icon = Make<CIconButton>(dialog, L"CIconButton", kIconFirst + i,
                                   CRect(20 + i * 56, 192, 64 + i * 56, 236), L"");
    if (!icon) continue;
    icon->SetImage(L"controls\\icon_button.png", 4);
    icon->SetIconImage(L"controls\\icon_light.png", 4);
    icon->SetGroupName(L"tools");
    icon->SetTips(i == 0 ? L"Light 灯光" : L"Glow 辉光", L"Effect 效果", i == 0 ? L"Static 常亮" : L"Breathing 呼吸");
    icon->SetShowTips(1);
  }

  if (auto* t = Make<CTimerButton>(dialog, L"CTimerButton", kTimer, CRect(20, 248, 180, 280), L"Resend 重新发送")) {
    t->SetImage(L"controls\\timer_button.png", 4);
    t->AddMTimer();
  }
  if (auto* b = Make<MButton>(dialog, L"MButton", kDisabled, CRect(196, 248, 300, 280), L"Off 不可用")) {
    b->SetImage(L"controls\\button.png", 4);
    b->SetControlEnabled(0);
  }
}

void BuildText(DemoDialog& dialog) {
  Caption(dialog, kTextCaption, CRect(340, 20, 620, 44), L"Text fields 文本框");
  if (auto* marked = Make<MText>(dialog, L"MText", kMarked, CRect(340, 56, 620, 80), L"Profile 配置 2 is active 已启用")) {
    marked->SetTextColor(kLabelColor);
    marked->SetVAlignment(4);
    marked->SetMarkText(L"配置 2", kAccent, 0);
  }
  Field(dialog, kName, CRect(340, 88, 620, 120), L"Name 名称");
  if (MEdit* digits = Field(dialog, kDigits, CRect(340, 128, 500, 160), L"Digits 数字")) {
    digits->SetNumberOnly(1);
    digits->SetLimitText(5);
  }
  if (auto* spin = Make<MSpinButton>(dialog, L"MSpinButton", kSpin, CRect(520, 132, 620, 156), nullptr)) {
    spin->InitControl(&dialog.GetPaintManager());
    spin->SetValue(50);
  }
  if (MEdit* password = Field(dialog, kPassword, CRect(340, 168, 620, 200), L"Password 密码"))
    password->EnablePassWord(1);
  if (MEdit* search = Field(dialog, kSearch, CRect(340, 208, 620, 240), L"Search keys 搜索按键"))
    search->SetIconImage(L"icon\\icon_search.png", 4);
  if (MEdit* notes = Field(dialog, kNotes, CRect(340, 248, 620, 320), L"Notes 备注, several lines 多行"))
    notes->EnableMultLine(1);
}

void Build(DemoDialog& dialog) {
  g_timerStarted = false;
  BuildButtons(dialog);
  BuildText(dialog);
}

std::string IdValue(const char* what, UINT id, const std::string& value) {
  return std::string(what) + " id=" + std::to_string(id) + " value=" + value;
}

void Notify(DemoDialog& dialog, UINT id, UINT code, WPARAM, LPARAM lParam) {
  MControl* control = dialog.GetControl(id);
  if (auto* field = dynamic_cast<MEdit*>(control)) {
    if (code == CN_TEXT_CHANGED) PrintLine(IdValue("text", id, Utf8FromWide(field->GetEditText())));
    if (code == CN_EDIT_END) PrintLine(IdValue("end", id, Utf8FromWide(field->GetTitleEx())));
    return;
  }
  switch (id) {
    case kRemember:
      if (code == CN_CLICKED || code == CN_TOGGLED)
        if (auto* c = dynamic_cast<CCheckButton*>(control)) PrintLine(IdValue("check", id, std::to_string(c->GetCheck())));
      break;
    case kSwitch:
      if (code == CN_CLICKED) PrintLine(IdValue("check", id, std::to_string(lParam)));
      break;
    case kWired:
    case kWireless:
      if (code == CN_CLICKED || code == CN_TOGGLED)
        for (UINT radio : {kWired, kWireless})
          if (auto* r = dynamic_cast<CRadioButton*>(dialog.GetControl(radio)))
            PrintLine(IdValue("check", radio, std::to_string(r->GetCheck())));
      break;
    case kSpin:
      if (auto* spin = dynamic_cast<MSpinButton*>(control)) PrintLine("spin value=" + std::to_string(spin->GetValue()));
      break;
    case kTimer:
      if (code != CN_CLICKED) break;
      // A click while it runs (or the time running out) has stopped it already.
      g_timerStarted = !g_timerStarted;
      if (g_timerStarted)
        if (auto* t = dynamic_cast<CTimerButton*>(control)) t->SetRun(1);
      PrintLine(std::string("timer running=") + (g_timerStarted ? "1" : "0"));
      break;
    default: break;
  }
}

}  // namespace

const DemoSection kControlsSection{"controls", CRect(100, 100, 740, 440), Build, Notify};

}  // namespace VexUI::Demo
