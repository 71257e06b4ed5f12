/*
 * Checks what a host learns and gets from the built bundle: its description, buses, accepted
 * layouts, parameter list, bypass, audio, editor view and program list. All but the last test go
 * through the fixture, which loads a fresh instance per test, so no test depends on a layout,
 * parameter or prepare call left by another. Tests that render prepare the plug-in first, then
 * pass a buffer through it and read the result back from that same buffer. The program list test
 * loads the module by itself, because it talks to the controller's interface directly.
 */
#include "HostFixture.h"
#include "RawVst3Plugin.h"

using HostLoad = HostFixture;

TEST_F (HostLoad, DescribesItselfAsTheProduct)
{
    const auto& d = host.description();
    EXPECT_EQ (d.name, "Tarnel");
    EXPECT_EQ (d.manufacturerName, "Mordale Audio");
    EXPECT_EQ (d.category, "Fx|Distortion");
    EXPECT_EQ (d.version, "1.1.0");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_FALSE (host.plugin().acceptsMidi());
    EXPECT_FALSE (host.plugin().producesMidi());
    EXPECT_FALSE (host.plugin().supportsDoublePrecisionProcessing());
}

// The checks below go by position: both inputs come first, then the output. The count is asserted
// so that a shorter list ends the test before it is indexed. The sidechain has to start disabled;
// its channel count is left open here.
TEST_F (HostLoad, DeclaresInputSidechainAndOutputBuses)
{
    const auto buses = host.buses();
    ASSERT_EQ (buses.size(), 3u);
    EXPECT_EQ (buses[0].name, "Input");
    EXPECT_TRUE (buses[0].enabled);
    EXPECT_EQ (buses[0].channels, 2);
    EXPECT_EQ (buses[1].name, "Sidechain");
    EXPECT_FALSE (buses[1].enabled);
    EXPECT_EQ (buses[2].name, "Output");
    EXPECT_FALSE (buses[2].isInput);
    EXPECT_TRUE (buses[2].enabled);
    EXPECT_EQ (buses[2].channels, 2);
}

namespace
{
// One requested combination of channel counts and whether the plug-in must take it. A count of 0
// stands for a disabled bus.
struct LayoutCase
{
    int mainIn, mainOut, sidechain;
    bool accepted;
};

class BusLayouts : public HostFixture, public ::testing::WithParamInterface<LayoutCase> {};
} // namespace

TEST_P (BusLayouts, AreAcceptedOnlyWhenMainBusesMatch)
{
    const auto c = GetParam();
    // Covers the counts other than 1 and 2. Those two are named mono and stereo below because JUCE
    // treats a discrete set of two channels as different from stereo, so a discrete pair would
    // test another layout.
    auto set = [] (int n) { return n == 0 ? juce::AudioChannelSet::disabled() : juce::AudioChannelSet::discreteChannels (n); };
    // Starting from the current layout gives both arrays their entries, so only the sets at input
    // 0 (main), input 1 (sidechain) and output 0 are replaced.
    auto layout = host.plugin().getBusesLayout();
    layout.inputBuses.getReference (0) = c.mainIn == 1 ? juce::AudioChannelSet::mono()
                                       : c.mainIn == 2 ? juce::AudioChannelSet::stereo() : set (c.mainIn);
    layout.outputBuses.getReference (0) = c.mainOut == 1 ? juce::AudioChannelSet::mono()
                                        : c.mainOut == 2 ? juce::AudioChannelSet::stereo() : set (c.mainOut);
    layout.inputBuses.getReference (1) = c.sidechain == 1 ? juce::AudioChannelSet::mono()
                                       : c.sidechain == 2 ? juce::AudioChannelSet::stereo() : set (c.sidechain);
    EXPECT_EQ (host.plugin().checkBusesLayoutSupported (layout), c.accepted);
    // Refused layouts stop at the query. For accepted ones the answer must also hold in practice,
    // so the layout is applied and the main channel counts are read back.
    if (c.accepted)
    {
        ASSERT_TRUE (host.plugin().setBusesLayout (layout));
        EXPECT_EQ (host.plugin().getMainBusNumInputChannels(), c.mainIn);
        EXPECT_EQ (host.plugin().getMainBusNumOutputChannels(), c.mainOut);
    }
}

// Equal main buses are needed but not enough: 3 in and 3 out is refused. The sidechain need not
// match the main width, as mono with a stereo sidechain shows, but three sidechain channels are
// refused.
INSTANTIATE_TEST_SUITE_P (Table, BusLayouts,
                          ::testing::Values (LayoutCase { 1, 2, 0, false }, LayoutCase { 2, 1, 0, false },
                                             LayoutCase { 1, 1, 0, true }, LayoutCase { 2, 2, 0, true },
                                             LayoutCase { 2, 2, 1, true }, LayoutCase { 2, 2, 2, true },
                                             LayoutCase { 1, 1, 2, true }, LayoutCase { 2, 2, 3, false },
                                             LayoutCase { 3, 3, 0, false }));

