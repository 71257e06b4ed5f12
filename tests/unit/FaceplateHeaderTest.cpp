// The faceplate's header strip and output display as painted: the bypass symbol, the badge and
// status word against the engine's state, the output waveform, the time scale, the header
// buttons' icons and the preset bar.
#include "editor/TarnelPanel.h"
#include "engine/JuceCompat.h"
#include "engine/TarnelProcessor.h"
#include "lookandfeel/Palette.h"
#include "lookandfeel/QuarnLookAndFeel.h"
#include "support/EditorHarness.h"
#include "support/PixelProbes.h"
#include "support/ProcessorParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
constexpr float scale = 4.0f;

// The faceplate painted at four pixels per unit through a clip over the header and the display,
// as the refresh timer's repaints do.
juce::Image paintTop (TarnelPanel& panel)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (495 * scale), juce::roundToInt (162 * scale), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (0, 0, 495, 162);
    panel.paint (g);
    return image;
}

juce::Point<int> pixelAt (float x, float y) { return { (int) std::floor (x * scale), (int) std::floor (y * scale) }; }

juce::Colour colourAt (const juce::Image& image, float x, float y)
{
    const auto p = pixelAt (x, y);
    return image.getPixelAt (p.x, p.y);
}

juce::Rectangle<int> pixelBox (juce::Rectangle<float> box) { return (box * scale).getSmallestIntegerContainer(); }

juce::Image crop (const juce::Image& image, juce::Rectangle<float> box)
{
    return image.getClippedImage (pixelBox (box)).createCopy();
}

int countPixels (const juce::Image& image, juce::Rectangle<float> box, const std::function<bool (juce::Colour)>& test)
{
    int n = 0;
    const auto area = pixelBox (box).getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += test (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

bool sameBox (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> box)
{
    return probes::maxDifference (crop (a, box), crop (b, box)) == 0;
}

// A small text of the display drawn by the test: the faceplate's mono face at `height`, over a
// copy of a paint that left the box bare.
juce::Image withText (const juce::Image& bare, const juce::Font& font, const juce::String& text, juce::Rectangle<float> box,
                      juce::Colour colour, juce::Justification justification)
{
    auto image = bare.createCopy();
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, box, justification, true);
    return image;
}

struct FaceplateHeader : ::testing::Test
{
    TarnelProcessor processor;
    TarnelPanel panel { processor };

    void SetUp() override
    {
        setParameter (processor, "cut", 0.0f);
        setParameter (processor, "grooveModel", 0.0f);
    }

    juce::Font mono (float height) const { return juce_compat::makeFont (panel.knobLook.monoRegular, height); }

    // The paint with the given colour member made invisible: whatever it draws leaves its box
    // bare, so the test can draw the text it expects there itself.
    juce::Image paintWithout (juce::Colour TarnelPanel::*member)
    {
        const auto kept = panel.*member;
        panel.*member = juce::Colours::transparentBlack;
        auto image = paintTop (panel);
        panel.*member = kept;
        return image;
    }

    // Asserts that `box` shows `text` in the label colour at `height`, and nothing else.
    ::testing::AssertionResult showsLabelText (const juce::String& text, juce::Rectangle<float> box, float height,
                                               juce::Justification justification)
    {
        // Once so that every cached layer exists, then without the label colour, then as it is.
        paintTop (panel);
        const auto bare = paintWithout (&TarnelPanel::labelColour);
        const auto shown = paintTop (panel);
        if (sameBox (bare, shown, box))
            return ::testing::AssertionFailure() << "nothing in the label colour in the box";
        const auto expected = withText (bare, mono (height), text, box, panel.labelColour, justification);
        const int difference = probes::maxDifference (crop (shown, box), crop (expected, box));
        if (difference != 0)
            return ::testing::AssertionFailure() << "differs from \"" << text << "\" by " << difference;
        return ::testing::AssertionSuccess();
    }

    // As a host does: the rate first, then the preparation.
    void prepare (double rate)
    {
        processor.setRateAndBufferSizeDetails (rate, 512);
        processor.prepareToPlay (rate, 512);
    }
};

const juce::Rectangle<float> badgeBox { 231.0f, 53.0f, 40.0f, 12.0f };
const juce::Rectangle<float> statusBox { 411.0f, 142.0f, 65.0f, 14.0f };
} // namespace

