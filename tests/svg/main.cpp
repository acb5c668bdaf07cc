// The SVG tests run Qt's GUI library, whose fonts leave caches in the home
// folder: the run gets a home of its own.
#include <gtest/gtest.h>

#include "support/private_home.h"

int main(int argc, char** argv) {
    const orvex::testing::PrivateHome home("orvex-test-svg");
    if (!home.ok()) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
