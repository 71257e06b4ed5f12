// The header display's readings of the engine: badge, status word, waveform columns and the
// time scale, from plain values.
#include "editor/HeaderReadings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace header_readings;

TEST (HeaderReadings, BadgeKeepsThePreparedFactorUntilTheEnginePreparesAgain)
{
    // The four "oversample" choices stand for 1x, 2x, 4x and 8x.
    const int factors[] = { 1, 2, 4, 8 };
    for (int choice = 0; choice < 4; ++choice)
    {
        SCOPED_TRACE (choice);
        EXPECT_EQ (factorOfChoice ((float) choice), factors[choice]);
        // Unprepared: the choice; prepared: what the engine runs, whatever the choice says now.
        EXPECT_EQ (badgeFactor (false, 4, (float) choice), factors[choice]);
        EXPECT_EQ (badgeFactor (true, 4, (float) choice), 4);
        EXPECT_EQ (badgeFactor (true, 8, (float) choice), 8);
    }
}

TEST (HeaderReadings, StatusWordTakesTheFirstRuleThatHolds)
{
    // Defaults: not bypassed, prepared at 4x with the 4x choice, no ghost limit, internal
    // side-chain, groove in state 0 under the Original model.
    auto make = [] { EngineStatus s; s.prepared = true; s.rawOversample = 2.0f; s.activeFactor = 4; return s; };

    struct Case
    {
        const char* what;
        EngineStatus status;
        const char* word;
    };
    std::vector<Case> cases;
    auto add = [&] (const char* what, auto&& change, const char* word)
    {
        auto s = make();
        change (s);
        cases.push_back ({ what, s, word });
    };

    add ("idle, Original model", [] (EngineStatus&) {}, "MANUAL");
    add ("idle, Cycle model", [] (EngineStatus& s) { s.cycleModel = true; }, "READY");
    add ("running, Original", [] (EngineStatus& s) { s.transportState = 1; }, "TRACING");
    add ("running, Cycle", [] (EngineStatus& s) { s.transportState = 1; s.cycleModel = true; }, "CYCLING");
    add ("paused", [] (EngineStatus& s) { s.transportState = 2; }, "PAUSED");
    add ("paused, Cycle", [] (EngineStatus& s) { s.transportState = 2; s.cycleModel = true; }, "PAUSED");
    add ("at the label", [] (EngineStatus& s) { s.transportState = 3; }, "AT LABEL");
    add ("transport state 4", [] (EngineStatus& s) { s.transportState = 4; }, "BYPASS");
    add ("bypassed", [] (EngineStatus& s) { s.bypassed = true; }, "BYPASS");
    add ("bypass beats everything",
         [] (EngineStatus& s)
         {
             s.bypassed = true;
             s.rawOversample = 1.0f;
             s.ghostPeriodTooLong = true;
             s.externalSidechain = true;
             s.transportState = 1;
         },
         "BYPASS");
    add ("factor changed since preparation", [] (EngineStatus& s) { s.rawOversample = 1.0f; }, "RESTART");
    add ("restart beats the ghost limit and the side-chain",
         [] (EngineStatus& s)
         {
             s.rawOversample = 3.0f;
             s.ghostPeriodTooLong = true;
             s.externalSidechain = true;
         },
         "RESTART");
    add ("an unprepared engine needs no restart", [] (EngineStatus& s) { s.prepared = false; s.rawOversample = 0.0f; }, "MANUAL");
    add ("ghost period over the limit", [] (EngineStatus& s) { s.ghostPeriodTooLong = true; s.transportState = 1; }, "24s LIMIT");
    add ("ghost limit beats the side-chain",
         [] (EngineStatus& s)
         {
             s.ghostPeriodTooLong = true;
             s.externalSidechain = true;
         },
         "24s LIMIT");
    add ("external side-chain missing", [] (EngineStatus& s) { s.externalSidechain = true; s.transportState = 1; }, "NO EXT");
    add ("external side-chain connected",
         [] (EngineStatus& s)
         {
             s.externalSidechain = true;
             s.sidechainConnected = true;
             s.transportState = 1;
         },
         "TRACING");
    add ("internal side-chain, nothing connected", [] (EngineStatus& s) { s.transportState = 2; }, "PAUSED");

    for (const auto& c : cases)
        EXPECT_EQ (statusWord (c.status), juce::String (c.word)) << c.what;
}