TEST_F (FaceplateHeader, ThePowerSymbolIsGreenWhileLiveAndDarkWhileBypassed)
{
    // The symbol's stem, 0.9 wide around x 465.5 from y 18.7 to 21.9, fully covers these pixels.
    for (const bool bypassed : { false, true })
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "live");
        setParameter (processor, "bypass", bypassed ? 1.0f : 0.0f);
        const auto image = paintTop (panel);
        for (const float y : { 19.5f, 20.5f })
        {
            EXPECT_TRUE (probes::near (colourAt (image, 465.3f, y), bypassed ? Palette::outline : Palette::live, 1));
            EXPECT_TRUE (probes::near (colourAt (image, 465.55f, y), bypassed ? Palette::outline : Palette::live, 1));
        }
        // The glow lies around the live symbol only: beside the stem, outside the stroke.
        const auto beside = colourAt (image, 466.3f, 20.3f);
        EXPECT_EQ (beside.getGreen() > beside.getRed() + 20, ! bypassed) << beside.toDisplayString (true);
    }
}

TEST_F (FaceplateHeader, TheBadgeKeepsThePreparedFactorWhileTheStatusAsksForARestart)
{
    setParameter (processor, "oversample", 2.0f);
    prepare (48000.0);
    ASSERT_EQ (processor.activeOversamplingFactor.load(), 4);
    EXPECT_TRUE (showsLabelText ("OS 4x", badgeBox, 8.5f, juce::Justification::centred));
    EXPECT_TRUE (showsLabelText ("MANUAL", statusBox, 8.5f, juce::Justification::centredRight));

    // The choice moves to 8x: the engine still runs at 4x until the host prepares again.
    setParameter (processor, "oversample", 3.0f);
    EXPECT_TRUE (showsLabelText ("OS 4x", badgeBox, 8.5f, juce::Justification::centred));
    EXPECT_TRUE (showsLabelText ("RESTART", statusBox, 8.5f, juce::Justification::centredRight));

    prepare (48000.0);
    ASSERT_EQ (processor.activeOversamplingFactor.load(), 8);
    EXPECT_TRUE (showsLabelText ("OS 8x", badgeBox, 8.5f, juce::Justification::centred));
    EXPECT_TRUE (showsLabelText ("MANUAL", statusBox, 8.5f, juce::Justification::centredRight));

    // Before any preparation the badge names the choice.
    TarnelProcessor fresh;
    TarnelPanel freshPanel (fresh);
    setParameter (fresh, "oversample", 1.0f);
    const auto bare = [&]
    {
        paintTop (freshPanel);
        const auto kept = freshPanel.labelColour;
        freshPanel.labelColour = juce::Colours::transparentBlack;
        auto image = paintTop (freshPanel);
        freshPanel.labelColour = kept;
        return image;
    }();
    const auto expected = withText (bare, mono (8.5f), "OS 2x", badgeBox, freshPanel.labelColour, juce::Justification::centred);
    EXPECT_EQ (probes::maxDifference (crop (paintTop (freshPanel), badgeBox), crop (expected, badgeBox)), 0);
}

