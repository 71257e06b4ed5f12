// The record and groove display: what the engine's published groove state means for the editor
// (shown position, duration code, transport state) and what the record and the duration ring
// draw for it.
#include "support/EditorHarness.h"
#include "support/FaceplateShot.h"

#include <cmath>
#include <optional>

namespace
{
// The fixture for these tests: a fresh editor with its refresh stopped, so what a test writes
// straight into the engine's published fields or the panel stays as written until the panel is
// queried or drawn.
struct Record
{
    EditorHarness h;

    // A tick would work out audioRunning again from the engine's block count and undo values set
    // by hand.
    Record() { h.access().stopTimer(); }

    TarnelPanel& panel() { return h.panel(); }
    TarnelProcessor& engine() { return h.processor; }

    // Takes the value in the parameter's own units and converts it to 0..1 for the host call. The
    // stored value has been through that conversion and may differ in its last bits from the one
    // passed in, so exact comparisons use raw().
    void set (const char* id, float raw) { h.param (id).setValueNotifyingHost (h.param (id).convertTo0to1 (raw)); }
    float raw (const char* id) { return h.state().getRawParameterValue (id)->load(); }
};

const juce::Point<float> centre { 337.0f, 246.0f };

// Angles are in radians clockwise from straight up, with y growing downwards: radius 61 at a
// quarter turn gives (398, 246), directly right of the centre.
juce::Point<float> onRing (float radius, float angle)
{
    return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
}
} // namespace

//==================================================================================================
// Queries

TEST (RecordDisplay, ShownPositionIsTheEnginesUnderCycleAndTheKnobsUntilTheEngineRunsAtIt)
{
    struct Case
    {
        const char* what;
        bool cycle, engaged;
        float radius, radiusSeen, enginePosition, shown;
    };
    // The last two rows pin the match as exact: under the original model even a millionth between
    // the knob and the radius the engine ran at hands the display back to the knob.
    const Case cases[] = {
        { "cycle: the engine's phase", true, false, 0.3f, 0.9f, 0.62f, 0.62f },
        { "cycle, engaged", true, true, 0.3f, 0.3f, 0.62f, 0.62f },
        { "original, not engaged: the knob", false, false, 0.3f, 0.3f, 0.62f, 0.3f },
        { "original, engaged at the knob's radius: the engine", false, true, 0.3f, 0.3f, 0.62f, 0.62f },
        { "original, knob moved since", false, true, 0.3f, 0.3001f, 0.62f, 0.3f },
        { "original, knob moved by a millionth", false, true, 0.3f, 0.300001f, 0.62f, 0.3f },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        Record r;
        r.set ("grooveModel", k.cycle ? 1.0f : 0.0f);
        r.set ("cut", k.engaged ? 1.0f : 0.0f);
        r.set ("radius", k.radius);
        // Where the row means "same radius", the stored value is copied back. The literal could
        // miss it by a rounding step and turn an exact match into a mismatch.
        r.engine().grooveRadiusSeen = k.radiusSeen == k.radius ? r.raw ("radius") : k.radiusSeen;
        r.engine().groovePosition = k.enginePosition;
        EXPECT_FLOAT_EQ (r.panel().getGroovePosition(), k.shown == k.radius ? r.raw ("radius") : k.shown);
    }
}

TEST (RecordDisplay, DurationCodeAndTextFollowTheNoteValueOrTheSavedTiming)
{
    // Duration 0 hands the choice to the side, whose value is then the code. Any other duration
    // ignores the side and gives 9 + duration, so { 5, 3 } gives 14 and not 3.
    struct Case
    {
        int duration, side, code;
        const char* text;
    };
    // Codes 0-8 are the saved durations, 10-17 the note values "1/16" to "8 bars".
    const Case cases[] = {
        { 1, 6, 10, "1/16" },  { 0, 6, 6, "3 min" }, { 8, 0, 17, "8 bars" }, { 5, 3, 14, "1 bar" },
        { 0, 0, 0, "1 bar" },  { 0, 8, 8, "20 min" }, { 0, 1, 1, "2 bars" }, { 4, 8, 13, "1/2" },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (juce::String (k.duration) + " " + juce::String (k.side));
        Record r;
        r.set ("grooveDuration", (float) k.duration);
        r.set ("side", (float) k.side);
        EXPECT_EQ (r.panel().getDurationCode(), k.code);
        EXPECT_EQ (r.panel().grooveReadoutText(), k.text);
    }
}

