// MControlFont: title, font, colour and alignment of a control.
#include "vexui/core/MControlFont.h"

#include "vexui/core/Manager.h"

namespace VexUI {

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

void MControlFont::SetTitle(const std::wstring& text) {
  SetControlTitle(text);
  if (m_bVisible) UpdateControl(1, 0);
}

void MControlFont::SetAlignment(int h) { SetAlignment(h, m_vAlign); }
void MControlFont::SetVAlignment(int v) { SetAlignment(m_hAlign, v); }

void MControlFont::SetAlignment(int h, int v) {
  bool changed = h != m_hAlign || v != m_vAlign;
  m_hAlign = h;
  m_vAlign = v;
  if (changed && m_bVisible) UpdateControl(1, 0);
}

void MControlFont::SetFont(const std::wstring& name, int size, int style) {
  m_fontName = name;
  m_fontSize = size;
  m_fontStyle = style;
}

}  // namespace VexUI
