// MShadow: an optional drop shadow behind a dialog. A layered, click-through popup owned by
// the dialog that follows the dialog's position, size, visibility and lifetime, and shows
// either a 9-slice of a shadow picture or a soft shadow computed from the dialog's size.
//
// The soft shadow is the dialog's rectangle with rounded corners, grown by the size (a
// negative size shrinks it) and moved by the position, blurred over the sharpness (0 is a
// hard edge) and filled with the shadow colour at the darkness as alpha. The window covers
// the blurred shape.
//
// Threads: the dialog's thread only.
#pragma once

#include <memory>
#include <string>

#include "vexui/core/MRender.h"
#include "vexui/core/MWindow.h"

namespace VexUI {

class MShadow : public MWindow {
 public:
  MShadow();
  ~MShadow() override;

  const wchar_t* GetWindowClassName() const override { return L"ShadowWnd"; }
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // Registers "ShadowWnd" (once per process, again with `force`) and creates the window
  // behind `parent`, shown with it when `show` is set; 1 when the window exists.
  int Create(HWND parent, int show, int force);
  // The parent's window messages: moves, sizes, shows and z-order changes.
  void OnParentMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  // Setters with ranges: an out-of-range value returns 0 and changes nothing.
  int SetSize(int size);            // -35 ... 35
  int SetSharpness(int sharpness);  // 0 ... 35
  int SetDarkness(int darkness);    // 0 ... 255
  int SetPosition(int x, int y);    // each -35 ... 35
  void SetShadowColor(COLORREF color);
  // A picture from the skin folder (or the application's "PNG" resources) drawn as a
  // 9-slice with these margins around the dialog; a negative margin keeps the previous
  // one. 1 when loaded; a failed load goes back to the soft shadow.
  int SetShadowImage(const std::wstring& name, const CRect& corners);
  int SetShadowImage(UINT resourceId, const CRect& corners);
  // Whether the shadow shows while its dialog does.
  void SetShadowShow(int show);
  // Turns the shadow off (hidden, not updated) until enabled again.
  void DisableShadow(int disable);

  int GetSize() const { return m_size; }
  int GetSharpness() const { return m_sharpness; }
  int GetDarkness() const { return m_darkness; }
  CPoint GetPosition() const { return m_position; }
  COLORREF GetShadowColor() const { return m_color; }
  // The picture the window shows (for inspection).
  const Surface& GetPicture() const { return m_picture; }

  static constexpr int kRangeMax = 35;
  // The corner radius of the dialog's outline the soft shadow follows.
  static constexpr int kCornerRadius = 6;

  // The soft shadow of a shape of `shape` size drawn into `out` (premultiplied), the shape
  // placed `sharpness` pixels in from the top left.
  static void DrawSoftShadow(Surface& out, SIZE shape, int sharpness, int darkness,
                             COLORREF color);

 private:
  // Recomputes the window rectangle and, when the size or a parameter changed, the
  // picture; shows or hides the window.
  void Update();
  bool ShouldShow() const;
  CRect ShadowRect(const CRect& parent) const;

  HWND m_hOwner = nullptr;
  int m_size = 0;
  int m_sharpness = 8;
  int m_darkness = 120;
  CPoint m_position{0, 2};
  COLORREF m_color = 0x000000;
  std::unique_ptr<Surface> m_image;
  CRect m_corners;
  int m_show = 1;
  int m_disabled = 0;
  Surface m_picture;
  bool m_pictureValid = false;
};

}  // namespace VexUI
