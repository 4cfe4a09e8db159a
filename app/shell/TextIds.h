// The ids of the texts in section "KB.DIALOG" of the language files (language/1033.lan and
// language/2052.lan): every visible text of the program is looked up by one of these numbers.
#pragma once

// The language file section that holds every text of the main window and its dialogs.
constexpr const wchar_t* kTextSection = L"KB.DIALOG";

// One enumerator per text that the program shows, with where it is shown. The numbers are
// the keys of the shipped language files and, for the light-mode names, of the layout files,
// so a released number never changes its meaning.
enum TextId : int {
  // Window buttons, tray menu, message boxes and the list buttons.
  kTextClose = 1,                      // close button tooltip of the custom key dialog
  kTextMinimize = 2,                   // minimise button tooltip of the main window
  kTextWebsite = 5,                    // website button tooltip of the main window
  kTextTrayCloseBehaviour = 10,        // tray menu item that opens the close-behaviour dialog
  kTextTrayExit = 11,                  // tray menu item that ends the program
  kTextMessageBoxOk = 20,              // the single button of an acknowledging message box
  kTextApply = 22,                     // apply button of the custom key and close-behaviour dialogs
  kTextMessageBoxConfirm = 23,         // first button of a confirming message box
  kTextMessageBoxCancel = 25,          // second button of a confirming message box
  kTextImport = 26,                    // import buttons of the profile and macro lists
  kTextExport = 27,                    // export buttons of the profile and macro lists
  kTextNewProfileTip = 28,             // tooltip of the profile list's new button
  kTextRenameProfileTip = 29,          // tooltip of the profile list's rename button
  kTextDeleteProfileTip = 30,          // tooltip of the profile list's delete button
  kTextCopy = 31,                      // macro page copy button
  kTextPaste = 32,                     // macro list context menu entry
  kTextRename = 33,                    // macro page rename button; caption of a refused name

  // Page tabs and the connection status.
  kTextTabHome = 50,                   // home tab
  kTextTabKeys = 51,                   // custom-key tab, page caption, label after connecting
  kTextTabMacros = 52,                 // macro tab and page caption
  kTextTabLighting = 53,               // lighting tab and page caption
  kTextTabSettings = 56,               // settings tab and page caption
  kTextConnected = 60,                 // home page status after a keyboard connects
  kTextNotConnected = 61,              // home page status without a usable keyboard

  // The profile list compares stored names with this text literally, so a default name
  // written under one language is shown in the other.
  kTextProfile = 65,                   // base of the default profile names ("%s %d")

  // Lighting page.
  kTextBrightness = 82,                // lighting page brightness label
  kTextSpeed = 83,                     // lighting page speed label
  kTextDirection = 85,                 // lighting page direction label
  kTextCustomSlot = 86,                // base of the per-key colour slot names ("%s 1")
  kTextApplyKeyColours = 87,           // apply button of the per-key colour mode
  kTextColour = 89,                    // colour choice labels of the lighting page
  kTextMulticolour = 90,               // multicolour check box of the lighting page
  kTextCustomColour = 91,              // colour picker panel label

  // Music panels of the lighting page.
  kTextMusicMode = 100,                // music panels: foreground mode and music source labels
  kTextMusicLayer = 101,               // base of the music layer name (" 1" follows)
  kTextAmplitude = 102,                // music amplitude label
  kTextSensitivity = 103,              // music sensitivity label
  kTextMusicBackground = 104,          // music panels: background mode and polling interval labels
  kTextBackgroundBrightness = 105,     // music background brightness label
  kTextMusicGreenYellowRed = 106,      // music colour scheme: green, yellow, red gradient
  kTextMusicRainbow = 107,             // music colour scheme: six-colour gradient
  kTextMusicReverseRainbow = 108,      // music colour scheme: reversed six-colour gradient
  kTextMusicColourWheel = 109,         // music colour scheme: hue turning around a point
  kTextMusicColourCycle = 110,         // music colour scheme: one hue that changes over time
  kTextMusicWhite = 111,               // music colour scheme: white
  kTextMusicRed = 112,                 // music colour scheme: red
  kTextMusicOrange = 113,              // music colour scheme: orange
  kTextMusicYellow = 114,              // music colour scheme: yellow
  kTextMusicGreen = 115,               // music colour scheme: green
  kTextMusicNone = 117,                // music background scheme: black (no background)
  kTextMusicBlue = 118,                // music colour scheme: blue
  kTextMusicSource1 = 120,             // first music source item of the level path
  kTextMusicSource2 = 121,             // second music source item of the level path

