// The ghost display (period, mode and echo ticks) and the header's saturation curve.
#include "support/EditorHarness.h"
#include "support/FaceplateShot.h"

#include <cmath>

namespace
{
// The ghost window is drawn in the lower row, which the faceplate lifts by 6 units.
juce::Point<float> lifted (float x, float y) { return { x, y - 6.0f }; }
juce::Rectangle<float> lifted (float x, float y, float w, float h) { return { x, y - 6.0f, w, h }; }

struct Ghost
{
    EditorHarness h;

    Ghost (float ghost, float memory, float periodSeconds = 1.8f)
    {
        h.access().stopTimer();
        h.param ("ghost").setValueNotifyingHost (ghost);
        h.param ("ghostMemory").setValueNotifyingHost (memory);
        h.processor.ghostPeriodSeconds = periodSeconds;
    }

    FaceplateShot shot() { return FaceplateShot::of (h.panel(), { 14, 366, 92, 42 }, 4.0f); }
};

// Where each tick can draw (its path, wide glow pass included), clear of the texts above it.
const juce::Rectangle<float> directTick = lifted (28.0f, 388.0f, 9.5f, 9.0f);
const juce::Rectangle<float> firstEcho = lifted (52.0f, 388.0f, 8.5f, 9.0f);
const juce::Rectangle<float> secondEcho = lifted (69.0f, 388.0f, 8.5f, 9.0f);
const juce::Rectangle<float> thirdEcho = lifted (85.0f, 388.0f, 9.5f, 9.0f);
const juce::Rectangle<float> delayDashes = lifted (38.0f, 392.6f, 13.5f, 0.8f);
const juce::Rectangle<float> periodText = lifted (22.0f, 377.0f, 39.0f, 10.0f);
const juce::Rectangle<float> modeText = lifted (68.0f, 377.0f, 29.0f, 10.0f);

// How much of a stroke's colour shows where its three passes (alpha 0.08a, 0.16a, then a)
// all cover a pixel.
double tickCoverage (double a) { return 1.0 - (1.0 - a) * (1.0 - 0.16 * a) * (1.0 - 0.08 * a); }
} // namespace

TEST (GhostDisplay, EchoTicksAppearWithTheGhostAndTheRepeatsWithMemory)
{
    auto off = Ghost (0.0f, 0.0f).shot();
    auto echo = Ghost (0.5f, 0.0f).shot();
    auto remembering = Ghost (0.5f, 0.5f).shot();
    auto offRemembering = Ghost (0.0f, 0.5f).shot();

    // The ghost on: the first echo and the delay dashes; no repeats without memory.
    EXPECT_GT (echo.maxDifference (off, firstEcho), 0);
    EXPECT_GT (echo.maxDifference (off, delayDashes), 0);
    EXPECT_TRUE (echo.sameAs (off, secondEcho));
    EXPECT_TRUE (echo.sameAs (off, thirdEcho));
    EXPECT_TRUE (echo.sameAs (off, directTick));

    // Memory adds the second and third echoes and leaves the first alone.
    EXPECT_GT (remembering.maxDifference (echo, secondEcho), 0);
    EXPECT_GT (remembering.maxDifference (echo, thirdEcho), 0);
    EXPECT_TRUE (remembering.sameAs (echo, firstEcho));
    EXPECT_TRUE (remembering.sameAs (echo, delayDashes));
    EXPECT_TRUE (remembering.sameAs (echo, periodText));

    // Memory with the ghost off: only the mode changes.
    for (const auto& box : { firstEcho, secondEcho, thirdEcho, delayDashes, periodText })
        EXPECT_TRUE (offRemembering.sameAs (off, box));
    EXPECT_GT (offRemembering.maxDifference (off, modeText), 0);

    if (testing::Test::HasFailure())
        for (auto* s : { &off, &echo, &remembering, &offRemembering })
            s->save ("ghost-" + juce::String ((juce::pointer_sized_int) s));
}

