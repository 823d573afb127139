/*
 * Tests the conversions between twips and pixels at a given DPI. twipsToPixels rounds to the
 * nearest pixel, with halves away from zero, and pixelsToTwips gives multiples of 1440 / dpi. A
 * DPI of zero or below falls back to 96, and whole pixels survive the round trip unchanged.
 */
#include "splitter/twips.h"

#include <gtest/gtest.h>

namespace vintrel {
namespace {

struct ToPixels {
    double twips;
    int dpi;
    int pixels;
};

class TwipsToPixels : public ::testing::TestWithParam<ToPixels> {};

TEST_P(TwipsToPixels, RoundsToTheNearestPixel)
{
    EXPECT_EQ(twipsToPixels(GetParam().twips, GetParam().dpi), GetParam().pixels);
}

// For example, 15240 twips at 96 DPI is 15240 / 15 = 1016 pixels. 7 twips is 0.47 pixel and rounds
// to 0, while 7.5 twips is half a pixel and rounds to 1, or to -1 when negative.
INSTANTIATE_TEST_SUITE_P(Table, TwipsToPixels,
                         ::testing::Values(ToPixels{15240, 96, 1016}, ToPixels{6135, 96, 409},
                                           ToPixels{7, 96, 0}, ToPixels{7.5, 96, 1},
                                           ToPixels{8, 96, 1}, ToPixels{-7.5, 96, -1},
                                           ToPixels{-8, 96, -1}, ToPixels{1440, 120, 120},
                                           ToPixels{1440, 144, 144},
                                           // no usable DPI: 96
                                           ToPixels{150, 0, 10}));

struct ToTwips {
    double pixels;
    int dpi;
    float twips;
};

class PixelsToTwips : public ::testing::TestWithParam<ToTwips> {};

TEST_P(PixelsToTwips, ExactMultiples)
{
    EXPECT_EQ(pixelsToTwips(GetParam().pixels, GetParam().dpi), GetParam().twips);
}

// At 144 DPI a pixel is 10 twips, so 10 pixels give 100; at 192 DPI it is 7.5 twips, giving 75. A
// DPI of -1 uses 96, so 2 pixels give 30.
INSTANTIATE_TEST_SUITE_P(Table, PixelsToTwips,
                         ::testing::Values(ToTwips{130, 96, 1950}, ToTwips{-3, 96, -45},
                                           ToTwips{1016, 96, 15240}, ToTwips{10, 120, 120},
                                           ToTwips{10, 144, 100}, ToTwips{10, 192, 75},
                                           ToTwips{0.5, 96, 7.5}, ToTwips{2, -1, 30}));

// Includes DPIs where a pixel is not a whole number of twips, such as 100 (14.4). Every 7th pixel
// from -50 to 3000 must convert back exactly.
TEST(Twips, PixelsSurviveTheRoundTrip)
{
    for (int dpi : {72, 96, 100, 120, 144, 192}) {
        EXPECT_EQ(twipsPerPixel(dpi), pixelsToTwips(1, dpi)) << dpi;
        for (int px = -50; px <= 3000; px += 7)
            ASSERT_EQ(twipsToPixels(pixelsToTwips(px, dpi), dpi), px) << px << " at " << dpi;
    }
}

}  // namespace
}  // namespace vintrel