  // Settings page, its questions and the close behaviour.
  kTextLanguage = 150,                 // settings page language label
  kTextAutostart = 151,                // settings page start-with-system check box
  kTextRestoreDefaultKeys = 152,       // settings page restore-default-keys button
  kTextResetAllSettings = 153,         // settings page reset button
  kTextSoftwareUpdate = 156,           // software update button; caption of its message
  kTextFirmwareUpdate = 157,           // firmware update button; caption of its question
  kTextRestoreKeysQuestion = 165,      // message asking to restore the profile's default keys
  kTextRestoreKeysCaption = 166,       // caption of the restore-default-keys question
  kTextResetSettingsQuestion = 167,    // message asking to reset all settings
  kTextResetSettingsCaption = 168,     // caption of the reset question
  kTextExitProgram = 170,              // close dialog title and its end-the-program choice
  kTextHideToTray = 171,               // close choice and close tooltip: hide to the tray
  kTextExit = 172,                     // close button tooltip when closing ends the program
  kTextSoftwareUpToDate = 175,         // software update message when no update is known
  kTextFirmwareUpdateAvailable = 176,  // firmware update question when newer firmware exists
  kTextFirmwareUpToDate = 177,         // firmware update question when no newer firmware is known

  // Key assignments: context menu, custom key dialog and key tips.
  kTextRestoreDefault = 201,           // key context menu: restore the key's default
  kTextDisable = 202,                  // key context menu entry and tip title of a disabled key
  kTextFunctionType = 204,             // custom key dialog: label of the function-type box
  kTextKeyRemap = 205,                 // tip title of a key that acts as another key
  kTextMacroFunction = 206,            // key menu, dialog title, tip title: play a macro
  kTextMouseButton = 207,              // tip title of a key that acts as a mouse button
  kTextKeyCombination = 208,           // tip title of a key of function type 6
  kTextShortcut = 209,                 // key menu, dialog title, tip title: a shortcut
  kTextLaunchProgram = 210,            // tip title of a key that starts a program
  kTextOpenWebsite = 211,              // tip title of a key that opens a web address
  kTextTypeText = 212,                 // tip title of a key that types a text

  // Function picker descriptions of the media, browser and launch keys.
  kTextPlayPause = 230,                // function picker: play/pause
  kTextMediaStop = 231,                // function picker: stop playback
  kTextPreviousTrack = 232,            // function picker: previous track
  kTextNextTrack = 233,                // function picker: next track
  kTextVolumeUp = 234,                 // function picker: volume up
  kTextVolumeDown = 235,               // function picker: volume down
  kTextMute = 236,                     // function picker: mute
  kTextMyComputer = 252,               // function picker: my computer
  kTextCalculator = 270,               // function picker: calculator
  kTextEmail = 271,                    // function picker: e-mail
  kTextMediaPlayer = 272,              // function picker: media player
  kTextBrowserHome = 273,              // function picker: browser home
  kTextBrowserRefresh = 274,           // function picker: browser refresh
  kTextBrowserStop = 275,              // function picker: browser stop
  kTextBrowserBack = 276,              // function picker: browser back
  kTextBrowserForward = 277,           // function picker: browser forward
  kTextBrowserFavourites = 278,        // function picker: browser favourites
  kTextBrowserSearch = 279,            // function picker: browser search

  // Profile messages.
  kTextDeleteProfileQuestion = 290,    // message asking to delete the selected profile
  kTextDeleteProfileCaption = 291,     // caption of the delete-profile question
  kTextMacroWithoutEvents = 293,       // message when a macro without key events is assigned
  kTextTooManyProfiles = 295,          // message when the profile list is full

  // Macro page.
  kTextMacroList = 300,                // macro page: macro list label
  kTextInsertEvent = 301,              // macro page: insert-event panel label
  kTextInsertBefore = 302,             // insert-event position item: before the selected event
  kTextInsertAfter = 303,              // insert-event position item: after the selected event
  kTextKey = 304,                      // insert-event kind: key; title of the key view
  kTextMouse = 305,                    // insert-event kind: mouse button
  kTextDelay = 306,                    // insert-event kind: delay
  kTextLeftButton = 307,               // insert-event mouse item: left button
  kTextMiddleButton = 308,             // insert-event mouse item: middle button
  kTextRightButton = 309,              // insert-event mouse item: right button
  kTextInsert = 310,                   // insert-event button
  kTextNew = 311,                      // macro page new button
  kTextDelete = 312,                   // macro page delete button and delete-event tooltip
  kTextPlayCount = 316,                // macro page play-count label
  kTextRecordDelays = 317,             // delay type: record the real delays
  kTextNoDelays = 318,                 // delay type: no delays
  kTextFixedDelay = 319,               // delay type: a fixed delay
  kTextMilliseconds = 320,             // unit after the fixed-delay box
  kTextStartRecording = 321,           // macro page start-recording button
  kTextStopRecording = 322,            // macro page stop-recording button
  kTextEventList = 323,                // macro page label above the event list's buttons
  kTextInsertDelay = 325,              // tooltip of the insert-delay image button
  kTextMoveUp = 326,                   // tooltip of the move-up image button
  kTextMoveDown = 327,                 // tooltip of the move-down image button
  kTextSave = 329,                     // macro page save-events button
  kTextInvalidName = 330,              // message for a refused profile name or an empty macro name

