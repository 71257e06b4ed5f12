#include "editor/InsetWell.h"
#include "support/PixelProbes.h"

#include <gtest/gtest.h>

namespace
{
// A well of 40 x 12 units at (2, 2), corner 6, at 10 pixels per unit: pixel row n covers
// y = n / 10 to (n + 1) / 10.
juce::Image renderWell()
{
    return probes::render (44, 16, 10.0f, [] (juce::Graphics& g)
                           {
                               g.fillAll (juce::Colour (0xff404040));
                               drawInsetWell (g, { 2.0f, 2.0f, 40.0f, 12.0f });
                           });
}

juce::Colour darkened (juce::Colour c, double keep)
{
    return probes::mix (juce::Colours::black, c, keep);
}

const juce::Colour rim { 0xff101212 };
const juce::Colour floorColour { 0xff191b1b };

TEST (InsetWell, RimAndFloorAreFlatOutsideTheShadow)
{
    const auto image = renderWell();
    // Between the outer edge (y 2) and the floor (y 2.4).
    EXPECT_PIXEL (image, 220, 22, rim, 0);
    EXPECT_PIXEL (image, 21, 80, rim, 0);
    // The middle of the floor, beyond the reach of every shadow copy.
    EXPECT_PIXEL (image, 220, 80, floorColour, 0);
    EXPECT_PIXEL (image, 380, 120, floorColour, 0);
}

TEST (InsetWell, ShadowFallsFromTheTopEdgeFaintestFurthestDown)
{
    const auto image = renderWell();
    // y 2.6 .. 2.7 lies above all four copies of the floor moved down by 0.4 .. 1.6.
    EXPECT_PIXEL (image, 220, 26, darkened (floorColour, 0.85 * 0.9 * 0.94 * 0.965), 2);
    // y 3.4 .. 3.5 lies inside the copies moved by 0.4 and 0.8: only the two faintest passes.
    EXPECT_PIXEL (image, 220, 34, darkened (floorColour, 0.94 * 0.965), 2);
    // y 4.1 .. 4.2 lies inside every copy.
    EXPECT_PIXEL (image, 220, 41, floorColour, 0);
}

TEST (InsetWell, ALipOfLightRunsAlongTheBottomEdge)
{
    const auto image = renderWell();
    // The lip is 0.35 wide on y 14: the rim above the edge and the ground below it both show it.
    EXPECT_PIXEL (image, 220, 139, probes::over (rim, juce::Colours::white, 0.11), 2);
    EXPECT_PIXEL (image, 220, 140, probes::over (juce::Colour (0xff404040), juce::Colours::white, 0.11), 2);
    EXPECT_PIXEL (image, 220, 145, juce::Colour (0xff404040), 0);
}
} // namespace
