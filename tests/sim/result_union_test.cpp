// A job's runs taken together: the engraved entries of each and their
// pictures laid over one another.
#include <gtest/gtest.h>

#include "sim/result_union.h"

using namespace orvex;
using namespace orvex::sim;

namespace {

// The order of entries matters to the tests, which cut the list by index: 0 is a marker, 1 to 30
// are dots, 31 is the second marker, and 32, 33 and 34 are the start, inside and end of the run.
PointList job() {
    PointList l;
    l.push(1, 0, pointtype::marker);
    // The dots fill a grid six wide and five high, and their values climb from 4 to 62 in steps of
    // 2, so no two are alike and a swapped dot is noticed too.
    for (int i = 0; i < 30; ++i) l.push(10 + i % 6, 20 + i / 6, std::uint8_t(4 + 2 * i));
    l.push(2, 0, pointtype::marker);
    l.push(3, 3, pointtype::runstart);
    l.push(9, 3, pointtype::runinside);
    l.push(9, 9, pointtype::runend);
    return l;
}

EngravingResult run(const PointList& received, std::size_t engraved) {
    EngravingResult r;
    r.received = received;
    r.engraved = engraved;
    // Just the first engraved entries are drawn, although received holds the full list; this is
    // how a run that stopped early is made.
    r.raster = rasterise(r.received, r.engraved, &r.placement);
    return r;
}

PicturePtr copyOf(const Picture& p) {
    // The new picture takes the width, height and layout of the source, so that its buffer holds
    // the byteSize() bytes copied next. The run's own raster stays untouched.
    PicturePtr c = makePicture(p.width(), p.height(), p.layout());
    std::copy(p.data(), p.data() + p.byteSize(), c->data());
    return c;
}

std::vector<PlacedPicture> laidOut(const Picture& a, RasterPlacement pa, const Picture& b, RasterPlacement pb) {
    std::vector<PlacedPicture> v;
    v.push_back({copyOf(a), pa});
    v.push_back({copyOf(b), pb});
    return v;
}

bool samePicture(const Picture& a, const Picture& b) {
    // Sizes are compared first, so the bytes are not walked for pictures of different dimensions.
    return a.width() == b.width() && a.height() == b.height() &&
           std::equal(a.data(), a.data() + a.byteSize(), b.data());
}

}  // namespace

TEST(ResultUnion, TwoRunsOfAJobCutInARunDrawTheWholeJob) {
    const PointList whole = job();
    // The first run stopped inside the run; the second starts with its marker at the run's start.
    const EngravingResult first = run(whole, whole.size() - 1);
    PointList rest;
    rest.push(2, 0, pointtype::marker);
    // Index 32 is the run's start. The marker before it, entry 31, was pushed by hand above, so
    // the second run repeats the entries from 31 on.
    for (std::size_t i = 32; i < whole.size(); ++i) rest.push(whole.listx[i], whole.listy[i], whole.lists[i]);
    const EngravingResult second = run(rest, rest.size());

    RasterPlacement pw, pu, pc;
    const PicturePtr all = rasterise(whole, whole.size(), &pw);
    const PicturePtr together = unionRaster({&first, &second}, &pu);
    ASSERT_TRUE(all && together);
    EXPECT_TRUE(samePicture(*together, *all));
    // Equal pixels do not say where the picture lies, so its origin is compared as well.
    EXPECT_EQ(pu.minx, pw.minx);
    EXPECT_EQ(pu.miny, pw.miny);

    // The same from the two pictures alone, as the results are written.
    const PicturePtr laid = combinePictures(laidOut(*first.raster, first.placement, *second.raster, second.placement), &pc);
    ASSERT_TRUE(laid);
    EXPECT_TRUE(samePicture(*laid, *all));
    EXPECT_EQ(pc.minx, pw.minx);
    EXPECT_EQ(pc.miny, pw.miny);
}

// The first run engraves entries 0 to 9 and the second resumes at 15, which leaves a gap of five
// dots that the union must not hide.
TEST(ResultUnion, AMissingPartShowsAndPicturesOfOtherScalesDoNotCombine) {
    const PointList whole = job();
    const EngravingResult first = run(whole, 10);
    PointList rest;
    rest.push(1, 0, pointtype::marker);
    for (std::size_t i = 15; i < whole.size(); ++i) rest.push(whole.listx[i], whole.listy[i], whole.lists[i]);
    const EngravingResult second = run(rest, rest.size());
    const PicturePtr all = rasterise(whole, whole.size());
    const PicturePtr together = unionRaster({&first, &second});
    ASSERT_TRUE(all && together);
    EXPECT_FALSE(samePicture(*together, *all)) << "entries 10 .. 14 were never engraved";

    // The placements differ in their last value alone, 1 against 2, and that is enough to get a
    // null picture instead of a wrong overlay. An empty list gives null too.
    EXPECT_EQ(combinePictures(laidOut(*first.raster, {0, 0, 1}, *second.raster, {0, 0, 2})), nullptr);
    EXPECT_EQ(combinePictures({}), nullptr);
}
