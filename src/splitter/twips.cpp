/*
 * Converts between twips and pixels at a given DPI, using 96 wherever the DPI is zero or less.
 */
#include "splitter/twips.h"

#include <cmath>

namespace vintrel {

namespace {

int usableDpi(int dpi)
{
    return dpi > 0 ? dpi : 96;
}

}  // namespace

int twipsToPixels(double twips, int dpi)
{
    // lround rounds halves away from zero: 7.5 twips at 96 DPI is 0.5 pixel and becomes 1.
    return static_cast<int>(std::lround(twips * usableDpi(dpi) / kTwipsPerInch));
}

float pixelsToTwips(double pixels, int dpi)
{
    return static_cast<float>(pixels * kTwipsPerInch / usableDpi(dpi));
}

float twipsPerPixel(int dpi)
{
    return static_cast<float>(static_cast<double>(kTwipsPerInch) / usableDpi(dpi));
}

}  // namespace vintrel
