// Running-instance marks, language switch and settings reset.
#include "app/shell/SettingsActions.h"

#include "app/comm/WorkerState.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/platform/Autostart.h"
#include "app/platform/Folders.h"
#include "app/platform/UiLanguage.h"
#include "app/shell/Language.h"
#include "app/shell/LanguageText.h"
#include "app/shell/Settings.h"
#include "app/shell/TextIds.h"
#include "vexui/core/Manager.h"

void MarkRunningInstance(ISettingsHost& host) {
  host.RegisterAsRunningInstance();
  host.AddTrayAndWindowIcons();
  host.DisableInputMethod();
  host.LoadProductConfig();
  // The blocked words are a fixed table; nothing to build.
  host.BuildLightControlTable();
}

void SwitchLanguage(ISettingsHost& host, int languageId) {
  SetCurrentLanguageId(languageId);
  WriteLanguageIdSetting(languageId);
  host.PostToMainWindow(kMsgReloadTexts);
}

void ResetSettings(ISettingsHost& host) {
  if (!host.Confirm(GetDialogText(kTextResetSettingsQuestion), GetDialogText(kTextResetSettingsCaption))) return;
  WriteSetting(L"exit_mode", L"0");

  int languageId = DefaultUiLanguageId() == 1033 ? 1033 : 2052;
  SetCurrentLanguageId(languageId);
  WriteLanguageIdSetting(languageId);
  host.SelectLanguageItem(languageId);
  host.SelectFirstColourSlot();
  languageId = host.SelectedLanguageItem();
  SetCurrentLanguageId(languageId);
  WriteLanguageIdSetting(languageId);
  host.PostToMainWindow(kMsgReloadTexts);

  host.SetAutostartCheck(false);
  SetAutostart(false, VexUI::Manager::GetDeviceName(), {});

  std::wstring model;
  int deviceType = 0;
  if (host.SelectedKeyboard(model, deviceType)) {
    // One step under the database lock: a job of the worker waits, then finds the new file.
    DeviceDatabase::Instance().RecreateForDevice(DataFolder(), model);
    host.SelectDeviceType(deviceType);
    host.QueueJob(kJobFactoryReset);
    host.ShowWaitDialog();
  }
  // The filter must hold back nothing that the new database lacks.
  host.ApplyKeyAssignments();
}
