#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/DuckEnvelope.h"
#include "engine/GrooveStage.h"
#include "engine/PresetState.h"

#include <atomic>
#include <vector>

// The plug-in's processor: owns the parameter state, the undo manager and all signal-processing
// state, and is the only place that knows the order of the signal chain. JUCE 7's VST3 wrapper
// finds VST3-specific extensions by casting the processor, hence the second base.
class TarnelProcessor : public juce::AudioProcessor,
                        public juce::VST3ClientExtensions
{
public:
    TarnelProcessor();
    ~TarnelProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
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

    // Groove and ducking values the editor shows; written by the audio thread and prepareToPlay.
    std::atomic<float> duckReductionDb { 0.0f };
    std::atomic<float> grooveProgress { 0.0f };
    std::atomic<float> groovePosition { 0.0f };
    std::atomic<float> grooveRadiusSeen { 0.0f };
    std::atomic<bool> grooveRunning { false };
    std::atomic<bool> grooveEngaged { false };
    std::atomic<float> grooveStartPosition { 0.0f };
    std::atomic<int> grooveDurationIndex { -1 };

private:
    static BusesProperties makeBusesProperties();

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

    std::vector<double> workBuffer;
    std::atomic<bool> prepared { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnelProcessor)
};
