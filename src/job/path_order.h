#pragma once
// Greedy nearest-neighbour ordering of the picture points, in up to eight
// chunks. Both variants give exactly the order of the plain walk over the
// row-ordered array; they differ only in which of several equally near points
// wins:
//   cc2: the lowest index in the working array;
//   cc1: the index nearest the current point's, the higher one on a tie
//        (the order of its outward probe c+1, c-1, c+2, c-2, ...).
// A point at distance 1 ends a search at once, so it wins over a nearer
// duplicate of the current point. A chunk after the first starts at the point
// nearest the last one taken, lowest index on a tie (distance 1 again ends the
// scan). The search looks at the neighbouring cells of a grid over the
// points' bounding box first, then descends a count pyramid, so a step costs
// about a logarithm instead of a scan of the array.
#include "job/point_list.h"
#include "job/scratch_points.h"

namespace orvex {

// Points per chunk: 8 chunks from 160 points on, else 1; the first chunk
// takes the remainder.
int ccchunks(int ccscount);
int ccchunksize(int ccscount, int chunk);

// Both append every input point once, in path order, and return ccsover:
// false only when there was nothing to order.
bool cc1(const ScratchPoints& in, PointList& out);
bool cc2(const ScratchPoints& in, PointList& out);

}  // namespace orvex