TEST_F (FaceplateHeader, TheStatusWordFollowsTheEngineState)
{
    prepare (48000.0);
    struct Case
    {
        const char* what;
        std::function<void()> set;
        const char* word;
    };
    const Case cases[] = {
        { "idle under the Original model", [] {}, "MANUAL" },
        { "idle under the Cycle model", [this] { setParameter (processor, "grooveModel", 1.0f); }, "READY" },
        { "external side-chain missing", [this] { setParameter (processor, "scSource", 1.0f); }, "NO EXT" },
        { "external side-chain connected",
          [this]
          {
              setParameter (processor, "scSource", 1.0f);
              processor.sidechainConnected = true;
          },
          "MANUAL" },
        { "ghost period over the limit",
          [this]
          {
              setParameter (processor, "scSource", 1.0f);
              processor.ghostPeriodTooLong = true;
          },
          "24s LIMIT" },
        { "bypassed",
          [this]
          {
              processor.ghostPeriodTooLong = true;
              setParameter (processor, "oversample", 0.0f);
              setParameter (processor, "bypass", 1.0f);
          },
          "BYPASS" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setParameter (processor, "grooveModel", 0.0f);
        setParameter (processor, "scSource", 0.0f);
        setParameter (processor, "bypass", 0.0f);
        setParameter (processor, "oversample", 2.0f);
        processor.sidechainConnected = false;
        processor.ghostPeriodTooLong = false;
        c.set();
        EXPECT_TRUE (showsLabelText (c.word, statusBox, 8.5f, juce::Justification::centredRight));
    }

    // With the groove's cut engaged the word takes the accent colour.
    setParameter (processor, "bypass", 0.0f);
    setParameter (processor, "cut", 1.0f);
    const auto engaged = paintTop (panel);
    const auto withoutAccent = paintWithout (&TarnelPanel::accentColour);
    EXPECT_FALSE (sameBox (engaged, withoutAccent, statusBox));
}

TEST_F (FaceplateHeader, TheLiveAndBypassTitlesAndTheBypassedWaveform)
{
    const juce::Rectangle<float> titleBox { 146.0f, 53.0f, 48.0f, 12.0f };
    setParameter (processor, "bypass", 1.0f);
    EXPECT_TRUE (showsLabelText ("BYPASS", titleBox, 8.5f, juce::Justification::centredRight));

    // Live: the bullet and the word in green; the face has the bullet, so it is text like the rest.
    const auto bare = paintWithout (&TarnelPanel::labelColour);
    setParameter (processor, "bypass", 0.0f);
    const auto live = paintTop (panel);
    const auto expected = withText (bare, mono (8.5f), juce::String::fromUTF8 ("\xe2\x80\xa2 LIVE"), titleBox,
                                    juce::Colour (0xff4cbb6c), juce::Justification::centredRight);
    EXPECT_EQ (probes::maxDifference (crop (live, titleBox), crop (expected, titleBox)), 0);
    const auto bulletOnly = withText (bare, mono (8.5f), juce::String::fromUTF8 ("\xe2\x80\xa2"), titleBox.withTrimmedRight (5.0f * 8.5f * 0.6f),
                                      juce::Colour (0xff4cbb6c), juce::Justification::centredRight);
    EXPECT_FALSE (sameBox (bare, bulletOnly, titleBox));
}

TEST_F (FaceplateHeader, TimeScaleLabelsFollowThePreparedRate)
{
    const float xs[] = { 20.0f, 20.0f + 455.0f / 3.0f, 20.0f + 910.0f / 3.0f, 475.0f };
    const auto labelBox = [&] (int k)
    {
        const float left = k == 0 ? xs[0] : k == 3 ? xs[3] - 64.0f : xs[k] - 32.0f;
        return juce::Rectangle<float> (left, 127.0f, 64.0f, 12.0f);
    };
    const juce::Justification justifications[] = { juce::Justification::centredLeft, juce::Justification::centred,
                                                   juce::Justification::centred, juce::Justification::centredRight };

    struct Case
    {
        double rate;
        bool prepared;
        const char* labels[4];
    };
    // A rate the host has announced but not yet prepared counts as none.
    for (const auto& c : { Case { 0.0, false, { "-512 ms", "-341", "-171", "NOW" } },
                           Case { 44100.0, false, { "-512 ms", "-341", "-171", "NOW" } },
                           Case { 44100.0, true, { "-511 ms", "-341", "-170", "NOW" } },
                           Case { 48000.0, true, { "-512 ms", "-341", "-171", "NOW" } } })
    {
        SCOPED_TRACE (juce::String (c.rate) + (c.prepared ? " prepared" : " announced"));
        if (c.prepared)
            prepare (c.rate);
        else if (c.rate > 0.0)
            processor.setRateAndBufferSizeDetails (c.rate, 512);
        paintTop (panel);
        const auto bare = paintWithout (&TarnelPanel::labelColour);
        const auto shown = paintTop (panel);
        auto expected = bare;
        for (int k = 0; k < 4; ++k)
            expected = withText (expected, mono (7.0f), c.labels[k], labelBox (k), panel.labelColour, justifications[k]);
        const juce::Rectangle<float> row { 18.0f, 127.0f, 460.0f, 12.0f };
        EXPECT_FALSE (sameBox (bare, shown, row));
        EXPECT_EQ (probes::maxDifference (crop (shown, row), crop (expected, row)), 0);
    }
}

namespace
{
// The brightest row of one column of the waveform window, in design units.
float brightestRow (const juce::Image& image, float x, float fromY, float toY)
{
    int best = 0, bestY = -1;
    const int px = (int) std::floor (x * scale);
    for (int py = (int) std::floor (fromY * scale); py < (int) std::ceil (toY * scale); ++py)
    {
        const auto c = image.getPixelAt (px, py);
        const int l = c.getRed() + c.getGreen() + c.getBlue();
        if (l > best)
        {
            best = l;
            bestY = py;
        }
    }
    return ((float) bestY + 0.5f) / scale;
}
} // namespace

TEST_F (FaceplateHeader, TheWaveformDrawsTheOutputsEnvelope)
{
    // A fresh processor's rings are silent: one flat line at the centre.
    {
        const auto image = paintTop (panel);
        for (const float x : { 60.5f, 247.5f, 430.5f })
        {
            EXPECT_NEAR (brightestRow (image, x, 73.0f, 126.0f), 99.5f, 0.3f);
            const auto above = colourAt (image, x, 75.5f);
            EXPECT_LT (above.getRed() + above.getGreen() + above.getBlue(), 3 * 90) << above.toDisplayString (true);
        }
    }

    // Bypassed, the output is the input: a sine of peak 0.5 fills every display window from -0.5
    // to +0.5, whose lines lie at 99.5 -/+ 26 tanh (1.6).
    setParameter (processor, "bypass", 1.0f);
    prepare (48000.0);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    int n = 0;
    for (int block = 0; block < 100; ++block)
    {
        for (int i = 0; i < 512; ++i, ++n)
        {
            const float s = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / 48000.0);
            buffer.setSample (0, i, s);
            buffer.setSample (1, i, s);
        }
        processor.processBlock (buffer, midi);
    }
    const float offset = 26.0f * std::tanh (1.6f);
    const auto image = paintTop (panel);
    for (const float x : { 60.5f, 247.5f, 430.5f })
    {
        SCOPED_TRACE (x);
        EXPECT_NEAR (brightestRow (image, x, 72.0f, 99.5f), 99.5f - offset, 0.3f);
        EXPECT_NEAR (brightestRow (image, x, 99.5f, 127.0f), 99.5f + offset, 0.3f);
        // Between the lines lies the band, faintly violet, not the bright line.
        const auto middle = colourAt (image, x, 99.5f);
        EXPECT_GT (middle.getBlue(), middle.getGreen());
        EXPECT_LT (middle.getRed() + middle.getGreen() + middle.getBlue(), 3 * 90);
    }
}

