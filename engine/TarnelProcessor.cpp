/*
 * Sets the processor up: bus layout, parameter pointers, preparation and the host's transport. The
 * constructor resolves each parameter to a raw atomic, through which the engine then reads its
 * value. prepareToPlay closes the prepared gate, has prepareEngine rebuild the signal-processing
 * state under the callback lock, then reports the latency and opens the gate again;
 * releaseResources just closes it. takeHostPosition serves both preparation and every prepared
 * block, so tempo, bar length and play state are members that outlast a call.
 */
#include "engine/TarnelProcessor.h"
#include "engine/ParameterIds.h"
#include "nks/TarnelNksMetadata.h"

#include <cmath>

// Runs as an argument to the base class constructor, before any member exists, so it is static.
TarnelProcessor::BusesProperties TarnelProcessor::makeBusesProperties()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

TarnelProcessor::TarnelProcessor()
    : juce::AudioProcessor (makeBusesProperties()),
      nksPlugin ([] { return createNksMetadata(); }),
      presetState (*this, &undoManager, "PARAMS", createParameterLayout())
{
    namespace id = ParameterIds;
    // Every ID passed here has to exist in createParameterLayout, because the pointers are later
    // dereferenced without a null check.
    auto raw = [this] (const char* parameterId)
    {
        auto* p = presetState.getRawParameterValue (parameterId);
        jassert (p != nullptr);
        return p;
    };

    inGainParam = raw (id::inGain);
    driveParam = raw (id::drive);
    biasParam = raw (id::bias);
    shapeParam = raw (id::shape);
    toneParam = raw (id::tone);
    mixParam = raw (id::mix);
    oversampleParam = raw (id::oversample);
    outGainParam = raw (id::outGain);
    bypassParam = raw (id::bypass);
    radiusParam = raw (id::radius);
    grooveModelParam = raw (id::grooveModel);
    cutParam = raw (id::cut);
    sideParam = raw (id::side);
    grooveDurationParam = raw (id::grooveDuration);
    characterParam = raw (id::character);
    cutterParam = raw (id::cutter);
    airParam = raw (id::air);
    ghostParam = raw (id::ghost);
    ghostTimeParam = raw (id::ghostTime);
    ghostModeParam = raw (id::ghostMode);
    ghostMemoryParam = raw (id::ghostMemory);
    deltaParam = raw (id::delta);
    scSourceParam = raw (id::scSource);
    duckParam = raw (id::duck);
    duckAttackParam = raw (id::duckAttack);
    duckReleaseParam = raw (id::duckRelease);
}

TarnelProcessor::~TarnelProcessor() = default;

const juce::String TarnelProcessor::getName() const
{
    return "Tarnel";
}

double TarnelProcessor::getTailLengthSeconds() const
{
    // Atomic because the ghost code rewrites it for each block while the host may ask from another
    // thread. Feedback of 1 or more makes it infinite.
    return (double) tailSeconds.load();
}

juce::AudioProcessorParameter* TarnelProcessor::getBypassParameter() const
{
    return presetState.getParameter (ParameterIds::bypass);
}

bool TarnelProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A layout without input buses counts as a disabled main input. It cannot pass: even a
    // disabled output, which equals it, fails the mono-or-stereo test at the end.
    const auto mainIn = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet::disabled() : layouts.getMainInputChannelSet();
    const auto mainOut = layouts.getMainOutputChannelSet();
    if (mainIn != mainOut)
        return false;

    auto monoOrStereo = [] (const juce::AudioChannelSet& set)
    { return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo(); };

    // The side-chain's width is independent of the main bus: a mono main with a stereo side-chain
    // passes.
    if (layouts.inputBuses.size() > 1 && ! layouts.inputBuses[1].isDisabled() && ! monoOrStereo (layouts.inputBuses[1]))
        return false;

    return monoOrStereo (mainIn);
}

void TarnelProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    int latency = 0;
    {
        const juce::ScopedLock sl (getCallbackLock());

        // The audio thread checks this gate first, so it is closed before anything changes.
        prepared.exchange (false);

        // A host that hands us no usable rate gets silence rather than rings sized from garbage.
        if (! std::isfinite (sampleRate) || sampleRate < minSampleRate || sampleRate > GhostEchoLine::maxSampleRate)
            return;

        // A host asking for more memory than the machine has gets the same: the processor stays
        // unprepared and clears its output, and the host keeps running.
        try
        {
            latency = prepareEngine (sampleRate, maximumBlockSize);
        }
        catch (const std::bad_alloc&)
        {
            return;
        }
    }

    // Done outside the lock, because a changed latency makes JUCE notify the host, which may call
    // back. The release store comes last and pairs with the acquire load in processBlock: a block
    // that sees true also sees everything prepared above.
    setLatencySamples (latency);
    prepared.store (true, std::memory_order_release);
}

int TarnelProcessor::prepareEngine (double sampleRate, int maximumBlockSize)
{
    inputGain.prepare (sampleRate, inGainParam->load(), bypassParam->load() > 0.5f);

    // Starting values for whatever the host does not tell; takeHostPosition below overwrites the
    // rest. It has to run before prepareGhostPeriod, which turns tempo and bar length into
    // samples.
    tempoBpm = 120.0;
    barQuarterNotes = 4.0;
    transportPlaying = true;
    ppqValid = false;
    ppqPosition = 0.0;
    // 5 ms in samples: 240 at 48 kHz, and 1 at the 100 Hz minimum, where 0.5 rounds up. Zero
    // remaining makes the first sub-block begin with a control step.
    controlStepSamples = std::max (1, (int) std::lround (sampleRate * 0.005));
    controlStepRemaining = 0;

    groove.prepare (sampleRate, controlStepSamples, grooveModelParam->load() > 0.5f, (double) radiusParam->load());
    groovePosition.store ((float) groove.slewedGroovePosition);
    grooveRadiusSeen.store ((float) groove.slewedGroovePosition);

    // The choice index is an exponent: 0, 1, 2, 3 give factors 1, 2, 4, 8.
    preparedOversamplingFactor = 1 << juce::jlimit (0, 3, (int) oversampleParam->load());

    takeHostPosition (ppqPosition);

    prepareGhostPeriod (sampleRate);
    activeOversamplingFactor.store (preparedOversamplingFactor);
    prepareSaturators (sampleRate);

    // Sub-blocks never exceed a control step, so a longer work buffer would never be touched;
    // this also keeps an absurd block size from sizing it.
    workBuffer.assign ((size_t) std::clamp (maximumBlockSize, 1, controlStepSamples), 0.0);
    secondWorkBuffer.assign (workBuffer.size(), 0.0);
    duckGains.assign (workBuffer.size(), 1.0);
    duckStage.prepare (sampleRate);

    displayWindowLength = std::max (1, (int) (sampleRate / 1000.0));
    resetDisplayData();

    prepareGhostLines (sampleRate);

    // Channel 0's active oversampling stage sets the latency the host compensates.
    const int latency = saturators[0].getLatencySamples();

    updateGhostTailLength (sampleRate);
    for (auto& band : bandActivity)
        band.store (0.0f);

    // Needs the saturators' latency, so it follows prepareSaturators.
    prepareDryLines (sampleRate, latency);
    return latency;
}

bool TarnelProcessor::takeHostPosition (double& startPpq) noexcept
{
    auto* head = getPlayHead();
    if (head == nullptr)
        return false;
    const auto position = head->getPosition();
    if (! position.hasValue())
        return false;

    // Each item is taken on its own, so a host that sends a tempo but no time signature still
    // updates the tempo. A tempo of 12 counts as 20; zero or a non-finite one leaves the previous
    // value.
    transportPlaying = position->getIsPlaying();
    if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
        tempoBpm = std::max (20.0, *bpm);
    if (const auto sig = position->getTimeSignature(); sig.hasValue() && sig->numerator > 0 && sig->denominator > 0)
        barQuarterNotes = quarterNotesPerBar (sig->numerator, sig->denominator);
    if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
    {
        startPpq = *ppq;
        // Stays set when a later position lacks a ppq; the block then runs on from its own
        // projection. prepareEngine clears it.
        ppqValid = true;
    }
    return true;
}

void TarnelProcessor::releaseResources()
{
    // Buffers keep their memory; until the next prepareToPlay, processBlock puts out silence.
    const juce::ScopedLock sl (getCallbackLock());
    prepared.exchange (false);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarnelProcessor();
}
