// The grid-to-picture maps of the live colour step.
#include "app/lighting/KeyMatrixMap.h"

#include <algorithm>

void KeyMatrixMap::Compute(int rows, int cols) {
  m_rowMap.fill(0);
  m_colMap.fill(0);
  if (rows <= 0 || cols <= 0) {
    m_rows = 0;
    m_cols = 0;
    return;
  }
  m_rows = std::min(rows, kMaxRows);
  m_cols = std::min(cols, kMaxCols);
  // The picture's 64 rows less a margin, split evenly; each grid row samples the middle of
  // its band, 2 rows down. The half band is added in floating point and truncated.
  const int band = (kPictureRows - 2) / m_rows;
  for (int i = 0; i < m_rows; ++i) m_rowMap[i] = static_cast<int>((i * band + 2) + band * 0.5);
  const int step = (kPictureCols - 1) / m_cols;
  for (int j = 0; j < m_cols; ++j) m_colMap[j] = j * step;
}
