#include "scene/aabb_grid.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

bool IsFinite(const TAabb& b) {
  return std::isfinite(b.Min.x) && std::isfinite(b.Min.y) && std::isfinite(b.Min.z) &&
         std::isfinite(b.Max.x) && std::isfinite(b.Max.y) && std::isfinite(b.Max.z) &&
         b.Min.x <= b.Max.x && b.Min.y <= b.Max.y && b.Min.z <= b.Max.z;
}

// Cells per item on average at most; more would only cost memory once items are small
// next to the cells.
constexpr double kCellsPerItem = 2.0;
constexpr double kMinCells = 64.0;

}  // namespace

void TAabbGrid::Build(std::span<const TAabb> bounds) {
  FBounds.assign(bounds.begin(), bounds.end());
  FSeen.assign(FBounds.size(), 0u);
  FQueryStamp = 0;
  FUnbounded.clear();
  FCellItems.clear();

  // The extent of the finite items, and their typical footprint for the cell size.
  float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
  double footprintSum = 0.0;
  size_t finiteCount = 0;
  for (uint32_t k = 0; k < FBounds.size(); ++k) {
    const TAabb& b = FBounds[k];
    if (!IsFinite(b)) {
      FUnbounded.push_back(k);
      continue;
    }
    minX = std::min(minX, b.Min.x);
    minZ = std::min(minZ, b.Min.z);
    maxX = std::max(maxX, b.Max.x);
    maxZ = std::max(maxZ, b.Max.z);
    footprintSum += std::max(b.Max.x - b.Min.x, b.Max.z - b.Min.z);
    ++finiteCount;
  }
  if (finiteCount == 0) {
    FColumns = FRows = 0;
    FCellStart.assign(1, 0u);
    return;
  }

  // Cells about the size of a typical item: a small query then meets a handful of cells and
  // each cell a handful of items.
  const double width = std::max(static_cast<double>(maxX) - minX, 0.0);
  const double depth = std::max(static_cast<double>(maxZ) - minZ, 0.0);
  double cell = footprintSum / static_cast<double>(finiteCount);
  if (!(cell > 0.0)) cell = std::max({width, depth, 1.0}) / std::sqrt(static_cast<double>(finiteCount));
  const double maxCells = std::max(kMinCells, kCellsPerItem * static_cast<double>(finiteCount));
  double columns = std::max(1.0, std::ceil(width / cell));
  double rows = std::max(1.0, std::ceil(depth / cell));
  while (columns * rows > maxCells) {
    cell *= std::sqrt(columns * rows / maxCells) * 1.01;
    columns = std::max(1.0, std::ceil(width / cell));
    rows = std::max(1.0, std::ceil(depth / cell));
  }
  FOriginX = minX;
  FOriginZ = minZ;
  FCellSize = static_cast<float>(cell);
  FColumns = static_cast<int>(columns);
  FRows = static_cast<int>(rows);

  // Two passes: count the items of every cell, then lay them out in one flat array.
  const size_t cellCount = static_cast<size_t>(FColumns) * static_cast<size_t>(FRows);
  FCellStart.assign(cellCount + 1, 0u);
  const auto forEachCell = [this](const TAabb& b, auto&& f) {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    if (!CellRange(b, x0, z0, x1, z1)) return;
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) f(static_cast<size_t>(z) * static_cast<size_t>(FColumns) + static_cast<size_t>(x));
    }
  };
  for (const TAabb& b : FBounds) {
    if (IsFinite(b)) forEachCell(b, [this](size_t cellIndex) { ++FCellStart[cellIndex + 1]; });
  }
  for (size_t c = 0; c < cellCount; ++c) FCellStart[c + 1] += FCellStart[c];
  FCellItems.resize(FCellStart[cellCount]);
  std::vector<uint32_t> fill(FCellStart.begin(), FCellStart.end() - 1);
  for (uint32_t k = 0; k < FBounds.size(); ++k) {
    if (IsFinite(FBounds[k])) forEachCell(FBounds[k], [&](size_t cellIndex) { FCellItems[fill[cellIndex]++] = k; });
  }
}

int TAabbGrid::CellColumn(float x) const {
  const double t = std::floor((static_cast<double>(x) - FOriginX) / FCellSize);
  return static_cast<int>(std::clamp(t, 0.0, static_cast<double>(FColumns - 1)));
}

int TAabbGrid::CellRow(float z) const {
  const double t = std::floor((static_cast<double>(z) - FOriginZ) / FCellSize);
  return static_cast<int>(std::clamp(t, 0.0, static_cast<double>(FRows - 1)));
}

bool TAabbGrid::CellRange(const TAabb& box, int& x0, int& z0, int& x1, int& z1) const {
  if (FColumns == 0) return false;
  const double endX = FOriginX + static_cast<double>(FColumns) * FCellSize;
  const double endZ = FOriginZ + static_cast<double>(FRows) * FCellSize;
  // Callers pass no NaN; infinite sides clamp to the border cells.
  if (box.Max.x < FOriginX || box.Min.x > endX || box.Max.z < FOriginZ || box.Min.z > endZ) return false;
  x0 = CellColumn(box.Min.x);
  x1 = CellColumn(box.Max.x);
  z0 = CellRow(box.Min.z);
  z1 = CellRow(box.Max.z);
  return true;
}

}  // namespace velmora
