// Geometry in twips (1/1440 inch) against widget pixels at a given logical DPI:
// 15 twips per pixel at 96 DPI.
#pragma once

namespace vintrel {

inline constexpr int kTwipsPerInch = 1440;

// Rounds to the nearest pixel (halves away from zero). A DPI of zero or less counts as 96.
int twipsToPixels(double twips, int dpi);

// Pixels times the twips per pixel; exact for the usual DPIs (96, 120, 144, 192...).
float pixelsToTwips(double pixels, int dpi);

float twipsPerPixel(int dpi);

}  // namespace vintrel
