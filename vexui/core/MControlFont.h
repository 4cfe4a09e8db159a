// MControlFont: a control with a title, a font, a text colour, alignment and a skin image.
// Every concrete control derives from it.
#pragma once

#include <string>

#include "vexui/core/MControl.h"

namespace VexUI {

class MControlFont : public MControl {
 public:
  MControlFont(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
               int enabled, int response);

  virtual void SetTextFont(const std::wstring& name);
  virtual void SetTextColor(uint32_t argb);
  virtual void SetControlTitle(const std::wstring& text);
  virtual std::wstring GetControlTitle();

  void SetTitle(const std::wstring& text);
  std::wstring GetTitle() { return GetControlTitle(); }
  void SetAlignment(int h);
  void SetVAlignment(int v);
  void SetAlignment(int h, int v);
  int GetAlignment() const { return m_hAlign; }
  int GetVAlignment() const { return m_vAlign; }
  void SetFont(const std::wstring& name, int size, int style);
  void SetFontWidth(int size) { m_fontSize = size; }
  int GetFontWidth() const { return m_fontSize; }
  void SetFontStyle(int style) { m_fontStyle = style; }
  int GetFontStyle() const { return m_fontStyle; }
  const std::wstring& GetTextFont() const { return m_fontName; }
  uint32_t GetTextColor() const { return m_textColor; }
  void SetTextRenderingHint(int hint) { m_renderingHint = hint; }
  SIZE GetImageSize() const { return SIZE{m_frameWidth, m_frameHeight}; }
  void SetImageCount(int n) { m_frameCount = n; }
  const std::wstring& GetImagePath() const { return m_imagePath; }

 protected:
  std::wstring m_title;
  std::wstring m_fontName;
  std::wstring m_imagePath;
  int m_fontSize;
  uint32_t m_textColor = 0xFFFFFFFF;
  int m_fontStyle = 0;
  int m_hAlign = 0;
  int m_vAlign = 4;
  int m_renderingHint = 5;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  int m_frameCount = 4;
};

}  // namespace VexUI
