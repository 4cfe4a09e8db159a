// MImageList: a small list of pictures owned by its user (icons of a list or menu), each a
// strip of frames side by side, drawn stretched to a common size.
//
// Threads: any thread; one mutex guards the entries.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vexui/core/Geometry.h"
#include "vexui/port/Surface.h"

namespace VexUI {

class MImageList {
 public:
  struct Entry {
    std::shared_ptr<Port::Surface> image;
    int frameWidth = 0;
    int frameHeight = 0;
    UINT id = 0;
    int frameCount = 1;
    std::wstring path;
  };

  // Appends the picture at `path` (used as it is); returns its index, -1 when it cannot be
  // loaded.
  int AddImage(const std::wstring& path, UINT id, int count);
  // index -1 appends and returns the new index; a valid index inserts there and returns -1;
  // an empty path or an index outside -1..count-1 returns -1.
  int InsertImage(int index, const std::wstring& path, UINT id, int count);
  // Frame 0 (or `frame`, at most the entry's frame count) stretched into `rect`.
  void DrawItemIcon(Port::Surface& dc, const CRect& rect, int index);
  void DrawItemIcon(Port::Surface& dc, const CRect& rect, int index, int frame);
  void SetDrawImgSize(int width, int height);
  SIZE GetIconSize() const { return m_size; }
  // Copies of the entry (null image when there is none).
  Entry GetItemImageData(int index);
  Entry GetImageDataByID(UINT id);
  std::wstring GetImagePath(int index);
  std::wstring GetImagePathByID(UINT id);
  int GetImageCount();
  void DelAllImages();

 private:
  static bool Load(const std::wstring& path, UINT id, int count, Entry& out);

  std::mutex m_mutex;
  std::vector<Entry> m_entries;  // m_mutex
  SIZE m_size;
};

}  // namespace VexUI
