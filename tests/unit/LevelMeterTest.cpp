// The two level meters and the band ladder, driven through the refresh timer by published peaks
// and band values, by real audio through the processor, and by the faceplate's state directly.
#include "support/ClockedEditor.h"
#include "support/FaceplateShot.h"

#include <cmath>

namespace
{
struct Meters : ClockedEditor
{
    TarnelPanel& panel() { return h.panel(); }
    FaceplateShot shot (float scale = 8.0f) { return FaceplateShot::of (panel(), { 284, 352, 196, 80 }, scale); }
};

constexpr float meterColumns[] = { 352.4f, 463.4f }; // input, output
constexpr float meterTop = 367.0f - 6.0f;             // the lower row is lifted by 6

float cellTop (int cell) { return 57.64f - 3.0222223f * (float) (cell + 1); }
float cellThreshold (int cell) { return std::pow (10.0f, (-60.0f + 10.0f / 3.0f * (float) cell) / 20.0f); }
float markHeight (double level)
{
    const double db = std::max (20.0 * std::log10 (level), -60.0);
    return (float) (2.8 + 54.4 * (1.0 - std::min (std::max ((db + 60.0) / 60.0, 0.0), 1.0)));
}

// A point in a meter's column, `down` units below the meter's top.
juce::Point<float> inColumn (int meter, int channel, float down)
{
    return { meterColumns[meter] + 6.45f * (float) channel - 5.9f + 2.675f, meterTop + down };
}

// Three quarters of the way down a cell, under its highlight.
juce::Point<float> cellProbe (int meter, int channel, int cell) { return inColumn (meter, channel, cellTop (cell) + 0.75f * 2.1422224f); }

const juce::Colour unlitCell (0xff1b2a30), unlitHotCell (0xff30261b);
const juce::Colour meterBlue (0xff42b9ff), hotAmber (0xffffbd66);

// The lit body's vertical gradient at three quarters of its height: between its 0.4 stop (a
// third of the way to white) and its bottom (a little brighter).
juce::Colour litCell (bool hot)
{
    const auto c = hot ? hotAmber : meterBlue;
    return probes::mix (c.interpolatedWith (juce::Colours::white, 0.35f), c.brighter (0.13f), (0.75 - 0.4) / 0.6);
}

// Checks every cell of one column against a level; cells that a peak mark covers are left out.
void expectColumn (const FaceplateShot& shot, int meter, int channel, float level, float heldLevel)
{
    for (int cell = 0; cell < 18; ++cell)
    {
        const auto probe = cellProbe (meter, channel, cell);
        if (heldLevel >= 0.001f && std::abs (probe.y - meterTop - markHeight (heldLevel)) < 0.8f)
            continue;
        const bool hot = cell == 17;
        const bool lit = level >= cellThreshold (cell);
        EXPECT_TRUE (probes::near (shot.at (probe), lit ? litCell (hot) : (hot ? unlitHotCell : unlitCell), lit ? 6 : 1))
            << "meter " << meter << ", channel " << channel << ", cell " << cell << (lit ? " lit" : " unlit");
    }
}

constexpr juce::uint32 clipLampLit = 0xffff8b7e, clipLampDark = 0xff321c1b;
juce::Point<float> clipLamp (int meter) { return { meterColumns[meter], meterTop - 2.7f }; }
} // namespace

TEST (LevelMeter, IdleMetersShowEveryCellUnlitAndTheClipLampDark)
{
    Meters m;
    const auto shot = m.shot();
    for (int meter = 0; meter < 2; ++meter)
    {
        for (int channel = 0; channel < 2; ++channel)
            expectColumn (shot, meter, channel, 0.0f, 0.0f);
        EXPECT_TRUE (probes::near (shot.at (clipLamp (meter)), juce::Colour (clipLampDark), 1)) << meter;
    }
}

TEST (LevelMeter, PublishedPeaksLightTheCellsUpToTheirLevel)
{
    // 0.7 is above the hot cell's threshold of 10^(-3.33/20) = 0.681; 0.5 (-6 dB) reaches cell
    // 16; 0.0011 (just above -60 dB) only the first.
    for (const float peak : { 0.5f, 0.7f, 0.68f, 0.01f, 0.0011f, 1.0f })
    {
        SCOPED_TRACE (peak);
        Meters m;
        m.h.processor.inputPeaks[0] = peak;
        m.h.processor.outputPeaks[1] = peak * 0.5f;
        m.tick (16.0);
        const auto shot = m.shot();

        expectColumn (shot, 0, 0, peak, peak);
        expectColumn (shot, 0, 1, 0.0f, 0.0f);
        expectColumn (shot, 1, 0, 0.0f, 0.0f);
        expectColumn (shot, 1, 1, peak * 0.5f, peak * 0.5f);
        if (testing::Test::HasFailure())
            shot.save ("meters-" + juce::String (peak));
    }
}

