// The control class table.
#include "vexui/core/ControlFactory.h"

#include <mutex>
#include <vector>

#include "vexui/core/CArea.h"
#include "vexui/core/MControlFont.h"

namespace VexUI {

namespace {

// How a row passes (text, a, b) to its class's constructor.
enum class Args { A_1, Text_A, A_B, Text_A_B, A, Text_A_1 };

// What the stand-in of a row must look like until its class exists.
enum Traits : unsigned {
  // Bit flags that a row combines with |, e.g. kContainer | kTabStop is 3.
  kNone = 0,
  kContainer = 1,  // an MPanel: double clicks arrive as double clicks
  kTabStop = 2,
  kRunTimer = 4,
};

struct Row {
  const wchar_t* name;
  Args args;
  bool window;
  bool panel;
  unsigned traits;
  const wchar_t* className;  // GetClassNameW of the class; null = "QxControl"
  ControlConstructor constructor = nullptr;
};

// A control whose class is not built yet: it takes input and reports nothing, and draws
// nothing.
class StandInControl : public MControlFont {
 public:
  // The row's names are string literals, so keeping their pointers is valid for the process's
  // life.
  StandInControl(const Row& row, MObject* parent, UINT id, const CRect& rect,
                 const wchar_t* title, int visible, int enabled)
      : MControlFont(parent, id, rect, title, visible, enabled, 1),
        m_objectClass(row.name),
        m_className(row.className ? row.className : L"QxControl") {
    // Each trait bit becomes the matching base-class flag. For a CSpinButton row (kContainer |
    // kTabStop), double clicks and tab stops are on and the run timer is off.
    m_bDblClk = (row.traits & kContainer) ? 1 : 0;
    m_bTabStop = (row.traits & kTabStop) ? 1 : 0;
    m_bRunTimer = (row.traits & kRunTimer) ? 1 : 0;
  }
  const wchar_t* GetClassNameW() const override { return m_className; }
  const wchar_t* GetObjectClass() override { return m_objectClass; }
  void DrawControl(Surface&, const CRect&) override {}