namespace
{
// What the host must see for one parameter. The default text is only the beginning of the shown
// text, so "12" accepts "12.00 dB".
struct ParamExpect
{
    const char* id;
    const char* name;
    const char* defaultText;
    bool automatable;
};

// Row order is part of the check, since row i is compared with the host's parameter i. Inserting
// or moving a parameter means changing the same place here.
const ParamExpect parameterTable[] = {
    { "drive", "Drive", "12", true },        { "bias", "Bias", "0", true },
    { "shape", "Shape", "0", true },         { "tone", "Tone", "0", true },
    { "mix", "Mix", "100.0 %", true },       { "oversample", "Oversampling", "4x", false },
    { "outGain", "Output", "0", true },      { "bypass", "Bypass", "Off", true },
    { "radius", "Radius", "85.0 %", true },   { "cut", "Engage", "Off", true },
    { "side", "Duration", "2 bars", true },  { "character", "Character", "0", true },
    { "cutter", "Damping", "0", true },      { "ghost", "Ghost", "OFF", true },
    { "ghostTime", "Ghost Rotation", "33 1/3 rpm", true }, { "ghostMode", "Ghost Mode (retired)", "Post", false },
    { "air", "Air", "0", true },             { "delta", "Delta audition", "Off", true },
    { "scSource", "Sidechain source", "Internal", true }, { "duck", "Sidechain depth", "0", true },
    { "duckAttack", "Sidechain attack", "5", true }, { "duckRelease", "Sidechain release", "150", true },
    { "grooveModel", "Groove model", "Cycle", true }, { "ghostMemory", "Memory", "0", true },
    { "inGain", "Input Gain", "0", true },   { "grooveDuration", "Groove Duration", "1 bar", true },
};
} // namespace

TEST_F (HostLoad, ShowsTwentySixParametersInOrderUnderHashedIds)
{
    const auto params = host.parameters();
    ASSERT_EQ (params.size(), std::size (parameterTable));
    for (size_t i = 0; i < params.size(); ++i)
    {
        const auto& e = parameterTable[i];
        SCOPED_TRACE (e.id);
        EXPECT_EQ (params[i].name, e.name);
        // The id depends on the key alone, not on the name or position. For "cut": 99, then 99 *
        // 31 + 117 = 3186, then 3186 * 31 + 116 = 98882, which the 31-bit mask leaves as it is.
        // Renaming a key would therefore change its id.
        EXPECT_EQ (params[i].hostId, expectedHostId (e.id));
        EXPECT_EQ (params[i].automatable, e.automatable);
        // Default and current value agree on a fresh instance; the text is the plug-in's own.
        EXPECT_FLOAT_EQ (params[i].normalised, params[i].defaultNormalised);
        auto* p = host.plugin().getParameters()[(int) i];
        EXPECT_TRUE (p->getText (params[i].defaultNormalised, 64).startsWith (e.defaultText))
            << p->getText (params[i].defaultNormalised, 64);
    }
}

TEST_F (HostLoad, HostBypassIsThePluginsBypassParameter)
{
    auto* bypass = host.plugin().getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (64), "Bypass");
    // Compares addresses: both lookups must lead to the same parameter object, not merely to two
    // with the same name.
    EXPECT_EQ (bypass, &param ("bypass"));
}

TEST_F (HostLoad, FollowsPrepareReleaseAndPrepareAgain)
{
    for (const double rate : { 44100.0, 96000.0, 48000.0 })
    {
        host.prepare (rate, 256);
        // 1024 samples are four blocks of the prepared 256.
        auto buffer = tarnel_host::makeSignal ("noise", 2, 1024, rate);
        host.process (buffer, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        host.release();
    }
}

TEST_F (HostLoad, EmptyBlocksBetweenAudioBlocksAreHarmless)
{
    host.prepare (48000.0, 512);
    // Two channels with no samples, so the plug-in is called four times with nothing to render
    // before real audio arrives.
    juce::AudioBuffer<float> empty (2, 0);
    for (int i = 0; i < 4; ++i)
        host.processBlock (empty);
    auto buffer = tarnel_host::makeSignal ("sine", 2, 600, 48000.0);
    host.process (buffer, 100);
    EXPECT_GT (buffer.getMagnitude (0, 0, buffer.getNumSamples()), 0.0f);
}

TEST_F (HostLoad, CreatesAndDeletesItsEditorView)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display (test.sh runs the suite under Xvfb)";

    // The host asks the controller for its view, as a DAW does before embedding it.
    ASSERT_TRUE (host.plugin().hasEditor());
    // The caller owns the editor. As a local it is also destroyed before the fixture's host if an
    // assertion leaves the test early.
    std::unique_ptr<juce::AudioProcessorEditor> editor (host.plugin().createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_GT (editor->getWidth(), 0);
    EXPECT_GT (editor->getHeight(), 0);
    editor.reset();

    // The plug-in keeps working once its view is gone.
    host.prepare (48000.0, 256);
    auto io = tarnel_host::makeSignal ("sine", 2, 512, 48000.0);
    host.process (io, 256);
    EXPECT_GT (io.getMagnitude (0, 0, 512), 0.0f);
}

// A host lists the one program from the controller's unit information and shows its name; the
// VST3 validator's program scan fails a program without one.
TEST (HostProgramList, NamesItsOneProgram)
{
    tarnel_host::RawVst3Plugin plugin;
    juce::String error;
    ASSERT_TRUE (plugin.load (tarnel_host::PluginHost::defaultBundle(), error)) << error;
    void* obj = nullptr;
    tarnel_host::Vst3Id unitInfoId;
    // The interface id is raw bytes, so it is copied at the length of the destination.
    std::memcpy (unitInfoId.data(), Steinberg::Vst::IUnitInfo_iid, unitInfoId.size());
    ASSERT_EQ (plugin.queryController (unitInfoId, &obj), Steinberg::kResultOk);
    auto* units = static_cast<Steinberg::Vst::IUnitInfo*> (obj);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultTrue);
    EXPECT_EQ (list.programCount, 1);
    Steinberg::Vst::String128 name {};
    // The list is fetched by index, but its programs are asked for by the id it reported, which
    // need not equal that index.
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultTrue);
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))),
               "Default");
    // Gives back the reference that the successful query handed out, while the plug-in is still
    // loaded.
    units->release();
}