TEST (LevelMeter, PeakMarkHoldsForASecondThenFallsAndGoesRedAtFullScale)
{
    Meters m;
    m.h.processor.inputPeaks[1] = 0.5f;
    m.tick (50.0);
    const juce::Colour mark (0xffd9f2ff);

    auto markAt = [&] (double held) { return inColumn (0, 1, markHeight (held)); };
    EXPECT_TRUE (probes::near (m.shot().at (markAt (0.5)), mark, 1));

    for (int k = 0; k < 18; ++k) // 0.9 s
        m.tick (50.0);
    auto shot = m.shot();
    EXPECT_TRUE (probes::near (shot.at (markAt (0.5)), mark, 1)) << "still held";
    expectColumn (shot, 0, 1, 0.5f * std::pow (10.0f, -24.0f * 0.9f / 20.0f), 0.5f);

    for (int k = 0; k < 12; ++k) // 1.5 s: half a second of falling at 12 dB/s
        m.tick (50.0);
    const double held = 0.5 * std::pow (10.0, -12.0 * 0.5 / 20.0);
    shot = m.shot();
    EXPECT_TRUE (probes::near (shot.at (markAt (held)), mark, 1)) << "fallen to " << held;
    EXPECT_FALSE (probes::near (shot.at (markAt (0.5)), mark, 40)) << "gone from its old place";

    // Held at full scale or above: at the top, in red.
    m.h.processor.inputPeaks[1] = 1.25f;
    m.tick (50.0);
    EXPECT_TRUE (probes::near (m.shot().at (inColumn (0, 1, 2.8f)), juce::Colour (0xffff7770), 1));
}

TEST (LevelMeter, NoMarkOnceTheHeldLevelHasFallenAway)
{
    Meters m;
    const auto idle = m.shot();
    m.h.processor.outputPeaks[0] = 0.3f;
    m.tick (50.0);
    EXPECT_FALSE (m.shot().sameAs (idle, juce::Rectangle<float> (6.0f, 59.0f).withCentre (inColumn (1, 0, 29.5f))));

    for (int k = 0; k < 120; ++k) // 6 s: the hold is over and the mark has fallen below -60 dB
        m.tick (50.0);
    ASSERT_EQ (m.panel().outputMeter[TarnelPanel::meterHeld], 0.0f);
    EXPECT_TRUE (m.shot().sameAs (idle, juce::Rectangle<float> (6.0f, 59.0f).withCentre (inColumn (1, 0, 29.5f))));
}

TEST (LevelMeter, ClipLampLightsOnEitherChannelForOneAndAHalfSeconds)
{
    Meters m;
    m.h.processor.outputPeaks[1] = 1.0f;
    m.tick (50.0);
    auto shot = m.shot();
    EXPECT_TRUE (probes::near (shot.at (clipLamp (1)), juce::Colour (clipLampLit), 1));
    EXPECT_TRUE (probes::near (shot.at (clipLamp (0)), juce::Colour (clipLampDark), 1));

    for (int k = 0; k < 29; ++k) // 1.45 s
        m.tick (50.0);
    EXPECT_TRUE (probes::near (m.shot().at (clipLamp (1)), juce::Colour (clipLampLit), 1));
    m.tick (100.0);
    EXPECT_TRUE (probes::near (m.shot().at (clipLamp (1)), juce::Colour (clipLampDark), 1));

    m.h.processor.inputPeaks[0] = 2.0f;
    m.tick (50.0);
    EXPECT_TRUE (probes::near (m.shot().at (clipLamp (0)), juce::Colour (clipLampLit), 1));
}

TEST (LevelMeter, RealAudioLightsTheCellsOfTheLevelsItCarries)
{
    Meters m;
    auto& processor = m.h.processor;
    processor.setRateAndBufferSizeDetails (48000.0, 480);
    processor.prepareToPlay (48000.0, 480);
    m.h.setValue ("bypass", 1.0f);

    // 1 kHz at -6 dB left and -12 dB right; bypassed, the output carries the same.
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    int n = 0;
    for (int block = 0; block < 4; ++block)
    {
        for (int i = 0; i < 480; ++i, ++n)
        {
            const float s = (float) std::sin (juce::MathConstants<double>::twoPi * n / 48.0);
            buffer.setSample (0, i, 0.5f * s);
            buffer.setSample (1, i, 0.25f * s);
        }
        processor.processBlock (buffer, midi);
        m.tick (10.0);
    }

    const auto shot = m.shot();
    for (int meter = 0; meter < 2; ++meter)
    {
        expectColumn (shot, meter, 0, 0.5f, 0.5f);
        expectColumn (shot, meter, 1, 0.25f, 0.25f);
        EXPECT_TRUE (probes::near (shot.at (clipLamp (meter)), juce::Colour (clipLampDark), 1));
    }
    // The cells either side of each level, named: -6 dB lights cell 16 but not the hot cell.
    EXPECT_TRUE (probes::near (shot.at (cellProbe (0, 0, 15)), litCell (false), 6));
    EXPECT_TRUE (probes::near (shot.at (cellProbe (0, 0, 17)), unlitHotCell, 1));
    EXPECT_TRUE (probes::near (shot.at (cellProbe (1, 1, 13)), litCell (false), 6));
    EXPECT_TRUE (probes::near (shot.at (cellProbe (1, 1, 15)), unlitCell, 1));
}

