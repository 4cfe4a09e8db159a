// The "device" section's widgets beside the keyboard view: the key function picker, a
// macro record list, a device list of three models with buttons connecting them, the
// battery, an update button with a badge toggle and a download button with a progress
// step. They need more room than the keyboard leaves, so they share the window with it: the
// "Widgets" button in the top-right corner swaps the keyboard's controls for them and back.
// Every notification is printed by the dialog; the buttons' actions print a line of their
// own ("device <type> state <state>", "upgrade status <n>", "download <percent>",
// "widgets shown"/"widgets hidden").
#include <functional>
#include <string>
#include <vector>

#include "vexui/core/CScrollVertical.h"
#include "vexui/core/PaintManager.h"
#include "vexui/demo/DemoDialog.h"
#include "vexui/demo/DemoPages.h"
#include "vexui/device/BatteryCtrl.h"
#include "vexui/device/CDeviceCtrl.h"
#include "vexui/device/CRecordList.h"
#include "vexui/device/DownloadButton.h"
#include "vexui/device/KeyFuncControl.h"
#include "vexui/device/UpgradeButton.h"

namespace VexUI::Demo {

namespace {

// A demo button that runs an action when it is clicked (after reporting the click).
class ActionButton : public DemoButton {
 public:
  ActionButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, std::function<void()> action)
      : DemoButton(parent, id, rect, title), m_action(std::move(action)) {}
  int OnControlLButtonUp(UINT flags, const CPoint& point) override {
    const bool inside = m_rect.PtInRect(point);
    DemoButton::OnControlLButtonUp(flags, point);
    if (inside && m_action) m_action();
    return 1;
  }

 private:
  std::function<void()> m_action;
};

// The controls of the two views; the demo's dialog lives as long as the process.
struct Views {
  std::vector<MControl*> keyboard;
  std::vector<MControl*> widgets;
  bool shown = false;
};

Views& TheViews() {
  static Views views;
  return views;
}

constexpr UINT kPickerId = 301, kRecordsId = 302, kDevicesId = 303, kBatteryId = 304;
constexpr UINT kUpgradeId = 305, kDownloadId = 306, kFirstModelButtonId = 310, kBadgeId = 314;
constexpr UINT kProgressId = 315, kToggleId = 320;

struct Model {
  const wchar_t* name;
  int type;
  int state;  // 1 connected, 2 listed
};
Model g_models[] = {{L"K100 Classic", 101, 2}, {L"K200 Wireless", 201, 2}, {L"K300 Compact", 301, 2}};

template <class T>
T* Add(DemoDialog& dialog, std::vector<MControl*>& view, T* control) {
  dialog.Adopt(control);
  view.push_back(control);
  return control;
}

}  // namespace

