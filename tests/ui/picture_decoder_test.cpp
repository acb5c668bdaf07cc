// The application decodes pictures with the command line's decoder, so
// both refuse a damaged file for the same reason (the command line's side
// of the table is in tests/e2e/cli_job_test.cpp).
#include <gtest/gtest.h>

#include "support/damaged_pictures.h"
#include "window_harness.h"

using namespace orvex;
using namespace orvex::testing;

TEST(AppPictureDecoder, RefusesEveryDamagedFileForItsReason) {
    WindowHarness h;
    ASSERT_TRUE(h.open());
    PictureCodec* codec = h.app().services.codec;
    ASSERT_NE(codec, nullptr);
    for (const DamagedPicture& c : damagedPictures()) {
        const DecodeResult r = codec->decode(c.bytes);
        EXPECT_EQ(r.error, c.error) << c.what << ": " << r.detail;
        EXPECT_EQ(r.picture, nullptr) << c.what;
    }
}
