// BatteryCtrl: pictures and drawing of the battery gauge.
#include "vexui/device/BatteryCtrl.h"

#include "vexui/core/ControlFactory.h"
#include "vexui/core/Manager.h"
#include "vexui/port/ImageLoader.h"

namespace VexUI {

namespace {

// Creates the battery gauge by name through the control factory and draws it from three pictures
// loaded straight from the skin folder. SetImage loads the outline, and SetBatteryIcon loads the
// fill and the charging symbol. SetBatteryInfo stores the level and the charging flag and asks for
// a redraw. DrawControl rebuilds its cache only while m_bUpdate is clear: outline, then a fill cut
// to the level's share of its width, then the charging symbol or the "N%" text. It then copies the
// cache to the target.
MControl* MakeBatteryCtrl(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int) {
  return new BatteryCtrl(parent, id, rect, a);
}

// The maker ignores the text and the last argument and passes the first int on as the visibility
// flag.
const bool g_registered = ControlFactory::Register(L"BatteryCtrl", MakeBatteryCtrl);

// A picture that failed to load counts as 0 wide and 0 high, so the sizes below stay defined
// without it.
int WidthOf(const std::unique_ptr<Surface>& s) { return s ? s->Width() : 0; }
int HeightOf(const std::unique_ptr<Surface>& s) { return s ? s->Height() : 0; }

}  // namespace

BatteryCtrl::BatteryCtrl(MObject* parent, UINT id, const CRect& rect, int visible)
    : MControlFont(parent, id, rect, L"", visible, 1, 1) {
  (void)g_registered;
  m_fontSize = 14;
  m_bRunTimer = 1;
}

void BatteryCtrl::InitControl(PaintManager* manager) {
  MControlFont::InitControl(manager);
  // Only a control with a manager is added to the window's ticks.
  if (manager) AddMTimer();
}

int BatteryCtrl::SetImage(const std::wstring& path, int) {
  m_background = Port::LoadImageFile(Manager::GetSkinPath(path));
  return m_background ? 1 : 0;
}

int BatteryCtrl::SetBatteryIcon(const std::wstring& valueImage, const std::wstring& chargeImage) {
  m_value = Port::LoadImageFile(Manager::GetSkinPath(valueImage));
  m_charge = Port::LoadImageFile(Manager::GetSkinPath(chargeImage));
  return 1;
}

void BatteryCtrl::SetBatteryInfo(int level, int charging) {
  // Repeating the same level and flag skips the redraw.
  if (level == m_level && charging == m_charging) return;
  m_level = level;
  m_charging = charging;
  UpdateControl(1, 0);
}

void BatteryCtrl::DrawControl(Surface& dc, const CRect&) {
  if (!m_bUpdate) {
    UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
    CopyBackgroundToCache(dc);
    const int bw = WidthOf(m_background), bh = HeightOf(m_background);
    if (m_background) MRender::DrawImage(m_cache, *m_background, CRect(0, 0, bw, bh), 0, 0, bw, bh);
    const int level = m_charging ? m_animatedLevel : m_level;
    // For example, a 200-pixel fill picture at level 45 is cut to 200 * 45 / 100 = 90 pixels;
    // level 0 draws no fill.
    const int fill = WidthOf(m_value) * level / 100;
    if (m_value && fill > 0) MRender::DrawImage(m_cache, *m_value, CRect(0, 0, fill, m_value->Height()), 0, 0, fill, m_value->Height());
    if (m_charging && m_charge) {
      const int x = bw + kChargeGap;
      // Centres the symbol vertically: a 30-pixel control and a 12-pixel symbol give y = 9.
      const int y = static_cast<int>((m_rect.Height() - m_charge->Height()) * 0.5);
      MRender::DrawImage(m_cache, *m_charge, CRect(x, y, x + m_charge->Width(), y + m_charge->Height()), 0, 0,
                         m_charge->Width(), m_charge->Height());
    }
    // The text is centred over the outline's width, not the whole control.
    if (!m_charging && m_level != 0)
      MRender::DrawTextW(m_cache, CRect(0, 0, bw, m_rect.Height()), std::to_wstring(m_level) + L"%", m_textColor,
                         GetGDIFont(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  CopyCacheToTarget(dc);
}

}  // namespace VexUI