void BuildDeviceWidgets(DemoDialog& dialog) {
  Views& views = TheViews();
  CRect client = dialog.GetPaintManager().GetClientRect();
  if (client.IsRectEmpty()) client = CRect(0, 0, 1000, 560);
  // Whatever the section built so far is the keyboard's view.
  {
    CriticalLock lock(dialog.GetPaintManager().GetControlsLock());
    views.keyboard = dialog.GetPaintManager().GetControls();
  }
  std::vector<MControl*>& mine = views.widgets;

  auto* picker = Add(dialog, mine, new KeyFuncControl(&dialog, kPickerId, CRect(20, 50, 20 + 904, 50 + 237), 0));
  picker->SetImage(L"device\\keyfunc.png", 3);
  picker->InitItemInfo();
  const std::pair<int, const wchar_t*> descriptions[] = {
      {249, L"My Computer"}, {242, L"Calculator"},  {240, L"Mail"},       {232, L"Media Player"},
      {238, L"Play/Pause"},  {236, L"Stop"},        {237, L"Previous"},   {239, L"Next"},
      {233, L"Volume Down"}, {234, L"Volume Up"},   {235, L"Mute"},       {241, L"Home Page"},
      {246, L"Refresh"},     {245, L"Stop Loading"}, {243, L"Back"},      {244, L"Forward"},
      {248, L"Favorites"},   {247, L"Search"}};
  for (const auto& [code, text] : descriptions) picker->SetItemDesc(code, text);

  auto* records = Add(dialog, mine, new CRecordList(&dialog, kRecordsId, CRect(20, 300, 450, 505), 0));
  const struct {
    const wchar_t* key;
    int type, vk, delay;
  } events[] = {{L"Ctrl", 2, 0x11, 30}, {L"C", 2, 0x43, 10},  {L"C", 3, 0x43, 50},
                {L"Ctrl", 3, 0x11, 80}, {L"A", 2, 0x41, 120}, {L"A", 3, 0x41, 5}};
  for (const auto& e : events) records->AddString(e.key, e.type, e.vk, e.delay);
  records->GetScrollVertical()->SetScrollCurrentPos(0);

  auto* devices = Add(dialog, mine, new CDeviceCtrl(&dialog, kDevicesId, CRect(470, 300, 670, 450), 0));
  devices->SetImage(L"device\\device_state.png", 2);
  devices->SetFont(devices->GetTextFont(), 16, 0);
  for (const Model& m : g_models) devices->AddDevice(m.name, 0, 0, m.type, true);
  for (int i = 0; i < 3; ++i) {
    Model& model = g_models[i];
    std::wstring title = std::wstring(L"Plug ") + std::wstring(model.name).substr(0, 4);
    Add(dialog, mine, new ActionButton(&dialog, kFirstModelButtonId + i, CRect(690, 300 + 34 * i, 810, 328 + 34 * i),
                                       title.c_str(), [devices, &model] {
                                         model.state = model.state == 1 ? 2 : 1;
                                         devices->SetDeviceState(model.type, model.state);
                                         PrintLine("device " + std::to_string(model.type) + " state " +
                                                   std::to_string(model.state));
                                       }))
        ->SetImage(L"demo\\button.png", 4);
  }

  auto* battery = Add(dialog, mine, new BatteryCtrl(&dialog, kBatteryId, CRect(470, 470, 540, 490), 0));
  battery->SetImage(L"device\\battery_bkg.png", 1);
  battery->SetBatteryIcon(L"device\\battery_value.png", L"device\\battery_charge.png");
  battery->SetFont(battery->GetTextFont(), 11, 0);

  auto* upgrade = Add(dialog, mine, new UpgradeButton(&dialog, kUpgradeId, CRect(830, 300, 960, 332), L"Update", 0));
  upgrade->SetImage(L"device\\button.png", 4);
  Add(dialog, mine, new ActionButton(&dialog, kBadgeId, CRect(830, 340, 960, 368), L"Toggle badge", [upgrade] {
        upgrade->SetUpgradeStatus(upgrade->GetUpgradeStatus() ? 0 : 1);
        PrintLine("upgrade status " + std::to_string(upgrade->GetUpgradeStatus()));
      }))->SetImage(L"demo\\button.png", 4);

  auto* download = Add(dialog, mine, new DownloadButton(&dialog, kDownloadId, CRect(830, 390, 960, 422), L"Download", 0));
  download->SetImage(L"device\\button.png", 4);
  Add(dialog, mine, new ActionButton(&dialog, kProgressId, CRect(830, 430, 960, 458), L"Progress step", [download] {
        download->SetDownloadProcess((download->GetDownloadProcess() + 25) % 125);
        PrintLine("download " + std::to_string(download->GetDownloadProcess()));
      }))->SetImage(L"demo\\button.png", 4);
  for (MControl* c : mine) c->SetVisible(0, 0);

  auto* toggle = new ActionButton(&dialog, kToggleId, CRect(client.right - 150, 10, client.right - 20, 40), L"Widgets", [] {
    Views& v = TheViews();
    v.shown = !v.shown;
    for (MControl* c : v.keyboard) c->SetVisible(v.shown ? 0 : 1);
    for (MControl* c : v.widgets) c->SetVisible(v.shown ? 1 : 0);
    PrintLine(v.shown ? "widgets shown" : "widgets hidden");
  });
  dialog.Adopt(toggle);
  toggle->SetImage(L"demo\\button.png", 4);
}

}  // namespace VexUI::Demo
