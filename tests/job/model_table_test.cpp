/*
 * Pins the model table from three sides: listed models find their own row, numbers outside it get
 * fallback values, and the rows where columns change are written out. An unknown number makes find
 * return null, while the column getters still return something usable, so only find, ismodel or
 * the "?" name reveals it.
 */
#include <gtest/gtest.h>

#include "job/model_table.h"

using namespace orvex;

TEST(ModelTable, EveryListedModelFindsItsOwnRow) {
    for (std::uint8_t model : m::models) {
        // Asserted rather than expected, because the next lines dereference the pointer.
        const ModelInfo* info = m::find(model);
        ASSERT_NE(info, nullptr) << int(model);
        EXPECT_EQ(info->model, model);
        EXPECT_EQ(m::mname(model), "Q" + std::to_string(model));
        EXPECT_TRUE(m::ismodel(model));
    }
}

TEST(ModelTable, NumbersOutsideTheTableGetTheUnknownColumn) {
    // Narrowed to a byte, -1 would become 255, so both have to miss.
    for (int model : {0, 11, 255, -1}) {
        EXPECT_FALSE(m::ismodel(model)) << model;
        EXPECT_EQ(m::find(model), nullptr);
        EXPECT_EQ(m::mname(model), "?");
        EXPECT_EQ(m::version(model), 0);
        EXPECT_EQ(m::laserz(model), 0);
        EXPECT_EQ(m::laserr(model), 0);
        // The fallback is no copy of a row below: mindktime 3 and maxdktime 100 agree with model
        // 1, but maxcuttime is 100 against its 80.
        EXPECT_FLOAT_EQ(m::mindktime(model), 3);
        EXPECT_FLOAT_EQ(m::maxdktime(model), 100);
        EXPECT_FLOAT_EQ(m::maxcuttime(model), 100);
        EXPECT_FLOAT_EQ(m::yugumodel(model), 1.5f);
        EXPECT_FLOAT_EQ(m::edktimeintervalmodel(model), 0.5f);
    }
}

// The columns change between neighbouring models; a shifted row shows here.
TEST(ModelTable, ValuesChangeAtTheRightModels) {
    struct Case {
        int model;
        std::uint16_t version;
        float mindktime, maxdktime, maxcuttime;
        int laserz, laserr;
        float yugumodel, yuguminmodel, yugumaxmodel, yugucutmodel, step, rangemm;
        int centre;
    };
    // Rows are filled by position, so their order must follow the fields of Case. Few columns move
    // at a time: from 4 to 5 only step, from 5 to 6 only mindktime, from 6 to 7 rangemm and
    // centre, from 7 to 8 mindktime again.
    const Case cases[] = {
        {1, 3, 3, 100, 80, 32, 27, 5.9f, 1.5f, 7, 6, 1, 102, 500},
        {2, 1, 2, 60, 50, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 1, 102, 500},
        {3, 1, 1, 50, 40, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 1, 102, 500},
        {4, 1, 1, 30, 20, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 1, 102, 500},
        {5, 1, 1, 30, 20, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 0.5f, 102, 500},
        {6, 1, 0.5f, 30, 20, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 0.5f, 102, 500},
        {7, 1, 0.5f, 30, 20, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 0.5f, 62, 300},
        {8, 1, 0.1f, 30, 20, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 0.5f, 62, 300},
        {10, 1, 0.1f, 30, 20, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 0.5f, 62, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const ModelInfo& i = m::info(c.model);
        EXPECT_EQ(i.version, c.version);
        EXPECT_FLOAT_EQ(i.mindktime, c.mindktime);
        EXPECT_FLOAT_EQ(i.maxdktime, c.maxdktime);
        EXPECT_FLOAT_EQ(i.mincuttime, 0);
        EXPECT_FLOAT_EQ(i.maxcuttime, c.maxcuttime);
        EXPECT_EQ(i.laserz, c.laserz);
        EXPECT_EQ(i.laserr, c.laserr);
        EXPECT_FLOAT_EQ(i.yugumodel, c.yugumodel);
        EXPECT_FLOAT_EQ(i.yuguminmodel, c.yuguminmodel);
        EXPECT_FLOAT_EQ(i.yugumaxmodel, c.yugumaxmodel);
        EXPECT_FLOAT_EQ(i.yugucutmodel, c.yugucutmodel);
        EXPECT_FLOAT_EQ(i.edktimeintervalmodel, c.step);
        EXPECT_FLOAT_EQ(i.rangemm, c.rangemm);
        EXPECT_EQ(i.centerpoint, c.centre);
    }
}