TEST (GhostDisplay, EchoesBrightenWithTheLevelAndRepeatsFadeWithMemory)
{
    const auto off = Ghost (0.0f, 0.0f).shot();
    const int accentBlue = juce::Colour (0xffa97cf0).getBlue();

    // Blue rises most from the dark window to the violet accent. The strongest pixel of a tick
    // is one its three passes all cover: there the window's blue moves towards the accent's by
    // the tick's coverage at its alpha.
    auto expectTick = [&] (float ghost, float memory, juce::Rectangle<float> box, double alpha, const char* what)
    {
        SCOPED_TRACE (juce::String (what) + ", ghost " + juce::String (ghost) + ", memory " + juce::String (memory));
        const auto shot = Ghost (ghost, memory).shot();
        int strongest = -1;
        juce::Point<int> where;
        const auto from = shot.pixelOf (box.getTopLeft()), to = shot.pixelOf (box.getBottomRight());
        for (int y = from.y; y <= to.y; ++y)
            for (int x = from.x; x <= to.x; ++x)
            {
                const int rise = shot.image.getPixelAt (x, y).getBlue() - off.image.getPixelAt (x, y).getBlue();
                if (rise > strongest)
                {
                    strongest = rise;
                    where = { x, y };
                }
            }
        const int beneath = off.image.getPixelAt (where.x, where.y).getBlue();
        EXPECT_NEAR (strongest, tickCoverage (alpha) * (accentBlue - beneath), 4.0) << "at pixel " << where.toString();
    };

    // The first echo carries a1 = 0.2 + 0.72 g; with memory m the repeats 0.72 a1 m and
    // 0.52 a1 m squared.
    for (const float ghost : { 1.0f, 0.25f, 0.6f })
        expectTick (ghost, 0.0f, firstEcho, 0.2 + 0.72 * ghost, "first echo");
    for (const float memory : { 1.0f, 0.5f })
    {
        const double a1 = 0.2 + 0.72 * 0.8;
        expectTick (0.8f, memory, secondEcho, 0.72 * a1 * memory, "second echo");
        expectTick (0.8f, memory, thirdEcho, 0.52 * a1 * memory * memory, "third echo");
    }
}

TEST (GhostDisplay, ShowsThePeriodInSecondsOrOffAndTheMode)
{
    struct Case
    {
        float ghost, memory, period;
        const char* periodText;
        const char* modeText;
    };
    const Case cases[] = {
        { 0.5f, 0.0f, 1.8f, "1.80 s", "ECHO" },
        { 0.0f, 0.5f, 1.8f, "OFF", "MEM" },
        { 0.0f, 0.0f, 1.8f, "OFF", "ECHO" },
        { 0.2f, 0.1f, 2.5f, "2.50 s", "MEM" },
        { 1.0f, 0.0f, 1.0f / 3.0f, "0.33 s", "ECHO" },
        { 0.7f, 1.0f, 24.0f, "24.00 s", "MEM" },
    };

    // The texts are drawn from outlines kept by text, box and height.
    auto key = [] (const juce::String& text, juce::Rectangle<float> box, float height)
    {
        return text + "|" + juce::String (box.getX()) + " " + juce::String (box.getY()) + " " + juce::String (box.getWidth()) + " "
               + juce::String (box.getHeight()) + "|" + juce::String (height);
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.periodText);
        Ghost g (k.ghost, k.memory, k.period);
        auto& cache = g.h.panel().textPathCache;
        cache.clear();
        g.shot();

        EXPECT_EQ (cache.count (key (k.periodText, { 22.0f, 377.0f, 39.0f, 10.0f }, 9.0f)), 1u);
        EXPECT_EQ (cache.count (key (k.modeText, { 68.0f, 377.0f, 29.0f, 10.0f }, 7.0f)), 1u);
        EXPECT_EQ (cache.count (key ("MAIN  /  GHOST", { 22.0f, 398.0f, 76.0f, 6.0f }, 5.6f)), 1u);
        EXPECT_EQ (cache.size(), 3u) << "nothing else is drawn in the window";
    }
}

//==================================================================================================
// The saturation curve

namespace
{
// The curve's height above the baseline at point i of 441, written out from its definition.
double curveOffset (const TarnelPanel::SaturationCurveInputs& in, int i)
{
    if (in.bypassed)
        return 0.0;
    auto unit = [] (double v) { return std::min (std::max (v, 0.0), 1.0); };
    const double d = unit (in.drive / 48.0), s = unit (in.shape), m = unit (in.mix), q = unit (in.position), k = unit (in.cutter);
    const double c = std::min (std::max ((double) in.character, -1.0), 1.0);
    const double pi = 3.14159265358979323846;
    const double t = i / 440.0, u = 2.0 * t - 1.0;
    const double env = std::sin (pi * t), w = std::pow (std::max (env, 0.0), 0.65);
    const double s24 = std::sin (24.0 * pi * t), s46 = std::sin (46.0 * pi * t + 0.7);
    const double sat = std::tanh ((0.7 + 2.4 * d + 2.5 * s) * (s24 + 0.28 * s46));
    const double tri = std::asin (s24) * 2.0 / pi;
    const double h1 = std::sin (218.0 * pi * t + 0.9), h2 = std::sin (142.0 * pi * t);
    const double body = ((1 - s) * sat + s * tri) * (1 + 0.35 * in.tone * u) * (0.15 + 2.8 * d + 0.65 * q) * (1 - 0.18 * k);
    const double lean = (1 + 0.25 * u) * 3.1 * in.bias * env + 2.6 * in.tone * u * env;
    const double detail = (0.3 * h1 + h2) * (0.48 * in.air + 0.25 * std::max (c, 0.0)) * (1 - 0.6 * k) * (0.35 + 0.65 * t);
    return std::min (std::max (3.0 * m * w * (body + lean + detail), -25.0), 25.0);
}

juce::Image renderCurve (TarnelPanel& panel, const TarnelPanel::SaturationCurveInputs& in, float scale)
{
    return probes::render (495, 170, scale,
                           [&] (juce::Graphics& g)
                           {
                               g.fillAll (juce::Colours::black);
                               panel.drawSaturationCurve (g, in);
                           });
}

int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }
} // namespace

