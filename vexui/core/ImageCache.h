// ImageCache: a window's decoded skin pictures, shared by its controls. Three caches (by
// skin path, by application resource id, by library resource id) under one lock; an entry
// lives until Clear, so a second request for a path with another frame count gets the
// first entry's frame geometry.
//
// Threads: any thread (timer ticks may redraw caches); one mutex guards all three maps.
// Entries are never moved or freed before Clear, so their addresses stay valid meanwhile.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vexui/port/PortTypes.h"
#include "vexui/port/Surface.h"

namespace VexUI {

// One cached picture: frames side by side of equal width.
struct ImgResInfo {
  std::unique_ptr<Port::Surface> image;  // owned by the cache
  int frameWidth = 0;
  int frameHeight = 0;
  int frameCount = 1;
  std::wstring path;
  UINT resourceId = 0;
  // The frames of an animated picture, each composited as the animation shows it: decoded
  // once, by the first LoadFrames, under the cache's mutex; never changed after.
  std::vector<std::unique_ptr<Port::Surface>> frames;
  bool framesLoaded = false;  // the cache's mutex
  // The frame the entry's users draw: every user selects its own just before it draws, so
  // a selection shows in every user's next picture.
  std::atomic<int> activeFrame{0};
};

class ImageCache {
 public:
  // The entry for a skin path (relative to the skin folder); null when it cannot be loaded.
  ImgResInfo* Add(const std::wstring& path, int count);
  // The entry for a resource, from the application (fromApp non-zero) or the library.
  ImgResInfo* Add(UINT resourceId, const std::wstring& type, int count, int fromApp);
  // Decodes every frame of a skin path entry's picture into the entry (once) and returns
  // how many it has; a resource entry has its one picture; 0 without an entry.
  int LoadFrames(ImgResInfo* info);
  void Clear();

 private:
  static std::unique_ptr<ImgResInfo> MakeEntry(std::unique_ptr<Port::Surface> image, int count);

  std::mutex m_mutex;
  std::map<std::wstring, std::unique_ptr<ImgResInfo>> m_byPath;  // m_mutex
  std::map<UINT, std::unique_ptr<ImgResInfo>> m_byAppId;         // m_mutex
  std::map<UINT, std::unique_ptr<ImgResInfo>> m_byLibraryId;     // m_mutex
};

}  // namespace VexUI
