// KeyMatrixMap: where each cell of the layout's key grid takes its colour in the music
// picture (256 × 64): a picture row per grid row and a picture column per grid column.
// Computed at each music layer load from the layout's grid counts.
//
// A layout without grid rows or columns maps nothing (the formulas divide by both), so such
// a keyboard is neither lit nor streamed. The maps hold the whole grid the layout allows
// (KeyboardDef's 8 × 32).
//
// Threads: computed on the UI thread while the worker waits on the load job; the worker
// reads it afterwards.
#pragma once

#include <array>

#include "app/device/KeyboardDef.h"

class KeyMatrixMap {
 public:
  static constexpr int kMaxRows = KeyboardDef::kGridRows;
  static constexpr int kMaxCols = KeyboardDef::kGridCols;
  static constexpr int kPictureRows = 64;
  static constexpr int kPictureCols = 256;

  // Maps `rows` × `cols` grid cells (each clamped to the grid's size); 0 or less of either
  // maps nothing.
  void Compute(int rows, int cols);

  // The counts mapped: both 0 when nothing is.
  int Rows() const { return m_rows; }
  int Cols() const { return m_cols; }
  // The picture row of grid row `i` and the picture column of grid column `j`.
  int PictureRow(int i) const { return m_rowMap[i]; }
  int PictureCol(int j) const { return m_colMap[j]; }

 private:
  int m_rows = 0;
  int m_cols = 0;
  std::array<int, kMaxRows> m_rowMap{};
  std::array<int, kMaxCols> m_colMap{};
};
