// Manager: the toolkit's process-wide settings (application instance, font, device name,
// theme, highlight colour). Set by the program at start-up, before any thread but the UI
// thread exists; read from any thread afterwards.
#pragma once

#include <cstdint>
#include <string>

namespace VexUI {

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

 private:
  static HINSTANCE m_hInstance;
  static std::wstring m_fontname;
  static int m_fontwidth;
  static std::wstring m_dev_name;
  static uint32_t m_select_color;
};

}  // namespace VexUI