// The panel works its code out from the parameters while the engine publishes its own from a
// processed block. The transport state compares the two, so if they drifted apart a running groove
// would show as paused.
TEST (RecordDisplay, DurationCodeMatchesWhatTheEngineReportsForTheSameSettings)
{
    Record r;
    r.engine().setRateAndBufferSizeDetails (44100.0, 256);
    // An unprepared engine only clears its output, so without this the loop would not exercise the
    // groove code.
    r.engine().prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (const auto [duration, side] : { std::pair (1, 6), std::pair (0, 6), std::pair (8, 2), std::pair (0, 8) })
    {
        r.set ("grooveDuration", (float) duration);
        r.set ("side", (float) side);
        buffer.clear();
        // The block has to run after both settings are in place, because the published index is
        // read straight after it.
        r.engine().processBlock (buffer, midi);
        EXPECT_EQ (r.engine().grooveDurationIndex.load(), r.panel().getDurationCode()) << duration << " " << side;
    }
}

TEST (RecordDisplay, TransportStateTakesBypassThenEngageThenTheLabelThenTheRunningEngine)
{
    struct Case
    {
        const char* what;
        bool bypass, cut, cycle;
        float radius, enginePosition;
        bool radiusSeenMatches, audio, engaged, durationMatches, running;
        int state;
    };
    // States: 0 not engaged, 1 running, 2 paused, 3 at the label, 4 bypassed. The label goes by
    // the shown position. With the knob at 1.0 and a radius the engine has not run at, the knob's
    // 1.0 counts and the engine's 0.2 does not; with matching radii the engine's 1.0 counts. Each
    // state 2 row breaks just one of the five conditions for running.
    const Case cases[] = {
        { "bypass beats a running groove", true, true, true, 0.5f, 0.4f, true, true, true, true, true, 4 },
        { "bypass, not engaged", true, false, false, 0.5f, 0.4f, true, true, true, true, true, 4 },
        { "not engaged", false, false, true, 0.5f, 0.4f, true, true, true, true, true, 0 },
        { "not engaged at the label", false, false, false, 1.0f, 1.0f, true, true, true, true, true, 0 },
        { "original at the label, audio stopped", false, true, false, 1.0f, 0.2f, false, false, false, false, false, 3 },
        { "original, engine at the label", false, true, false, 0.4f, 1.0f, true, true, true, true, true, 3 },
        { "cycle at its end is still running", false, true, true, 0.4f, 1.0f, true, true, true, true, true, 1 },
        { "cycle running", false, true, true, 0.4f, 0.3f, true, true, true, true, true, 1 },
        { "original running", false, true, false, 0.4f, 0.7f, true, true, true, true, true, 1 },
        { "no audio", false, true, true, 0.4f, 0.3f, true, false, true, true, true, 2 },
        { "engine not engaged yet", false, true, true, 0.4f, 0.3f, true, true, false, true, true, 2 },
        { "engine on another duration", false, true, true, 0.4f, 0.3f, true, true, true, false, true, 2 },
        { "engine on another radius", false, true, true, 0.4f, 0.3f, false, true, true, true, true, 2 },
        { "engine not moving", false, true, true, 0.4f, 0.3f, true, true, true, true, false, 2 },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        Record r;
        r.set ("bypass", k.bypass ? 1.0f : 0.0f);
        r.set ("cut", k.cut ? 1.0f : 0.0f);
        r.set ("grooveModel", k.cycle ? 1.0f : 0.0f);
        r.set ("radius", k.radius);
        r.engine().groovePosition = k.enginePosition;
        r.engine().grooveRadiusSeen = k.radiusSeenMatches ? r.raw ("radius") : r.raw ("radius") + 0.01f;
        r.engine().grooveEngaged = k.engaged;
        r.engine().grooveRunning = k.running;
        // Read after the parameters are set and taken relative to the panel's own code, so the row
        // matches or misses by one whatever the default duration is.
        r.engine().grooveDurationIndex = r.panel().getDurationCode() + (k.durationMatches ? 0 : 1);
        r.panel().audioRunning = k.audio;
        EXPECT_EQ (r.panel().getTransportState(), k.state);
    }
}

//==================================================================================================
// The duration ring

namespace
{
// The ring's handle runs from the bottom end (angle 2.1207964, shortest) to the top end
// (1.0207963, longest) over 1.1 radians.
float handleAngle (float fraction) { return 2.1207964f - 1.1000001f * fraction; }

// The lit core of the value arc: white over a very pale violet.
bool isArcCore (juce::Colour c) { return c.getRed() >= 0xe6 && c.getGreen() >= 0xd8 && c.getBlue() >= 0xf4; }
} // namespace

