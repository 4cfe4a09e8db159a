// MControlFont: a control with a title, a font, a text colour, alignment and a skin image.
// Every concrete control derives from it.
#pragma once

#include <string>

#include "vexui/core/MControl.h"
#include "vexui/core/MRender.h"

namespace VexUI {

struct ImgResInfo;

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
  // The skin picture through the window's image cache: a path relative to the skin folder,
  // or a resource of the application (fromApp non-zero) or of the library; a visible
  // control redraws with it. 0 without a manager or when the picture does not load, and
  // the previous picture stays.
  int SetImage(const std::wstring& path, int count = 4);
  int SetImage(UINT resourceId, const std::wstring& type, int count, int fromApp);
  ImgResInfo* GetImageInfo() const { return m_pImage; }
  // Draws frame `frame` of the picture as a 9-slice into `dst`; nothing without a picture.
  void DrawImageFrame(Surface& dc, const CRect& dst, int frame, int corner);
  // The family text is drawn with: the window's family for the global font name (the
  // name asked for is not used for the lookup).
  std::wstring GetFontFamily(const std::wstring& name = L"");
  // The font of the control's text: that family at the control's size and style.
  TextFont GetGDIFont();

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
  ImgResInfo* m_pImage = nullptr;  // owned by the window's image cache

 private:
  int UsePicture(ImgResInfo* image);
};

}  // namespace VexUI
