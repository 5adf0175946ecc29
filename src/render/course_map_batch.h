#pragma once

namespace velmora {

class TQuadBatch;
struct TCourseMapView;

// The quads of a course map, in drawing order: the road as runs of cells along each grid row, the goal line's cell in black and white squares, then a dot
// per car (the local car's larger, ringed in white). Solid quads only; nothing for a view
// without a course. Appends to the batch.
void AddCourseMapQuads(const TCourseMapView& AView, TQuadBatch& ABatch);

}  // namespace velmora