TEST (SaturationCurve, RunsThroughTheSketchOfTheSettings)
{
    EditorHarness h;
    h.access().stopTimer();
    using Inputs = TarnelPanel::SaturationCurveInputs;
    const Inputs cases[] = {
        { 12.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, false },
        { 40.0f, 0.0f, 0.6f, 0.0f, 0.0f, 0.0f, 0.2f, 0.0f, 1.0f, false },
        { 0.0f, 0.5f, -0.8f, 0.4f, 0.3f, 0.5f, 0.3f, 0.2f, 0.7f, false },
        { 24.0f, 1.0f, 0.2f, -0.6f, 0.0f, -1.0f, 0.9f, 1.0f, 0.4f, false },
    };
    constexpr float scale = 4.0f;

    for (const auto& in : cases)
    {
        SCOPED_TRACE ("drive " + juce::String (in.drive) + ", bias " + juce::String (in.bias));
        const auto image = renderCurve (h.panel(), in, scale);

        // Where the curve is flat for three points either side, its core is the brightest pixel
        // of the column; elsewhere other parts of the curve cross the column.
        int checked = 0;
        for (int i = 3; i <= 437; ++i)
        {
            const double v = curveOffset (in, i);
            bool flat = true;
            for (int j = i - 3; j <= i + 3; ++j)
                flat = flat && std::abs (curveOffset (in, j) - v) < 0.5;
            if (! flat)
                continue;

            const int column = (int) std::floor ((20.0 + 455.0 * i / 440.0) * scale);
            int brightestRow = 0;
            for (int row = (int) (72 * scale); row < (int) (127 * scale); ++row)
                if (brightness (image.getPixelAt (column, row)) > brightness (image.getPixelAt (column, brightestRow)))
                    brightestRow = row;

            EXPECT_NEAR ((brightestRow + 0.5) / scale, 99.5 + v, 0.3) << "point " << i;
            ++checked;
        }
        EXPECT_GE (checked, 15);
    }
}

TEST (SaturationCurve, IsAFlatLineWithoutMixAndDimmedWhenBypassed)
{
    EditorHarness h;
    h.access().stopTimer();
    using Inputs = TarnelPanel::SaturationCurveInputs;

    struct Case
    {
        const char* what;
        Inputs in;
        double intensity;
    };
    const Case cases[] = {
        { "bypassed", { 40.0f, 0.3f, 0.5f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 1.0f, true }, 0.1 },
        { "no mix", { 12.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false }, 0.45 * (0.72 + 0.2 * 0.25) },
        { "no mix, full drive", { 48.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false }, 0.45 * 0.92 },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        const auto image = renderCurve (h.panel(), k.in, 4.0f);

        // On the baseline every pass covers the pixel: three glows, then the core, whose colour
        // runs from 0xffdaf2ff at x 20 to 0xffecf8ff at x 475 at 0.76 of the intensity.
        for (const float x : { 30.0f, 150.0f, 300.0f, 460.0f })
        {
            const auto pixel = juce::Point<int> ((int) std::floor (x * 4.0f), 398);
            const double t = ((pixel.x + 0.5) / 4.0 - 20.0) / 455.0;
            const juce::Colour glow (0xff94cded);
            auto expected = juce::Colours::black;
            for (const double a : { 0.045, 0.085, 0.21 })
                expected = probes::over (expected, glow, a * k.intensity);
            expected = probes::over (expected, probes::mix (juce::Colour (0xffdaf2ff), juce::Colour (0xffecf8ff), t), 0.76 * k.intensity);
            // JUCE blends in 8 bits, which at the bypassed glow's faint alphas costs a few levels.
            EXPECT_PIXEL (image, pixel.x, pixel.y, expected, 4);
            EXPECT_PIXEL (image, pixel.x, pixel.y - 1, expected, 4);

            // Nothing off the line but its glow: well away from it the plot stays black.
            EXPECT_PIXEL (image, pixel.x, 398 - 4 * 10, juce::Colours::black, 0);
        }
    }
}