TEST (RecordDisplay, RingHandleAndValueArcStandWhereTheDurationPutsThem)
{
    struct Case
    {
        const char* what;
        int duration, side;
        float fraction;
    };
    // The eight note values split the ring into seven steps, so duration 4 stands at (4 - 1) / 7.
    // That puts its handle at 2.1208 - 1.1 x 3/7 = 1.649 radians.
    const Case cases[] = {
        { "1/16, the shortest", 1, 1, 0.0f },
        { "8 bars, the longest", 8, 1, 1.0f },
        { "saved 1 bar, the shortest saved", 0, 0, 0.0f },
        { "saved 20 min, the longest saved", 0, 8, 1.0f },
        { "1/2, half way", 4, 1, 3.0f / 7.0f },
    };
    const juce::Rectangle<int> area (360, 200, 50, 92);
    // Chosen so that no probe comes within 0.1 of a handle in the rows above. With the handle at
    // 1.649, 1.2 and 1.5 must show bare track and 1.9 the lit arc.
    const float probeAngles[] = { 1.2f, 1.5f, 1.9f };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        Record r;
        r.set ("grooveDuration", (float) k.duration);
        r.set ("side", (float) k.side);
        const auto shot = FaceplateShot::of (r.panel(), area, 4.0f);

        const auto handle = onRing (61.0f, handleAngle (k.fraction));
        EXPECT_TRUE (probes::near (shot.at (handle), juce::Colour (0xffa97cf0), 12)) << "handle mark at " << handle.toString();

        // Along the ring: lit between the handle and the bottom end, the bare track elsewhere.
        for (const float angle : probeAngles)
        {
            const auto c = shot.at (onRing (61.0f, angle));
            // The 0.1 radian gap, about 6 units along the ring, keeps the handle mark itself out
            // of the arc and track checks.
            if (angle > handleAngle (k.fraction) + 0.1f)
                EXPECT_TRUE (isArcCore (c)) << "arc at " << angle << ": " << c.toDisplayString (true);
            else if (angle < handleAngle (k.fraction) - 0.1f)
                EXPECT_TRUE (probes::near (c, juce::Colour (0xff191b1d), 2)) << "track at " << angle;
        }
        // HasFailure covers the whole test so far, so after one failing row the later rows save
        // their pictures too.
        if (testing::Test::HasFailure())
            shot.save ("ring-" + juce::String (k.duration) + "-" + juce::String (k.side));
    }
}

TEST (RecordDisplay, DurationTextShowsWhatTheRingSelects)
{
    Record r;
    r.set ("grooveDuration", 2.0f);
    // Emptied first, so that a key found afterwards must come from the paint below.
    r.panel().textPathCache.clear();
    // The picture is not used; painting is what fills the cache.
    FaceplateShot::of (r.panel(), { 380, 236, 80, 36 }, 2.0f);

    // Builds the key through juce::String as well, so the float formatting agrees. Moving or
    // resizing the text on the faceplate changes the key and fails this test.
    const auto key = [] (const char* text)
    {
        return juce::String (text) + "|" + juce::String (395.725f) + " " + juce::String (243.6f) + " " + juce::String (46.0f)
               + " " + juce::String (11.0f) + "|" + juce::String (10.0f);
    };
    EXPECT_EQ (r.panel().textPathCache.count (key ("1/8")), 1u);

    // Duration 0 passes the choice to the side. The cache is not cleared again, but "10 min" was
    // not selected before, so its entry comes from the second paint.
    r.set ("grooveDuration", 0.0f);
    r.set ("side", 7.0f);
    FaceplateShot::of (r.panel(), { 380, 236, 80, 36 }, 2.0f);
    EXPECT_EQ (r.panel().textPathCache.count (key ("10 min")), 1u);
}

//==================================================================================================
// The record

namespace
{
// A point well inside `outline` whose every neighbour within `margin` is inside too, also once
// moved back by `shadowShift`: there the engraving's fill shows with no edge and no inner shadow.
std::optional<juce::Point<float>> solidPointOf (const juce::Path& outline, juce::Point<float> shadowShift, float margin)
{
    // Scans row by row from the top left in steps of 0.05 and returns the first point that
    // qualifies.
    const auto bounds = outline.getBounds();
    for (float y = bounds.getY(); y <= bounds.getBottom(); y += 0.05f)
        for (float x = bounds.getX(); x <= bounds.getRight(); x += 0.05f)
        {
            bool solid = true;
            for (float dy : { -margin, 0.0f, margin })
                for (float dx : { -margin, 0.0f, margin })
                {
                    const juce::Point<float> q (x + dx, y + dy);
                    // Nine samples, each also tested shifted back. With a margin of 0.12 and a
                    // shift of (0.12, 0.2) the samples reach 0.24 left, 0.32 up and 0.12 right and
                    // down.
                    solid = solid && outline.contains (q) && outline.contains (q - shadowShift);
                }
            if (solid)
                return juce::Point<float> (x, y);
        }
    // Reached for an empty path or for strokes too thin to hold the margin.
    return {};
}

// Draws a new picture on each call, so it shows the state at that moment. Without a solid point it
// returns transparent black, which matches none of the expected colours.
juce::Colour engageColour (Record& r)
{
    const auto point = solidPointOf (r.panel().engagePath, { 0.12f, 0.2f }, 0.12f);
    if (! point)
        return {};
    return FaceplateShot::of (r.panel(), { 315, 235, 45, 22 }, 8.0f).at (*point);
}
} // namespace

