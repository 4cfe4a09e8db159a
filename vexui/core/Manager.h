// Manager: the toolkit's process-wide settings (application instance, font, device name,
// theme, highlight colour). Set by the program at start-up, before any thread but the UI
// thread exists; read from any thread afterwards.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "vexui/port/PortTypes.h"

namespace VexUI {

class MWindow;

// The application instance: the handle whose resources the toolkit reads. On Linux the
// program passes its main module handle (dlopen(nullptr)).
using HINSTANCE = void*;

class Manager {
 public:
  static void SetInstance(HINSTANCE instance);
  static HINSTANCE GetInstance();

  // Sets both the font family and the default size in pixels given to new controls.
  static void SetFont(const std::wstring& name, int size);
  static void SetFontName(const std::wstring& name);
  static std::wstring GetFontName();
  static int GetFontWidth();

  static void SetDeviceName(const std::wstring& name);
  static std::wstring GetDeviceName();

  // The theme folder name, always "theme1\" (a system path text, kept with its backslash).
  static std::wstring GetTheme();
  // The highlight colour, ARGB.
  static uint32_t GetSelectColor();
  // The program folder without a trailing slash: the folder of the running executable
  // unless SetProgramFolder chose another (tests, or a program run from elsewhere).
  static std::wstring GetProgramFolder();
  static void SetProgramFolder(const std::wstring& folder);
  // The skin folder, program folder + "skins\" + theme, as a file-system path with a
  // trailing slash.
  static std::wstring GetSkinFolder();
  // A skin name ("icon\tab_home.png") as a file-system path under the skin folder.
  static std::string GetSkinPath(const std::wstring& name);
  // GDI+, COM and OLE have no counterpart here: the picture decoder and the font machinery
  // start on first use. Kept so the program's start-up and shutdown read as they should.
  static void InitGdiplus() {}
  static void UnInitGdiplus() {}

  // A message loop for windows run without ShowModal: translates and dispatches every
  // message until WM_QUIT, dropping messages while Alt and F4 are both held. Returns the
  // quit code.
  static int MessageLoop();
  // 1 while Alt and F4 are both held down.
  static int PreTranslateMessage(const MSG* msg);
  // A registry of the program's windows (UI thread).
  static void AddWnd(MWindow* window);
  static void DeleteWnd(MWindow* window);
  static std::vector<MWindow*> GetWnds();

 private:
  static HINSTANCE m_hInstance;
  static std::wstring m_fontname;
  static int m_fontwidth;
  static std::wstring m_dev_name;
  static uint32_t m_select_color;
  static std::mutex m_folderMutex;
  static std::wstring m_programFolder;  // m_folderMutex; empty: the executable's folder
  static std::mutex m_wndMutex;
  static std::vector<MWindow*> m_wnds;  // m_wndMutex
};

}  // namespace VexUI