//==================================================================================================
// Band ladder

namespace
{
juce::Point<float> ladderDot (int band, int dot) { return { 287.0f + 3.45f * (float) band, 420.0f - 4.2f * (float) dot - 6.0f }; }

// A dot lit at e over what lies beneath it: its glow (0.055 e at the centre, fading to nothing
// at 1.05), then its core at 0.8 e, seen at a point inside the core but clear of the spark.
juce::Colour litDot (juce::Colour beneath, int dot, float e, float distance)
{
    const auto c = juce::Colour (0xffa97cf0).interpolatedWith (juce::Colour (0xffcfb4ed), (float) dot / 20.0f);
    const auto glowed = probes::over (beneath, c, 0.055 * e * (1.0 - distance / 1.05));
    return probes::over (glowed, c, 0.8 * e);
}

void expectLadder (const FaceplateShot& shot, const FaceplateShot& dark, const std::array<float, 6>& levels)
{
    for (int band = 0; band < 6; ++band)
        for (int dot = 0; dot < 11; ++dot)
        {
            const auto centre = ladderDot (band, dot);
            const auto probe = shot.pixelCentre (centre + juce::Point<float> (0.27f, 0.06f));
            const float e = std::min (levels[(size_t) band] * 11.0f - (float) dot, 1.0f);
            if (e > 0.0f)
                EXPECT_TRUE (probes::near (shot.at (probe), litDot (dark.at (probe), dot, e, probe.getDistanceFrom (centre)), 3))
                    << "band " << band << " dot " << dot << " at " << e;
            else
                EXPECT_TRUE (shot.sameAs (dark, juce::Rectangle<float> (2.0f, 2.0f).withCentre (centre)))
                    << "band " << band << " dot " << dot << " unlit";
        }
}
} // namespace

TEST (BandLadder, DotsLightUpToEachBandsLevelWithThePartStepShowingDimmer)
{
    Meters m;
    const auto dark = m.shot();

    const std::array<float, 6> levels { 0.0f, 0.5f, 1.0f, 0.05f, 0.2f, 0.95f };
    m.panel().bandLevels = levels;
    expectLadder (m.shot(), dark, levels);
}

TEST (BandLadder, FollowsThePublishedBandActivityThroughTheRefresh)
{
    Meters m;
    const auto dark = m.shot();

    // One thirtieth of a second covers 0.65 of a rise: 0.9 shows as 0.585, six dots and part of
    // the seventh.
    m.h.processor.bandActivity[3] = 0.9f;
    m.h.processor.bandActivity[0] = 0.3f;
    m.tick (1000.0 / 30.0);
    expectLadder (m.shot(), dark, { 0.3f * 0.65f, 0.0f, 0.0f, 0.9f * 0.65f, 0.0f, 0.0f });
}

TEST (LevelMeter, LitMetersAndLadderPaintInTheRefreshsSevenRegionsAsInAFullPaint)
{
    Meters m;
    auto& panel = m.panel();
    // Every cell, the mark at the top and the lamp on one channel; the lowest cell and a mark at
    // the foot of the scale on the other; the ladder full.
    for (auto* meter : { &panel.inputMeter, &panel.outputMeter })
        *meter = { 1.0f, 1.0f, 1.0f, 1.5f, 0.0011f, 0.0011f, 1.0f, 0.0f };
    panel.bandLevels.fill (1.0f);

    constexpr float s = 1.2f;
    auto paint = [&] (const juce::RectangleList<int>& clip)
    {
        juce::Image image (juce::Image::ARGB, (int) std::ceil (495.0f * s), (int) std::ceil (457.0f * s), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (s));
        g.reduceClipRegion (clip);
        panel.paintEntireComponent (g, true);
        return image;
    };

    juce::RectangleList<int> live;
    for (const auto& r : TarnelPanel::getLiveRegions())
        live.add (r);
    const auto full = paint (juce::RectangleList<int> (panel.getLocalBounds()));
    const auto regions = paint (live);

    for (const size_t k : { 4u, 5u, 6u })
    {
        const auto pixels = (TarnelPanel::getLiveRegions()[k].toFloat() * s).getSmallestIntegerContainer();
        for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
            for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                ASSERT_TRUE (probes::near (regions.getPixelAt (x, y), full.getPixelAt (x, y), 2)) << "pixel " << x << ", " << y;
    }
}