TEST (RecordDisplay, EngageIsLitWhileTheGrooveIsEngagedAndDarkOtherwise)
{
    {
        Record r;
        // Checked once up front, so that a missing point is reported as such and not as a wrong
        // colour.
        ASSERT_TRUE (solidPointOf (r.panel().engagePath, { 0.12f, 0.2f }, 0.12f).has_value());
        EXPECT_TRUE (probes::near (engageColour (r), juce::Colour (0xff69636e), 2)) << "not engaged";
    }
    {
        Record r;
        r.set ("cut", 1.0f);
        // Engaged, but no block has been processed: the text is lit by the engage switch alone,
        // without waiting for a running groove.
        ASSERT_EQ (r.panel().getTransportState(), 2);
        EXPECT_TRUE (probes::near (engageColour (r), juce::Colour (0xffc7a1f3), 2)) << "engaged, paused";
    }
    {
        Record r;
        r.set ("cut", 1.0f);
        // Only the original model has a label state; under the cycle model radius 1.0 would not
        // give state 3.
        r.set ("grooveModel", 0.0f);
        r.set ("radius", 1.0f);
        ASSERT_EQ (r.panel().getTransportState(), 3);
        EXPECT_TRUE (probes::near (engageColour (r), juce::Colour (0xffc7a1f3), 2)) << "at the label";
    }
    {
        Record r;
        r.set ("cut", 1.0f);
        r.set ("bypass", 1.0f);
        EXPECT_TRUE (probes::near (engageColour (r), juce::Colour (0xff69636e), 2)) << "bypassed";
    }
}

TEST (RecordDisplayOnScreen, EngageBrightensUnderThePointerWhileNotEngaged)
{
    Record r;
    r.h.openWindow();
    // The constructor's stop came before the window was opened; stopping again keeps ticks out
    // whether or not opening starts the timer.
    r.h.access().stopTimer();
    r.h.pointTo (centre);
    EXPECT_TRUE (probes::near (engageColour (r), juce::Colour (0xffa9a0b3), 2));

    // About 200 units from the centre, well outside the record and its ring, so the hover must
    // end.
    r.h.pointTo ({ 200.0f, 100.0f });
    EXPECT_TRUE (probes::near (engageColour (r), juce::Colour (0xff69636e), 2));
}

TEST (RecordDisplay, PlayedBandIsDrawnBetweenTheRimAndTheStylusButNotInBypass)
{
    // Original model, not engaged: the position is the radius knob's, 0.5, so the stylus sits at
    // 43 - 25.33 x 0.5 = 30.3 from the centre.
    auto render = [] (bool bypass)
    {
        // The two pictures differ in the bypass setting alone, so any difference between them
        // comes from it.
        Record r;
        r.set ("grooveModel", 0.0f);
        r.set ("radius", 0.5f);
        r.set ("bypass", bypass ? 1.0f : 0.0f);
        return FaceplateShot::of (r.panel(), { 290, 200, 94, 94 }, 2.0f);
    };
    const auto shown = render (false), bypassed = render (true);

    // The boxes are 1 x 1, so even their corners stay between the stylus at 30.3 and the rim at
    // 43. The angles point straight down, lower left and lower right.
    for (const float radius : { 33.0f, 37.0f, 41.0f })
        for (const float angle : { 3.14159f, 4.0f, 2.0f })
            EXPECT_GT (shown.maxDifference (bypassed, juce::Rectangle<float> (1.0f, 1.0f).withCentre (onRing (radius, angle))), 0)
                << "played band at radius " << radius << ", angle " << angle;
    // Both radii lie inside 30.3, where bypass must not change a pixel. This keeps the checks
    // above from passing on a change that covers the whole record.
    for (const float radius : { 20.0f, 26.0f })
        EXPECT_TRUE (shown.sameAs (bypassed, juce::Rectangle<float> (1.0f, 1.0f).withCentre (onRing (radius, 3.14159f))))
            << "inside the stylus at radius " << radius;
}