  // The macro lists compare stored names with this text literally, as for kTextProfile.
  kTextMacro = 331,                    // base of the default macro names ("%s %d")

  // Macro event list columns and the refused-key message.
  kTextColumnKey = 335,                // event list column: key
  kTextColumnAction = 336,             // event list column: press or release
  kTextColumnDelay = 337,              // event list column: delay
  kTextKeyNotAssignable = 365,         // message when the clicked key cannot be changed
  kTextKeyAssignmentCaption = 366,     // caption of the unchangeable-key message

  // Macro export message, six-area names and the blocked-name message.
  kTextNoMacroSelected = 540,          // message when exporting without a selected macro
  kTextArea1 = 541,                    // six-area panel: name of area 1
  kTextArea2 = 542,                    // six-area panel: name of area 2
  kTextArea3 = 543,                    // six-area panel: name of area 3
  kTextArea4 = 544,                    // six-area panel: name of area 4
  kTextArea5 = 545,                    // six-area panel: name of area 5
  kTextArea6 = 546,                    // six-area panel: name of area 6
  kTextBlockedName = 621,              // message for a macro name with a blocked word

  // The fifteen predefined shortcuts; shortcut n is text 700 + n.
  kTextShortcutSelectAll = 701,        // shortcut 1: Ctrl+A
  kTextShortcutCopy = 702,             // shortcut 2: Ctrl+C
  kTextShortcutCut = 703,              // shortcut 3: Ctrl+X
  kTextShortcutPaste = 704,            // shortcut 4: Ctrl+V
  kTextShortcutUndo = 705,             // shortcut 5: Ctrl+Z
  kTextShortcutSave = 706,             // shortcut 6: Ctrl+S
  kTextShortcutFileManager = 707,      // shortcut 7: Win+E
  kTextShortcutLockScreen = 708,       // shortcut 8: Win+L
  kTextShortcutShowDesktop = 709,      // shortcut 9: Win+D
  kTextShortcutSwitchWindow = 710,     // shortcut 10: Alt+Tab
  kTextShortcutMinimizeAll = 711,      // shortcut 11: Win+M
  kTextShortcutCloseTab = 712,         // shortcut 12: Ctrl+W
  kTextShortcutMaximizeWindow = 713,   // shortcut 13: Alt+Space, then X
  kTextShortcutMinimizeWindow = 714,   // shortcut 14: Alt+Space, then N
  kTextShortcutCloseWindow = 715,      // shortcut 15: Alt+F4

  // File and download messages.
  kTextFileUnreadable = 801,           // message when a file cannot be read or is too large
  kTextInvalidProfileFile = 802,       // message when a file is not a profile file
  kTextInvalidMacroFile = 803,         // message when a file is not a macro file
  kTextFileNotSaved = 804,             // message when a file cannot be saved
  kTextDownloadFailed = 805,           // message when a download fails
  kTextNoProfileSelected = 806,        // message when exporting without a selected profile
  kTextExportProfileCaption = 807,     // caption of the no-profile-selected message
  kTextNoMacroToExport = 808,          // message when exporting without a selected macro
  kTextExportMacroCaption = 809,       // caption of the no-macro-selected message

  // Light-mode names, referenced by number from the layout files.
  kTextLightStatic = 900,              // light mode: one static colour
  kTextLightBreathing = 901,           // light mode: breathing
  kTextLightWave = 902,                // light mode: wave
  kTextLightRain = 903,                // light mode: rain
  kTextLightRipple = 904,              // light mode: ripple
  kTextLightReactive = 905,            // light mode: keys light up when pressed
  kTextLightSpectrumCycle = 906,       // light mode: spectrum cycle
  kTextLightPerKey = 907,              // light mode: per-key custom colours
  kTextLightMusic = 908,               // light mode: music rhythm
  kTextLightScreenSync = 909,          // light mode: screen colour sync
  kTextLightSixAreas = 910,            // light mode: six areas
  kTextLightOff = 911,                 // light mode: lights off
};