TEST_F (FaceplateHeader, ThePresetBarShowsThePresetNameAndItsOpenMenuLook)
{
    const juce::Rectangle<float> nameBox { 335.0f, 9.0f, 107.0f, 27.0f };
    panel.displayedPresetName = {};
    const auto bare = paintTop (panel);
    panel.displayedPresetName = "Warm Tape";
    const auto shown = paintTop (panel);

    juce::Image expected = bare.createCopy();
    {
        juce::Graphics g (expected);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.addTransform (juce::AffineTransform::translation (288.0f, 9.0f));
        g.setFont (panel.presetBarLook.getComboBoxFont (panel.proxyComboBox));
        g.setColour (Palette::textSecondary);
        g.drawText ("Warm Tape", juce::Rectangle<float> (47.0f, 0.0f, 107.0f, 27.0f), juce::Justification::centredLeft, true);
    }
    EXPECT_FALSE (sameBox (bare, shown, nameBox));
    EXPECT_EQ (probes::maxDifference (crop (shown, nameBox), crop (expected, nameBox)), 0);

    // While the menu is open the left cell is pressed and its chevron lit; nothing else changes.
    panel.presetMenuOpen = true;
    const auto open = paintTop (panel);
    panel.presetMenuOpen = false;
    const juce::Rectangle<float> cell { 288.0f, 9.0f, 38.0f, 27.0f };
    EXPECT_FALSE (sameBox (shown, open, cell));
    EXPECT_TRUE (sameBox (shown, open, nameBox));
    EXPECT_TRUE (probes::near (colourAt (open, 307.0f, 24.0f), panel.accentColour, 1));
    EXPECT_FALSE (probes::near (colourAt (shown, 307.0f, 24.0f), panel.accentColour, 30));
}