 private:
  const wchar_t* m_objectClass;
  const wchar_t* m_className;
};

// Matches Args::A_1: a becomes the visibility, the control is always enabled, and the text and b
// are ignored.
MControl* MakeArea(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int) {
  return new CArea(parent, id, rect, a, 1);
}

// Built once, on the first call, as a function-local static. Rows are only ever changed in place
// (their constructor field), never added or removed, so references to them stay valid.
std::vector<Row>& Table() {
  static std::vector<Row> rows = {
      {L"CArea", Args::A_1, true, true, kNone, nullptr, MakeArea},
      {L"MText", Args::Text_A, true, true, kNone, nullptr},
      {L"MPicture", Args::A_B, true, true, kNone, nullptr},
      {L"CPhotoFrame", Args::A_B, true, true, kNone, nullptr},
      {L"CSliderPicture", Args::A_B, true, true, kRunTimer, nullptr},
      {L"CGifPicture", Args::A_B, true, true, kRunTimer, nullptr},
      {L"MProgress", Args::A_B, true, true, kNone, nullptr},
      {L"MSlider", Args::A_B, true, true, kNone, nullptr},
      {L"MLevelCtrl", Args::A_B, true, true, kNone, nullptr},
      {L"MButton", Args::Text_A_B, true, true, kNone, nullptr},
      {L"CImageButton", Args::Text_A_B, true, true, kNone, nullptr},
      {L"CTextButton", Args::Text_A_B, true, true, kNone, nullptr},
      {L"CCheckButton", Args::Text_A_B, true, true, kTabStop, nullptr},
      {L"CRadioButton", Args::Text_A_B, true, true, kTabStop, L"RadioButton"},
      {L"CColorButton", Args::A_B, true, true, kNone, L"ColorButton"},
      {L"MSpinButton", Args::A_B, true, true, kContainer, nullptr},
      {L"CSpinButton", Args::A_B, true, true, kContainer | kTabStop, nullptr},
      {L"CSwitchButton", Args::A_B, true, true, kTabStop, nullptr},
      {L"CIconButton", Args::Text_A_B, true, true, kNone, L"IconButton"},
      {L"CTimerButton", Args::Text_A_B, true, true, kRunTimer, nullptr},
      {L"CHelpButton", Args::Text_A_B, true, true, kNone, nullptr},
      {L"MEdit", Args::Text_A_B, true, true, kTabStop, nullptr},
      {L"MRichEdit", Args::Text_A_B, true, true, kContainer | kTabStop, nullptr},
      {L"MEditEx", Args::Text_A_B, true, true, kContainer | kTabStop, nullptr},
      {L"MComboBox", Args::A_B, true, true, kNone, nullptr},
      {L"MTabCtrl", Args::A_B, true, true, kNone, nullptr},
      {L"MTabLayout", Args::A, true, true, kContainer | kRunTimer, nullptr},
      {L"MListBox", Args::A, true, true, kContainer, nullptr},
      {L"MPalette", Args::A, true, true, kNone, nullptr},
      {L"CColorPalette", Args::A, true, true, kContainer, nullptr},
      {L"CColorSelect", Args::A, true, true, kContainer, nullptr},
      {L"CirclePalette", Args::A_1, true, true, kNone, nullptr},
      {L"CComboBoxList", Args::A_1, true, false, kContainer, nullptr},
      {L"MenuItem", Args::Text_A_1, true, true, kNone, L"MenuItem"},
      {L"KeyboardCtrl", Args::A, true, true, kContainer, nullptr},
      {L"KeyFuncControl", Args::A, false, true, kContainer, nullptr},
      {L"DListBox", Args::A, false, true, kContainer, nullptr},
      {L"CRecordList", Args::A, false, true, kContainer, nullptr},
      {L"CDeviceCtrl", Args::A_1, true, true, kNone, nullptr},
      {L"BatteryCtrl", Args::A_1, true, false, kRunTimer, nullptr},
      {L"UpgradeButton", Args::Text_A_1, false, true, kNone, nullptr},
      {L"DownloadButton", Args::Text_A_1, false, true, kNone, nullptr},
  };
  return rows;
}

// Only the constructor fields change after construction; names, args, factory flags and traits are
// fixed.
std::mutex g_tableMutex;  // guards the constructors of Table()

MControl* MakeStandIn(const Row& row, MObject* parent, UINT id, const CRect& rect,
                      const wchar_t* text, int a, int b) {
  const wchar_t* title = nullptr;
  int visible = a, enabled = 1;
  switch (row.args) {
    case Args::A_1: break;
    case Args::Text_A: title = text; enabled = 0; break;  // MText is created disabled
    case Args::A_B: enabled = b; break;
    case Args::Text_A_B: title = text; enabled = b; break;
    case Args::A: break;
    case Args::Text_A_1: title = text; break;
  }
  return new StandInControl(row, parent, id, rect, title, visible, enabled);
}

}  // namespace

MControl* ControlFactory::Construct(FactoryKind factory, const std::wstring& className,
                                    MObject* parent, UINT id, const CRect& rect,
                                    const wchar_t* text, int a, int b) {
  // Returns before taking the lock, so an empty name never touches the table.
  if (className.empty()) return nullptr;
  std::unique_lock lock(g_tableMutex);
  for (const Row& row : Table()) {
    // The first row with this name decides. A name the table does not list falls through to the
    // null at the end.
    if (className != row.name) continue;
    // A listed name that this factory may not create ends the search with null. For example,
    // "KeyFuncControl" from the window factory, or "CComboBoxList" from the panel factory.
    if (!(factory == FactoryKind::Window ? row.window : row.panel)) return nullptr;
    ControlConstructor ctor = row.constructor;
    // The constructor is copied under the lock and then called without it. A constructor that
    // calls Construct or Register therefore does not block on this non-recursive mutex.
    lock.unlock();
    return ctor ? ctor(parent, id, rect, text, a, b)
                : MakeStandIn(row, parent, id, rect, text, a, b);
  }
  return nullptr;
}

bool ControlFactory::Register(const std::wstring& className, ControlConstructor constructor) {
  std::lock_guard lock(g_tableMutex);
  for (Row& row : Table())
    if (className == row.name) {
      row.constructor = constructor;
      return true;
    }
  return false;
}

// True only for a listed row still without a constructor. An unlisted name gives false, and so
// does "CArea", whose constructor is set in the table from the start.
bool ControlFactory::IsStandIn(const std::wstring& className) {
  std::lock_guard lock(g_tableMutex);
  for (const Row& row : Table())
    if (className == row.name) return row.constructor == nullptr;
  return false;
}

}  // namespace VexUI