TEST (HeaderReadings, ColumnsCoverEveryRingSlotOnceOldestFirst)
{
    // 512 slots over 455 columns: each column gets one or two, 57 get two, in order.
    int next = 0, doubles = 0;
    for (int i = 0; i < waveformColumns; ++i)
    {
        const auto r = columnSlots (i);
        EXPECT_EQ (r.first, next) << "column " << i;
        const int count = r.end - r.first;
        EXPECT_TRUE (count == 1 || count == 2) << "column " << i << " has " << count;
        doubles += count == 2 ? 1 : 0;
        next = r.end;
    }
    EXPECT_EQ (next, 512);
    EXPECT_EQ (doubles, 57);

    // With the write index at 100 the oldest window (slot 100) is column 0 and the newest
    // (slots 98 and 99) column 454; 101 to 511 and then 0 to 97 fill the columns between.
    const int w = 100;
    const auto first = columnSlots (0), last = columnSlots (454);
    ASSERT_EQ (first.end - first.first, 1);
    EXPECT_EQ (ringIndex (w, first.first), 100);
    ASSERT_EQ (last.end - last.first, 2);
    EXPECT_EQ (ringIndex (w, last.first), 98);
    EXPECT_EQ (ringIndex (w, last.first + 1), 99);

    std::vector<int> order;
    for (int i = 0; i < waveformColumns; ++i)
        for (int j = columnSlots (i).first; j < columnSlots (i).end; ++j)
            order.push_back (ringIndex (w, j));
    ASSERT_EQ (order.size(), 512u);
    for (size_t n = 0; n < order.size(); ++n)
        EXPECT_EQ (order[n], n < 412 ? 100 + (int) n : (int) n - 412) << "slot " << n;
}

TEST (HeaderReadings, SamplesLandSoftLimitedAroundTheCentreLine)
{
    EXPECT_FLOAT_EQ (waveformY (0.0f), 99.5f);
    // 99.5 - 26 tanh (3.2) = 99.5 - 26 x 0.996682 = 73.5863
    EXPECT_NEAR (waveformY (1.0f), 73.5863f, 1.0e-3f);
    EXPECT_NEAR (waveformY (-1.0f), 125.4137f, 1.0e-3f);
    // tanh (0.8) = 0.664037: a quarter-scale sample sits 17.26 above the centre.
    EXPECT_NEAR (waveformY (0.25f), 99.5f - 17.265f, 1.0e-3f);
    // However loud, inside the clip (20, 72, 455, 55) of the display.
    for (const float v : { 4.0f, 100.0f, 3.0e38f, -4.0f, -3.0e38f })
    {
        const float y = waveformY (v);
        EXPECT_GE (y, 73.5f) << v;
        EXPECT_LE (y, 125.5f) << v;
        EXPECT_GT (y, 72.0f);
        EXPECT_LT (y, 127.0f);
    }
}

TEST (HeaderReadings, TimeScaleLabelsFollowThePreparedRate)
{
    struct Case
    {
        double rate;
        const char* labels[4];
    };
    // 48 kHz: windows of 48 samples, 512 of them 512 ms; thirds 341.33 and 170.67.
    // 44.1 kHz: windows of 44 samples, 510.84 ms; thirds 340.56 and 170.28.
    // 96 kHz: 96-sample windows, 512 ms again. 8 kHz: 8-sample windows, 512 ms.
    // 500 Hz: one-sample windows, 512 slots of 2 ms: 1024 ms, thirds 682.67 and 341.33.
    const Case cases[] = {
        { 48000.0, { "-512 ms", "-341", "-171", "NOW" } },
        { 44100.0, { "-511 ms", "-341", "-170", "NOW" } },
        { 96000.0, { "-512 ms", "-341", "-171", "NOW" } },
        { 8000.0, { "-512 ms", "-341", "-171", "NOW" } },
        { 500.0, { "-1024 ms", "-683", "-341", "NOW" } },
        // Not prepared yet: as at 48 kHz.
        { 0.0, { "-512 ms", "-341", "-171", "NOW" } },
        { -44100.0, { "-512 ms", "-341", "-171", "NOW" } },
        { std::nan (""), { "-512 ms", "-341", "-171", "NOW" } },
    };
    for (const auto& c : cases)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (timeScaleLabel (k, c.rate), juce::String (c.labels[k])) << c.rate << " Hz, label " << k;
}