namespace
{
struct FaceplateHeaderButtonsOnScreen : ::testing::Test
{
    EditorHarness h;

    juce::Image render() { return paintTop (h.panel()); }

    int accentPixels (const juce::Image& image, int button)
    {
        const auto accent = h.panel().accentColour;
        return countPixels (image, { 236.0f + 30.0f * (float) button, 17.5f, 14.0f, 10.0f },
                            [accent] (juce::Colour c) { return probes::near (c, accent, 24); });
    }

    int greyPixels (const juce::Image& image, int button)
    {
        return countPixels (image, { 236.0f + 30.0f * (float) button, 17.5f, 14.0f, 10.0f },
                            [] (juce::Colour c) { return probes::near (c, Palette::textSecondary, 24); });
    }
};
} // namespace

TEST_F (FaceplateHeaderButtonsOnScreen, AnIconTakesTheAccentOnlyWhileItsButtonIsHeld)
{
    h.openForGestures();
    const juce::Point<float> centres[] = { { 243.0f, 22.5f }, { 273.0f, 22.5f } };

    const auto idle = render();
    for (int b = 0; b < 2; ++b)
    {
        EXPECT_EQ (accentPixels (idle, b), 0);
        EXPECT_GT (greyPixels (idle, b), 0);
    }

    for (int b = 0; b < 2; ++b)
    {
        SCOPED_TRACE (b == 0 ? "Undo" : "Save preset");
        // Hovering changes nothing.
        h.moveTo (centres[b]);
        const auto hovered = render();
        EXPECT_EQ (accentPixels (hovered, b), 0);

        h.press (centres[b]);
        const auto held = render();
        EXPECT_GT (accentPixels (held, b), 0);
        EXPECT_EQ (greyPixels (held, b), 0);
        EXPECT_EQ (accentPixels (held, 1 - b), 0);
        // The cell shows its pressed face too.
        const juce::Rectangle<float> cell { 228.0f + 30.0f * (float) b, 9.0f, 30.0f, 27.0f };
        EXPECT_FALSE (sameBox (hovered, held, cell.withTrimmedLeft (2).withTrimmedRight (2)));

        // Leave the button before letting go, so that nothing is triggered.
        h.dragTo ({ 100.0f, 300.0f });
        h.release ({ 100.0f, 300.0f });
        EXPECT_EQ (accentPixels (render(), b), 0);
    }
}

TEST (FaceplateGlyphs, EveryCharacterTheFaceplateWritesIsInTheEmbeddedFaces)
{
    // The framework has no fallback for a character the face lacks: it would draw the face's
    // placeholder box. Every text the faceplate writes, and every value text of a choice it shows.
    TarnelProcessor processor;
    juce::String texts = juce::String::fromUTF8 ("\xe2\x80\xa2 LIVE BYPASS OUTPUT DELTA SATURATION SETTINGS OS 1x 2x 4x 8x "
                                                 "NOW -0123456789 ms . RADIUS HEAD mm BPM cm/s RESTART 24s LIMIT NO EXT READY MANUAL "
                                                 "CYCLING TRACING PAUSED AT LABEL v1.1.0 dB + % SOFT HARD SHAPE SIDECHAIN INT EXT "
                                                 "DUCK ATT REL MEMORY ROTATION IN OUT DRIVE MIX BIAS TONE CHARACTER DAMPING GHOST "
                                                 "AIR GAIN ENGAGE INIT");
    for (const char* id : { "ghostTime", "oversample", "grooveModel", "scSource", "grooveDuration" })
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.getPresetState().getParameter (id)))
            texts << " " << choice->choices.joinIntoString (" ");

    quarn::LookAndFeel look;
    for (const auto& face : { look.monoRegular, look.monoMedium })
    {
        ASSERT_NE (face, nullptr);
        juce::Path placeholder;
        face->getOutlineForGlyph (0xe000, placeholder);
        for (const auto c : texts)
        {
            if (c == ' ')
                continue;
            juce::Path outline;
            face->getOutlineForGlyph ((int) c, outline);
            EXPECT_FALSE (outline.isEmpty()) << juce::String::charToString (c);
            EXPECT_NE (outline.toString(), placeholder.toString()) << "U+" << juce::String::toHexString ((int) c);
        }
    }
}