// Every id above, in ascending order; both language files hold exactly these keys.
constexpr int kAllTextIds[] = {
    kTextClose, kTextMinimize, kTextWebsite, kTextTrayCloseBehaviour, kTextTrayExit,
    kTextMessageBoxOk, kTextApply, kTextMessageBoxConfirm, kTextMessageBoxCancel, kTextImport,
    kTextExport, kTextNewProfileTip, kTextRenameProfileTip, kTextDeleteProfileTip, kTextCopy,
    kTextPaste, kTextRename, kTextTabHome, kTextTabKeys, kTextTabMacros, kTextTabLighting,
    kTextTabSettings, kTextConnected, kTextNotConnected, kTextProfile, kTextBrightness, kTextSpeed,
    kTextDirection, kTextCustomSlot, kTextApplyKeyColours, kTextColour, kTextMulticolour,
    kTextCustomColour, kTextMusicMode, kTextMusicLayer, kTextAmplitude, kTextSensitivity,
    kTextMusicBackground, kTextBackgroundBrightness, kTextMusicGreenYellowRed, kTextMusicRainbow,
    kTextMusicReverseRainbow, kTextMusicColourWheel, kTextMusicColourCycle, kTextMusicWhite,
    kTextMusicRed, kTextMusicOrange, kTextMusicYellow, kTextMusicGreen, kTextMusicNone,
    kTextMusicBlue, kTextMusicSource1, kTextMusicSource2, kTextLanguage, kTextAutostart,
    kTextRestoreDefaultKeys, kTextResetAllSettings, kTextSoftwareUpdate, kTextFirmwareUpdate,
    kTextRestoreKeysQuestion, kTextRestoreKeysCaption, kTextResetSettingsQuestion,
    kTextResetSettingsCaption, kTextExitProgram, kTextHideToTray, kTextExit, kTextSoftwareUpToDate,
    kTextFirmwareUpdateAvailable, kTextFirmwareUpToDate, kTextRestoreDefault, kTextDisable,
    kTextFunctionType, kTextKeyRemap, kTextMacroFunction, kTextMouseButton, kTextKeyCombination,
    kTextShortcut, kTextLaunchProgram, kTextOpenWebsite, kTextTypeText, kTextPlayPause,
    kTextMediaStop, kTextPreviousTrack, kTextNextTrack, kTextVolumeUp, kTextVolumeDown, kTextMute,
    kTextMyComputer, kTextCalculator, kTextEmail, kTextMediaPlayer, kTextBrowserHome,
    kTextBrowserRefresh, kTextBrowserStop, kTextBrowserBack, kTextBrowserForward,
    kTextBrowserFavourites, kTextBrowserSearch, kTextDeleteProfileQuestion,
    kTextDeleteProfileCaption, kTextMacroWithoutEvents, kTextTooManyProfiles, kTextMacroList,
    kTextInsertEvent, kTextInsertBefore, kTextInsertAfter, kTextKey, kTextMouse, kTextDelay,
    kTextLeftButton, kTextMiddleButton, kTextRightButton, kTextInsert, kTextNew, kTextDelete,
    kTextPlayCount, kTextRecordDelays, kTextNoDelays, kTextFixedDelay, kTextMilliseconds,
    kTextStartRecording, kTextStopRecording, kTextEventList, kTextInsertDelay, kTextMoveUp,
    kTextMoveDown, kTextSave, kTextInvalidName, kTextMacro, kTextColumnKey, kTextColumnAction,
    kTextColumnDelay, kTextKeyNotAssignable, kTextKeyAssignmentCaption, kTextNoMacroSelected,
    kTextArea1, kTextArea2, kTextArea3, kTextArea4, kTextArea5, kTextArea6, kTextBlockedName,
    kTextShortcutSelectAll, kTextShortcutCopy, kTextShortcutCut, kTextShortcutPaste,
    kTextShortcutUndo, kTextShortcutSave, kTextShortcutFileManager, kTextShortcutLockScreen,
    kTextShortcutShowDesktop, kTextShortcutSwitchWindow, kTextShortcutMinimizeAll,
    kTextShortcutCloseTab, kTextShortcutMaximizeWindow, kTextShortcutMinimizeWindow,
    kTextShortcutCloseWindow, kTextFileUnreadable, kTextInvalidProfileFile, kTextInvalidMacroFile,
    kTextFileNotSaved, kTextDownloadFailed, kTextNoProfileSelected, kTextExportProfileCaption,
    kTextNoMacroToExport, kTextExportMacroCaption, kTextLightStatic, kTextLightBreathing, kTextLightWave,
    kTextLightRain, kTextLightRipple, kTextLightReactive, kTextLightSpectrumCycle, kTextLightPerKey,
    kTextLightMusic, kTextLightScreenSync, kTextLightSixAreas, kTextLightOff,
};
