// The small image list.
#include "vexui/core/MImageList.h"

#include <algorithm>

#include "vexui/core/MRender.h"
#include "vexui/port/ImageLoader.h"
#include "vexui/port/StringConv.h"

namespace VexUI {

bool MImageList::Load(const std::wstring& path, UINT id, int count, Entry& out) {
  if (path.empty()) return false;
  std::unique_ptr<Port::Surface> image = Port::LoadImageFile(Utf8FromWide(path));
  if (!image) return false;
  // Count is raised to at least 1 so the division below cannot be by zero. For example, a
  // 100-pixel-wide strip with count 3 gives frames 33 wide, and the leftover column is never
  // drawn.
  out.frameCount = std::max(count, 1);
  out.frameWidth = image->Width() / out.frameCount;
  out.frameHeight = image->Height();
  out.id = id;
  out.path = path;
  out.image = std::move(image);
  return true;
}

int MImageList::AddImage(const std::wstring& path, UINT id, int count) {
  return InsertImage(-1, path, id, count);
}

int MImageList::InsertImage(int index, const std::wstring& path, UINT id, int count) {
  if (path.empty()) return -1;
  {
    std::lock_guard lock(m_mutex);
    if (index < -1 || index >= static_cast<int>(m_entries.size())) return -1;
  }
  Entry e;
  if (!Load(path, id, count, e)) return -1;
  std::lock_guard lock(m_mutex);
  // The list may have shrunk during the load. An index that is now past the end appends, and the
  // new index is returned.
  if (index == -1 || index >= static_cast<int>(m_entries.size())) {
    m_entries.push_back(std::move(e));
    return static_cast<int>(m_entries.size()) - 1;
  }
  m_entries.insert(m_entries.begin() + index, std::move(e));
  return -1;
}

void MImageList::DrawItemIcon(Port::Surface& dc, const CRect& rect, int index) {
  DrawItemIcon(dc, rect, index, 0);
}

void MImageList::DrawItemIcon(Port::Surface& dc, const CRect& rect, int index, int frame) {
  // The entry is a copy whose shared image stays alive even if DelAllImages runs meanwhile, so
  // drawing happens outside the lock.
  Entry e = GetItemImageData(index);
  if (!e.image) return;
  // The frame is clamped from below to 0 and from above to the frame count. For example, frame 2
  // of a 4-frame strip 80 wide starts at x = 40, and frame −3 draws frame 0.
  int x = e.frameWidth * std::min(std::max(frame, 0), e.frameCount);
  MRender::DrawImage(dc, *e.image, rect, x, 0, e.frameWidth, e.frameHeight);
}

void MImageList::SetDrawImgSize(int width, int height) { m_size = SIZE{width, height}; }

MImageList::Entry MImageList::GetItemImageData(int index) {
  std::lock_guard lock(m_mutex);
  // An out-of-range index gives a default entry with a null image, which the drawing and path
  // getters treat as nothing.
  if (index < 0 || index >= static_cast<int>(m_entries.size())) return {};
  return m_entries[static_cast<size_t>(index)];
}

MImageList::Entry MImageList::GetImageDataByID(UINT id) {
  std::lock_guard lock(m_mutex);
  // A linear search that returns the first entry with a matching id, so later duplicates are never
  // found.
  for (const Entry& e : m_entries)
    if (e.id == id) return e;
  return {};
}

std::wstring MImageList::GetImagePath(int index) { return GetItemImageData(index).path; }
std::wstring MImageList::GetImagePathByID(UINT id) { return GetImageDataByID(id).path; }

int MImageList::GetImageCount() {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_entries.size());
}

void MImageList::DelAllImages() {
  std::lock_guard lock(m_mutex);
  m_entries.clear();
}

}  // namespace VexUI
