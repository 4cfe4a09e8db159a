// MControlFont: title, font, colour and alignment of a control.
#include "vexui/core/MControlFont.h"

#include <algorithm>

#include "vexui/core/Manager.h"
#include "vexui/core/PaintManager.h"

namespace VexUI {

// A null title becomes empty. The font name and size start from the Manager's global font.
MControlFont::MControlFont(MObject* parent, UINT id, const CRect& rect, const wchar_t* title,
                           int visible, int enabled, int response)
    : MControl(parent, id, rect, visible, enabled, response),
      m_title(title ? title : L""),
      m_fontName(Manager::GetFontName()),
      m_fontSize(Manager::GetFontWidth()) {}

void MControlFont::SetTextFont(const std::wstring& name) { m_fontName = name; }
void MControlFont::SetTextColor(uint32_t argb) { m_textColor = argb; }
void MControlFont::SetControlTitle(const std::wstring& text) { m_title = text; }
std::wstring MControlFont::GetControlTitle() { return m_title; }

// Unlike SetControlTitle, this repaints when the control is visible.
void MControlFont::SetTitle(const std::wstring& text) {
  SetControlTitle(text);
  if (m_bVisible) UpdateControl(1, 0);
}

void MControlFont::SetAlignment(int h) { SetAlignment(h, m_vAlign); }
void MControlFont::SetVAlignment(int v) { SetAlignment(m_hAlign, v); }

// A repaint happens only when a value changed and the control is visible. The one-axis setters
// keep the other axis.
void MControlFont::SetAlignment(int h, int v) {
  bool changed = h != m_hAlign || v != m_vAlign;
  m_hAlign = h;
  m_vAlign = v;
  if (changed && m_bVisible) UpdateControl(1, 0);
}

// This does not repaint. The family given here is not used when drawing, because GetFontFamily
// ignores it.
void MControlFont::SetFont(const std::wstring& name, int size, int style) {
  m_fontName = name;
  m_fontSize = size;
  m_fontStyle = style;
}

int MControlFont::SetImage(const std::wstring& path, int count) {
  // Without a manager, or when the picture cannot be loaded, the result is 0 and neither the path
  // nor the picture changes.
  ImgResInfo* image = m_pManager ? m_pManager->AddImgResInfo(path, count) : nullptr;
  if (!image) return 0;  // the previous picture stays
  m_imagePath = path;
  return UsePicture(image);
}

int MControlFont::SetImage(UINT resourceId, const std::wstring& type, int count, int fromApp) {
  ImgResInfo* image = m_pManager ? m_pManager->AddImgResInfo(resourceId, type, count, fromApp) : nullptr;
  if (!image) return 0;  // the previous picture stays
  return UsePicture(image);
}

int MControlFont::UsePicture(ImgResInfo* image) {
  m_pImage = image;
  // The frame count and sizes are copied from the resource.
  m_frameCount = image->frameCount;
  m_frameWidth = image->frameWidth;
  m_frameHeight = image->frameHeight;
  // A new picture after the first paint shows at once, not only at the next rebuild.
  if (m_bVisible) UpdateControl(1, 0);
  return 1;
}

void MControlFont::DrawImageFrame(Surface& dc, const CRect& dst, int frame, int corner) {
  if (!m_pImage || !m_pImage->image) return;
  // Frames lie side by side, and the frame index is clamped to the valid range. With frameWidth 20
  // and 4 frames, frame 3 starts at x 60, and frame 7 is clamped to 3.
  frame = std::clamp(frame, 0, std::max(m_pImage->frameCount - 1, 0));
  MRender::DrawImageFrame(dc, *m_pImage->image, dst, frame * m_pImage->frameWidth, 0,
                          m_pImage->frameWidth, m_pImage->frameHeight, corner);
}

std::wstring MControlFont::GetFontFamily(const std::wstring&) {
  // Controls draw with the global font, whatever name was set on them.
  return m_pManager ? m_pManager->GetDrawFamily() : Manager::GetFontName();
}

// The family comes from GetFontFamily, not from m_fontName. Size and style come from this control.
TextFont MControlFont::GetGDIFont() { return TextFont{GetFontFamily(), m_fontSize, m_fontStyle}; }

}  // namespace VexUI
