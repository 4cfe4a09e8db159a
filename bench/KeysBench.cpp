// Recording and showing macros: one key event from the platform layer's input to the
// appended item of the event list, through the keyboard grab and the recorder; and showing
// a macro of 1000 events (read from the database, put into the list).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "VexuiBenchSupport.h"
#include "app/keys/KeyAssignments.h"
#include "app/keys/KeyboardGrab.h"
#include "app/keys/MacroPage.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/platform/Folders.h"
#include "vexui/port/Input.h"

namespace {

// The macro page's screen as plain vectors: one macro selected, the event list a vector.
class VectorPageUi : public IMacroPageUi {
 public:
  void ClearMacroList() override {}
  // The page's id is kept, and MacroIdAt returns it for any index, so the page always finds this
  // one macro.
  void AddMacroItem(const std::wstring&, int id) override { macroId = id; }
  // Together with MacroSelection returning 0, the page always sees a single macro, selected at
  // index 0.
  int MacroCount() override { return 1; }
  int MacroSelection() override { return 0; }
  void SelectMacro(int) override {}
  int MacroIdAt(int) override { return macroId; }
  std::wstring MacroTextAt(int) override { return L"M"; }
  void SetMacroText(int, const std::wstring&) override {}
  void RemoveMacroItem(int) override {}
  void StartMacroRename(int) override {}
  void ClearEvents() override { events.clear(); }
  void AddEvent(const RecordEntry& entry) override { events.push_back(entry); }
  // index must lie in 0..events.size(); the insert goes before the element now at index.
  void InsertEvent(int index, const RecordEntry& entry) override { events.insert(events.begin() + index, entry); }
  std::vector<RecordEntry> Events() override { return events; }
  int EventSelection() override { return -1; }
  void SelectEvent(int) override {}
  void SwapEvents(int, int) override {}
  void DeleteEvent(int) override {}
  void SetEventDelay(int, int) override {}
  // Sets the delay of the newest event and returns false on an empty list, telling the caller that
  // no event was there to change.
  bool UpdateLastDelay(int delay) override {
    if (events.empty()) return false;
    events.back().delay = delay;
    return true;
  }
  void RedrawEvents() override {}
  std::wstring ControlText(int) override { return L""; }
  void SetControlText(int, const std::wstring&) override {}
  // Only the kDelayRealTime box reads as checked; every other id reads as unchecked.
  bool IsChecked(int id) override { return id == MacroPage::kDelayRealTime; }
  void SetChecked(int, CheckState) override {}
  int ComboSelection(int) override { return 0; }
  void SelectComboItem(int, int) override {}
  void EnableControl(int, ControlState) override {}
  void ShowControl(int, Visibility) override {}
  void EnablePageControls(ControlState) override {}
  void EnableMinimizeButton(ControlState) override {}
  // Every message box the page opens is answered with 1.
  int ShowMessageBox(int, int) override { return 1; }
  void OpenMenuAtCursor(const PopupMenuSpec&) override {}

  // Starts at 1; the show benchmark replaces it with the id of the macro it creates.
  int macroId = 1;
  std::vector<RecordEntry> events;
};

class NoKeyPageUi : public IKeyPageUi {
 public:
  void SetSelectItem(int) override {}
  void SetKeyCheck(int, CheckState) override {}
  void SetTipKey(int, const std::wstring&, const std::wstring&) override {}
  void ResetAllItemCheck() override {}
  void ResetTipKey() override {}
  void RedrawKeyboard() override {}
  void SetPickerCheck(int, int, int) override {}
  // Reporting false means the key page never has a picked item to act on.
  bool GetPickedItem(int&, int&, int&, std::wstring&) override { return false; }
  int ShowMessageBox(int, int) override { return 1; }
  void OpenMenuAtCursor(const PopupMenuSpec&) override {}
  int RunCustomKeyDialog(int, int, int) override { return 0; }
  void SelectCustomColourSlot(int) override {}
};

// Returns the same text, "Macro", for every id asked of it by the page and the key assignments.
std::wstring NoText(int) { return L"Macro"; }

// Non-null only while BM_RecordedKeyEvent runs; while it is null, RecordingProc hands every
// message to the default procedure.
MacroPage* g_page = nullptr;

// The main window's part: key messages go to the macro page first.
VexUI::LRESULT RecordingProc(VexUI::HWND hwnd, VexUI::UINT msg, VexUI::WPARAM wParam, VexUI::LPARAM lParam) {
  // The ten message numbers starting at WM_KEYDOWN go to the page first; a true answer means the
  // page used the message, so 0 is returned without default handling.
  if (msg >= VexUI::WM_KEYDOWN && msg <= VexUI::WM_KEYDOWN + 9 && g_page && g_page->OnKeyMessage(msg, wParam, lParam))
    return 0;
  return VexUI::Port::DefWindowProc(hwnd, msg, wParam, lParam);
}

// A data folder of its own under /dev/shm, removed with the database when done.
class BenchFolder {
 public:
  BenchFolder() {
    // mkdtemp fills in the XXXXXX of the pattern in place; if it fails, m_path stays empty and
    // Ok() reports false.
    std::string pattern = "/dev/shm/keymora-keys-bench-XXXXXX";
    if (mkdtemp(pattern.data())) m_path = pattern;
    setenv("XDG_DATA_HOME", m_path.c_str(), 1);
    CreateFolderWithParents(DataFolder() + L"db");
  }
  ~BenchFolder() {
    // The database is closed before its folder is removed, so no open database file is left under
    // a deleted path.
    DeviceDatabase::Instance().Close();
    std::error_code error;
    // The error_code overload reports a failed removal through error instead of throwing from the
    // destructor.
    if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
  }
  bool Ok() const { return !m_path.empty(); }

