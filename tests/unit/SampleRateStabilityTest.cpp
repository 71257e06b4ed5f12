#include "support/ProcessorParameters.h"
#include "engine/TarnelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

// Every filter stays stable at every rate the processor accepts: full-scale noise comes out
// finite and no louder than a saturator can make it, whatever the corners of the designs.
namespace
{
struct Setting
{
    const char* name;
    const char* id; // nullptr: every parameter at its default
    float value;
};

void PrintTo (const Setting& s, std::ostream* os) { *os << s.name; }

const Setting settings[] = {
    { "Defaults", nullptr, 0.0f },   { "CharacterDown", "character", -1.0f }, { "CharacterUp", "character", 1.0f },
    { "ToneDown", "tone", -1.0f },   { "ToneUp", "tone", 1.0f },              { "FullDamping", "cutter", 1.0f },
};

// Slow rates in fine steps, where the 2 kHz and 3 kHz corners pass Nyquist and its multiples,
// then the usual ones.
const double rates[] = { 100,   120,   150,   180,   220,   270,   330,   400,   470,   550,   650,   750,  900,
                         1000,  1100,  1200,  1300,  1400,  1500,  1600,  1800,  2000,  2200,  2400,  2700, 3000,
                         3300,  3600,  4000,  4500,  5000,  5500,  6000,  6500,  7000,  7500,  8000,  11025, 22050,
                         44100, 48000, 96000, 192000 };

class StableAtRate : public ::testing::TestWithParam<std::tuple<Setting, double>> {};
} // namespace

TEST_P (StableAtRate, FullScaleNoiseStaysBelowTwentyFourDecibels)
{
    const auto& [setting, rate] = GetParam();
    TarnelProcessor processor;
    if (setting.id != nullptr)
        setParameter (processor, setting.id, setting.value);
    constexpr int blockSize = 256;
    processor.prepareToPlay (rate, blockSize);
    ASSERT_TRUE (processor.isPrepared());

    // Half a second, and never fewer than 16 blocks, so that a growing mode has time to show.
    const int blocks = std::max (16, (int) std::ceil (0.5 * rate / blockSize));
    const float bound = std::pow (10.0f, 24.0f / 20.0f);
    juce::Random random (7);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int block = 0; block < blocks; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto y = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (y) && std::abs (y) < bound)
                    << "block " << block << " channel " << ch << " sample " << i << ": " << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, StableAtRate, ::testing::Combine (::testing::ValuesIn (settings), ::testing::ValuesIn (rates)),
                          [] (const auto& info)
                          {
                              return std::string (std::get<0> (info.param).name) + "At"
                                     + std::to_string ((int) std::get<1> (info.param)) + "Hz";
                          });
