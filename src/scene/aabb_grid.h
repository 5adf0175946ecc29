#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "scene/oriented_box.h"

namespace velmora {

// A uniform grid over the X/Z ground plane holding a fixed set of bounding boxes, for
// finding which of them a query box overlaps without looking at all of them. Courses are
// flat and wide, so columns are enough: the Y extent is only checked per item.
//
// Built once for a set that does not change; queries then do not allocate.
class TAabbGrid {
 public:
  // Indexes `bounds`; item k is bounds[k]. Items with NaN or infinite bounds cannot be put in
  // a cell: they are tried by every query instead.
  void Build(std::span<const TAabb> bounds);

  // Calls visit(k) once for every item k whose bounds overlap or touch `query`, in no
  // particular order.
  template <class Visit>
  void Query(const TAabb& query, Visit&& visit);

 private:
  // The cell range of a box, or false when it lies outside the grid.
  bool CellRange(const TAabb& box, int& x0, int& z0, int& x1, int& z1) const;
  int CellColumn(float x) const;
  int CellRow(float z) const;

  std::vector<TAabb> FBounds;
  std::vector<uint32_t> FCellStart;  // FColumns * FRows + 1 offsets into FCellItems
  std::vector<uint32_t> FCellItems;  // item numbers, cell by cell
  std::vector<uint32_t> FUnbounded;  // items in no cell
  // An item spanning several cells is met once per cell; the stamp says it was seen already.
  std::vector<uint32_t> FSeen;
  uint32_t FQueryStamp = 0;
  float FOriginX = 0.0f;
  float FOriginZ = 0.0f;
  float FCellSize = 1.0f;  // scene units
  int FColumns = 0;        // along X
  int FRows = 0;           // along Z
};

template <class Visit>
void TAabbGrid::Query(const TAabb& query, Visit&& visit) {
  // A NaN query overlaps nothing.
  if (!(query.Min.x <= query.Max.x && query.Min.y <= query.Max.y && query.Min.z <= query.Max.z)) return;
  if (++FQueryStamp == 0) {
    std::fill(FSeen.begin(), FSeen.end(), 0u);
    FQueryStamp = 1;
  }
  int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
  if (CellRange(query, x0, z0, x1, z1)) {
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        const size_t cell = static_cast<size_t>(z) * static_cast<size_t>(FColumns) + static_cast<size_t>(x);
        for (uint32_t n = FCellStart[cell]; n < FCellStart[cell + 1]; ++n) {
          const uint32_t item = FCellItems[n];
          if (FSeen[item] == FQueryStamp) continue;
          FSeen[item] = FQueryStamp;
          if (AabbsOverlap(FBounds[item], query)) visit(item);
        }
      }
    }
  }
  for (const uint32_t item : FUnbounded) {
    if (AabbsOverlap(FBounds[item], query)) visit(item);
  }
}

}  // namespace velmora
