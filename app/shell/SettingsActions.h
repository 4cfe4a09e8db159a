// What the settings page and the main window's opening do with the program's settings: the
// running-instance marks, the language switch and the settings reset. The windows and
// controls they touch are reached through ISettingsHost, which the main window implements.
#pragma once

#include <string>

// Window message by which the main window reloads every text.
constexpr unsigned kMsgReloadTexts = 0x07E6;

class ISettingsHost {
 public:
  virtual ~ISettingsHost() = default;

  // The main window's opening steps.
  virtual void RegisterAsRunningInstance() = 0;  // a second start raises this window
  virtual void AddTrayAndWindowIcons() = 0;      // "Keymora.ico", tray tip, message 1690
  virtual void DisableInputMethod() = 0;         // text input only while an editor is open
  virtual void LoadProductConfig() = 0;          // also selects the model and its layout
  virtual void BuildLightControlTable() = 0;

  // The settings page and the main window.
  virtual bool Confirm(const std::wstring& message, const std::wstring& caption) = 0;
  virtual void SelectLanguageItem(int languageId) = 0;  // language list 237
  virtual int SelectedLanguageItem() = 0;               // its selected entry's id
  virtual void SelectFirstColourSlot() = 0;             // the lighting page's combo box 101
  virtual void PostToMainWindow(unsigned message) = 0;
  virtual void SetAutostartCheck(bool checked) = 0;     // check box 238
  // The keyboard selected in the device list: its model name and device type; false when
  // none is selected.
  virtual bool SelectedKeyboard(std::wstring& modelName, int& deviceType) = 0;
  virtual void SelectDeviceType(int deviceType) = 0;
  virtual void QueueJob(int job) = 0;
  virtual void ShowWaitDialog() = 0;
  virtual void ApplyKeyAssignments() = 0;
};

// The main window's opening steps, in their order.
void MarkRunningInstance(ISettingsHost& host);

// The user picked an entry of the language list.
void SwitchLanguage(ISettingsHost& host, int languageId);

// The settings page's reset button: after the user confirms, every setting goes back to its
// default and the selected keyboard's database is replaced by a fresh one.
void ResetSettings(ISettingsHost& host);
