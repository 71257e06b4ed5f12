#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ChannelSaturator.h"
#include "engine/DryDelayLine.h"
#include "engine/DuckEnvelope.h"
#include "engine/GhostEchoLine.h"
#include "engine/GrooveStage.h"
#include "engine/InputGainStage.h"
#include "engine/JuceCompat.h"
#include "engine/PresetState.h"
#include "engine/SaturatorSettings.h"
#include "nks/NksPlugin.h"

#include <array>
#include <atomic>
#include <vector>

// The plug-in's processor: owns the parameter state, the undo manager and all signal-processing
// state, and is the only place that knows the order of the signal chain. JUCE 7's VST3 wrapper
// finds VST3-specific extensions by casting the processor, hence the second base, which hands
// them on to the NKS extension.
class TarnelProcessor : public juce::AudioProcessor,
                        public juce_compat::VST3ClientExtensionsHook
{
public:
    TarnelProcessor();
    ~TarnelProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The lowest rate the chain is built for: below it the 10 Hz DC blocker would turn unstable
    // and run the output up to the edge of float range. Slower rates leave the processor
    // unprepared, as unusable ones do.
    static constexpr double minSampleRate = 100.0;

    const juce::String getName() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorParameter* getBypassParameter() const override;

    // Defined with the editor, so that the engine itself includes nothing of it.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // One program. The VST3 wrapper lists it to the host, which shows its name and whose
    // validator refuses a program without one.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    quarn::PresetState& getPresetState() noexcept { return presetState; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    bool isPrepared() const noexcept { return prepared.load (std::memory_order_acquire); }

    juce::VST3ClientExtensions* getVST3ClientExtensions() override { return &nksPlugin; }

    // Ghost rotation: the period of a "ghostTime" choice (0 to 4) at a tempo and bar length, that
    // period in samples (limited to 24 s), the echo level for a "ghost" value, and the tail the
    // echo leaves for a level, feedback and period.
    static double getGhostPeriodSeconds (int ghostTimeChoice, double tempoBpm, double quarterNotesPerBar) noexcept;
    static int getGhostPeriodSamples (double periodSeconds, double sampleRate) noexcept;
    static double getGhostLevelGain (double ghost) noexcept;
    static double getGhostTailSeconds (double levelGain, double feedback, int periodSamples, double sampleRate) noexcept;

    // Display data: everything the editor shows of the running engine. Each is a separate atomic
    // written by the audio thread (and by prepareToPlay); there is no snapshot across members.
    static constexpr int displayRingSize = 512;
    static constexpr int numBands = 6;

    std::atomic<int> processedBlockCount { 0 };
    std::array<std::atomic<float>, displayRingSize> displayMinRing {};
    std::array<std::atomic<float>, displayRingSize> displayMaxRing {};
    std::atomic<int> displayWriteIndex { 0 };
    // Take-and-clear: the audio thread raises them, the editor exchanges them with 0.
    std::array<std::atomic<float>, 2> inputPeaks {};
    std::array<std::atomic<float>, 2> outputPeaks {};
    std::atomic<float> duckReductionDb { 0.0f };
    std::atomic<float> displayBpm { 120.0f };
    std::atomic<float> grooveProgress { 0.0f };
    std::atomic<float> ghostPeriodSeconds { 1.8f };
    std::atomic<bool> sidechainConnected { false };
    std::array<std::atomic<float>, numBands> bandActivity {};
    std::atomic<float> groovePosition { 0.0f };
    std::atomic<float> grooveRadiusSeen { 0.0f };
    std::atomic<bool> grooveRunning { false };
    std::atomic<bool> grooveEngaged { false };
    std::atomic<float> grooveStartPosition { 0.0f };
    std::atomic<int> grooveDurationIndex { -1 };
    std::atomic<bool> ghostPeriodTooLong { false };
    std::atomic<int> activeOversamplingFactor { 4 };

    // Numerator x 4 / denominator; 4 when either part is not positive.
    static double quarterNotesPerBar (int numerator, int denominator) noexcept;

    // The editor also reads these parameters directly.
    const std::atomic<float>* getRadiusParam() const noexcept { return radiusParam; }
    const std::atomic<float>* getGrooveModelParam() const noexcept { return grooveModelParam; }
    const std::atomic<float>* getCutParam() const noexcept { return cutParam; }
    const std::atomic<float>* getSideParam() const noexcept { return sideParam; }
    const std::atomic<float>* getGrooveDurationParam() const noexcept { return grooveDurationParam; }
    const std::atomic<float>* getOversampleParam() const noexcept { return oversampleParam; }

private:
    friend struct TarnelProcessorTestAccess;
    static BusesProperties makeBusesProperties();

    // The whole preparation, under the callback lock; returns the latency. May throw
    // std::bad_alloc, which leaves the processor unprepared.
    int prepareEngine (double sampleRate, int maximumBlockSize);
    // Transport, tempo and bar length from the host, when it tells; startPpq only when it sends
    // a usable position.
    bool takeHostPosition (double& startPpq) noexcept;
    void resetDisplayData() noexcept;
    void publishBandActivity (const std::array<double, numBands>& bandMaxima) noexcept;

    // Ghost echo and the latency-aligned dry path, one per processed channel
    // (TarnelProcessorGhost.cpp).
    void prepareGhostPeriod (double sampleRate);
    void prepareGhostLines (double sampleRate);
    void prepareDryLines (double sampleRate, int delaySamples);
    void readGhostControls() noexcept;
    void updateGhostForBlock() noexcept;
    void applyGhostPeriod() noexcept;
    void retargetGhostLines() noexcept;
    void retargetGhostFeedback() noexcept;
    void updateGhostTailLength (double sampleRate) noexcept;
    int getGhostTimeChoice() const noexcept;

    // Saturator control path (TarnelProcessorSaturator.cpp). Block processing pushes at the start
    // of each block and at every control step; only a changed snapshot reaches the channels.
    SaturatorSettings makeSaturatorSettings() const;
    void pushSaturatorSettingsIfChanged();
    void prepareSaturators (double sampleRate);

    mordale::nks::Plugin nksPlugin;
    InputGainStage inputGain;
    juce::UndoManager undoManager { 30000, 30 };
    quarn::PresetState presetState;

    // Raw parameter values, fetched once; the engine reads parameters only through these.
    std::atomic<float>* inGainParam = nullptr;
    std::atomic<float>* driveParam = nullptr;
    std::atomic<float>* biasParam = nullptr;
    std::atomic<float>* shapeParam = nullptr;
    std::atomic<float>* toneParam = nullptr;
    std::atomic<float>* mixParam = nullptr;
    std::atomic<float>* oversampleParam = nullptr;
    std::atomic<float>* outGainParam = nullptr;
    std::atomic<float>* bypassParam = nullptr;
    std::atomic<float>* radiusParam = nullptr;
    std::atomic<float>* grooveModelParam = nullptr;
    std::atomic<float>* cutParam = nullptr;
    std::atomic<float>* sideParam = nullptr;
    std::atomic<float>* grooveDurationParam = nullptr;
    std::atomic<float>* characterParam = nullptr;
    std::atomic<float>* cutterParam = nullptr;
    std::atomic<float>* airParam = nullptr;
    std::atomic<float>* ghostParam = nullptr;
    std::atomic<float>* ghostTimeParam = nullptr;
    std::atomic<float>* ghostModeParam = nullptr;
    std::atomic<float>* ghostMemoryParam = nullptr;
    std::atomic<float>* deltaParam = nullptr;
    std::atomic<float>* scSourceParam = nullptr;
    std::atomic<float>* duckParam = nullptr;
    std::atomic<float>* duckAttackParam = nullptr;
    std::atomic<float>* duckReleaseParam = nullptr;

    DuckEnvelope duckStage;
    std::vector<double> duckGains;

    // Display decimation: one min/max pair per window of about a millisecond, across blocks.
    int displayCounter = 0;
    int displayWindowLength = 48;
    float displayWindowMin = 0.0f;
    float displayWindowMax = 0.0f;

    // Holds originalModelState, cycleModelState, cycleModelActive and slewedGroovePosition.
    GrooveStage groove;

    int controlStepSamples = 240;
    int controlStepRemaining = 0;

    double tempoBpm = 120.0;
    double barQuarterNotes = 4.0;
    bool transportPlaying = true;
    bool ppqValid = false;
    double ppqPosition = 0.0;

    int preparedOversamplingFactor = 4;

    std::atomic<float> tailSeconds { 0.1f };

    // The block's reading of "ghost" and "ghostMemory".
    double ghostLevelGain = 0.0;
    double ghostFeedback = 0.0;

    std::array<GhostEchoLine, 2> ghostLines;
    int ghostPeriodSamples = 1;
    int pendingGhostPeriodSamples = 1;
    bool ghostLinesInitialised = false;
    std::array<DryDelayLine, 2> dryLines;

    std::array<ChannelSaturator, 2> saturators;
    SaturatorSettings lastSettings;

    std::vector<double> workBuffer;
    // The second channel's sub-block, so that both channels go through the saturator together.
    std::vector<double> secondWorkBuffer;
    std::atomic<bool> prepared { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnelProcessor)
};