 private:
  std::string m_path;
};

void BM_RecordedKeyEvent(benchmark::State& state) {
  VexuiBench::UseHeadless();
  VexUI::WNDCLASS cls;
  cls.lpfnWndProc = RecordingProc;
  cls.lpszClassName = L"BenchRecording";
  VexUI::Port::RegisterClass(cls);
  VexUI::HWND window = VexUI::Port::CreateWindowEx(0, L"BenchRecording", L"", VexUI::WS_POPUP | VexUI::WS_VISIBLE, 0,
                                                   0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  VectorPageUi ui;
  NoKeyPageUi keyUi;
  KeyAssignments keys(DeviceDatabase::Instance(), keyUi, NoText, {});
  KeyboardGrab grab(window);
  MacroPage::Services s;
  s.db = &DeviceDatabase::Instance();
  s.ui = &ui;
  s.keys = &keys;
  s.grab = &grab;
  s.texts = NoText;
  uint64_t now = 1000;
  // Each call adds 3 and returns the new value (1003, 1006, 1009 …), so no two readings are equal.
  // now is captured by reference and outlives the page, which is destroyed first.
  s.now = [&now] { return now += 3; };
  MacroPage page(s);
  // Set before StartRecording so that key messages are routed to the page from the first one on.
  g_page = &page;
  page.StartRecording();
  // Pending messages from starting the recording are handled here, before timing starts.
  VexUI::Port::PumpPending();
  bool down = true;
  for (auto _ : state) {
    // One event: the key goes down or comes up, alternately, so that none is a repeat.
    VexUI::Port::Input::Key(window, 'A', down, false, 0x1E);
    VexUI::Port::PumpPending();
    down = !down;
    // The list is emptied at 4096 events, so its memory stays bounded however many iterations run.
    if (ui.events.size() >= 4096) ui.events.clear();
  }
  if (ui.events.empty()) state.SkipWithError("no event was recorded");
  // Cleared before teardown, so messages pumped while the window is destroyed no longer reach the
  // page.
  g_page = nullptr;
  grab.Release();
  VexUI::Port::DestroyWindow(window);
  VexUI::Port::PumpPending();
}
BENCHMARK(BM_RecordedKeyEvent);

void BM_ShowMacroOf1000Events(benchmark::State& state) {
  BenchFolder folder;
  DeviceDatabase& db = DeviceDatabase::Instance();
  // Short-circuit: the database is not opened when the folder could not be made.
  if (!folder.Ok() || !db.OpenForDevice(DataFolder(), L"Bench")) {
    state.SkipWithError("cannot open the database");
    return;
  }
  const int macro = db.CreateMacro(L"long macro");
  std::vector<MacroRecord> events;
  // The third field alternates 2, 3, the fourth counts 0..999 and the fifth cycles 'A'..'Z'; for
  // example i = 27 gives 3, 27, 0x42.
  for (int i = 0; i < 1000; ++i) events.push_back({0, macro, 2 + i % 2, i, 0x41 + i % 26, 15, L"Key"});
  db.ReplaceMacroRecords(macro, events);
  VectorPageUi ui;
  ui.macroId = macro;
  NoKeyPageUi keyUi;
  KeyAssignments keys(db, keyUi, NoText, {});
  MacroPage::Services s;
  s.db = &db;
  s.ui = &ui;
  s.keys = &keys;
  // No grab and no clock are given; this page only shows macros.
  s.texts = NoText;
  MacroPage page(s);
  for (auto _ : state) {
    page.ShowMacro(macro);
    benchmark::DoNotOptimize(ui.events.data());
  }
  // Expects exactly 1000 events: each ShowMacro has to rebuild the list, not add to it.
  if (ui.events.size() != 1000) state.SkipWithError("the macro was not shown whole");
}
BENCHMARK(BM_ShowMacroOf1000Events)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
