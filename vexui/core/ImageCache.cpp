// The per-window cache of decoded skin pictures.
#include "vexui/core/ImageCache.h"

#include "vexui/core/MRender.h"
#include "vexui/core/Manager.h"
#include "vexui/port/ImageLoader.h"

namespace VexUI {

// A count of zero or less means one frame. The frame width is rounded down: a 100-pixel-wide
// picture with 3 frames gives frames 33 wide, and the last pixel column is never used.
std::unique_ptr<ImgResInfo> ImageCache::MakeEntry(std::unique_ptr<Port::Surface> image, int count) {
  if (!image) return nullptr;
  auto info = std::make_unique<ImgResInfo>();
  info->frameCount = count > 0 ? count : 1;
  info->frameWidth = image->Width() / info->frameCount;
  info->frameHeight = image->Height();
  info->image = std::move(image);
  return info;
}

ImgResInfo* ImageCache::Add(const std::wstring& path, int count) {
  std::lock_guard lock(m_mutex);
  // A path already cached is returned without decoding again. A failed load is not cached, so it
  // is retried on the next request.
  if (auto it = m_byPath.find(path); it != m_byPath.end()) return it->second.get();
  auto info = MakeEntry(Port::LoadImageFile(Manager::GetSkinPath(path)), count);
  if (!info) return nullptr;
  info->path = path;
  return (m_byPath[path] = std::move(info)).get();
}

ImgResInfo* ImageCache::Add(UINT resourceId, const std::wstring& type, int count, int fromApp) {
  std::lock_guard lock(m_mutex);
  // Application and library ids have separate maps, so the same number can name a different
  // picture in each.
  auto& cache = fromApp ? m_byAppId : m_byLibraryId;
  if (auto it = cache.find(resourceId); it != cache.end()) return it->second.get();
  auto info = MakeEntry(
      MRender::LoadImageFromIDResource(resourceId, type, fromApp ? Manager::GetInstance() : nullptr),
      count);
  if (!info) return nullptr;
  info->resourceId = resourceId;
  return (cache[resourceId] = std::move(info)).get();
}

int ImageCache::LoadFrames(ImgResInfo* info) {
  if (!info) return 0;
  std::lock_guard lock(m_mutex);
  // A resource entry has no path, so it gets no frame decoding: 1 if its picture exists, else 0.
  if (info->path.empty()) return info->image ? 1 : 0;
  // The flag, not the result, marks the decode as done, so a file that yields no frames is not
  // decoded again and keeps returning 0.
  if (!info->framesLoaded) {
    info->frames = Port::LoadImageFileFrames(Manager::GetSkinPath(info->path));
    info->framesLoaded = true;
  }
  return static_cast<int>(info->frames.size());
}

// Destroys every entry, so every ImgResInfo pointer handed out before is invalid afterwards.
void ImageCache::Clear() {
  std::lock_guard lock(m_mutex);
  m_byPath.clear();
  m_byAppId.clear();
  m_byLibraryId.clear();
}

}  // namespace VexUI
