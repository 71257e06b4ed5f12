/*
 * Loads a VST3 plug-in through JUCE and drives it the way a DAW would. load() creates the
 * instance, and apart from defaultBundle() the other methods dereference it, so load() must
 * succeed first; prepare() then has to come before audio. process() cuts a long buffer into blocks
 * and hands them to processBlock(), which advances the shared transport that the play head reports
 * back to the plug-in. Parameter changes go through setNormalised() as complete gestures. The
 * component chunk methods unpack and rebuild the .vstpreset container that JUCE exposes through
 * its extensions visitor.
 */
#include "PluginHost.h"

namespace tarnel_host
{
namespace
{
// A .vstpreset: "VST3", version, 32-character class id, offset of the chunk list; the list
// ("List", count, then id / offset / size per chunk) names the component state "Comp".
juce::int64 readLE64 (const uint8_t* p)
{
    juce::int64 v = 0;
    // Starts at the highest byte so that p[0] ends up lowest: bytes 2C 01 followed by six zeros
    // give 1, then (1 << 8) | 0x2C = 300. The caller must guarantee eight readable bytes.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

struct PresetChunk
{
    // An offset of -1 marks a chunk that was not found, which keeps it distinct from a chunk that
    // exists but has size 0.
    juce::int64 offset = -1, size = 0;
};

// Returns a position inside the preset, not a copy, so the result is meaningful only together with
// the same block. The id must supply four characters, since four bytes are compared.
PresetChunk findChunk (const juce::MemoryBlock& preset, const char* id)
{
    const auto* data = static_cast<const uint8_t*> (preset.getData());
    const auto size = (juce::int64) preset.getSize();
    // The fixed header takes 4 + 4 + 32 + 8 = 48 bytes, so this check also covers the read of the
    // list offset at byte 40.
    if (size < 48 || std::memcmp (data, "VST3", 4) != 0)
        return {};
    const auto listOffset = readLE64 (data + 40);
    if (listOffset < 0 || listOffset + 8 > size || std::memcmp (data + listOffset, "List", 4) != 0)
        return {};
    const auto count = (juce::int64) juce::ByteOrder::littleEndianInt (data + listOffset + 4);
    for (juce::int64 i = 0; i < count; ++i)
    {
        // An entry is 4 bytes of id, 8 of offset and 8 of size, after the list's 8 bytes of tag
        // and count. With the list at 148, the first entry is at 156 and the second at 176.
        const auto entry = listOffset + 8 + i * 20;
        // The count comes from the data, so the loop also ends where the next entry would no
        // longer fit.
        if (entry + 20 > size)
            break;
        if (std::memcmp (data + entry, id, 4) == 0)
        {
            PresetChunk c { readLE64 (data + entry + 4), readLE64 (data + entry + 12) };
            if (c.offset >= 0 && c.offset + c.size <= size)
                return c;
        }
    }
    return {};
}

void writeLE64 (juce::MemoryOutputStream& out, juce::int64 v)
{
    out.writeInt64 (v); // MemoryOutputStream writes little-endian
}

// Turns JUCE's visitor callback into a lambda call. JUCE calls this overload for VST3 instances
// only, so for another format fn never runs and the caller keeps its initial result. fn must be
// set before the visitor is used.
struct Vst3Visitor : juce::ExtensionsVisitor
{
    std::function<void (const VST3Client&)> fn;
    void visitVST3Client (const VST3Client& c) override { fn (c); }
};
} // namespace

PluginHost::PluginHost()
{
    // The play head reads transport and rate through this pointer, so it has to be set before a
    // plug-in can ask for a position.
    playHead.owner = this;
    formats.addFormat (new juce::VST3PluginFormat());
}

// Builds the position from the transport as it stands at the moment of the call. Playing state,
// tempo and signature are filled in regardless; the time fields stay unset when sendPosition is
// false, which the plug-in can tell apart from a position of zero.
juce::Optional<juce::AudioPlayHead::PositionInfo> PluginHost::HostPlayHead::getPosition() const
{
    const auto& t = owner->transport;
    PositionInfo info;
    info.setIsPlaying (t.playing);
    info.setBpm (t.bpm);
    info.setTimeSignature (TimeSignature { t.numerator, t.denominator });
    if (t.sendPosition)
    {
        // At 48000 Hz, sample 24000 is 0.5 s, and at 120 bpm that is 0.5 * 120 / 60 = 1 quarter
        // note. The whole timeline is computed with the current tempo, so changing bpm midway
        // moves the musical position at once.
        const auto seconds = (double) t.samplePosition / owner->currentRate;
        info.setTimeInSamples (t.samplePosition);
        info.setTimeInSeconds (seconds);
        info.setPpqPosition (seconds * t.bpm / 60.0);
    }
    return info;
}

PluginHost::~PluginHost()
{
    // Resources are released only if prepare() is still in effect, and the instance goes while the
    // play head it points to is still alive.
    if (instance != nullptr && isPrepared)
        instance->releaseResources();
    instance.reset();
}

juce::File PluginHost::defaultBundle()
{
    const auto env = juce::SystemStats::getEnvironmentVariable ("TARNEL_VST3", {});
    // The variable has to hold an absolute path, because juce::File does not resolve relative
    // ones.
    if (env.isNotEmpty())
        return juce::File (env);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Tarnel.vst3");
}

// Scans the bundle for its plug-in types and instantiates the first. On failure the reason is left
// in error, from the checks here or from JUCE. The instance is not yet prepared for audio.
bool PluginHost::load (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error)
{
    if (! bundle.exists())
    {
        error = "no plug-in bundle at " + bundle.getFullPathName();
        return false;
    }
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat vst3;
    vst3.findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        error = "the bundle at " + bundle.getFullPathName() + " offers no VST3 plug-in";
        return false;
    }
    desc = *found[0];
    currentRate = sampleRate;
    currentBlock = blockSize;
    instance = formats.createPluginInstance (desc, sampleRate, blockSize, error);
    if (instance != nullptr)
        instance->setPlayHead (&playHead);
    return instance != nullptr;
}

// Takes a snapshot: later changes in the plug-in do not show up in the returned list. The index is
// the position in JUCE's parameter list, which describe() uses to get back to the live parameter.
std::vector<ParameterInfo> PluginHost::parameters() const
{
    std::vector<ParameterInfo> result;
    const auto& params = instance->getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = params[i];
        ParameterInfo info;
        info.index = i;
        // A parameter of another class has no host id to read and keeps hostId 0.
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            info.hostId = (uint32_t) hosted->getParameterID().getLargeIntValue();
        info.name = p->getName (128);
        info.defaultNormalised = p->getDefaultValue();
        info.normalised = p->getValue();
        info.text = p->getCurrentValueAsText();
        info.automatable = p->isAutomatable();
        info.numSteps = p->getNumSteps();
        result.push_back (info);
    }
    return result;
}

std::vector<BusInfo> PluginHost::buses() const
{
    std::vector<BusInfo> result;
    for (const bool isInput : { true, false })
        for (int i = 0; i < instance->getBusCount (isInput); ++i)
        {
            auto* bus = instance->getBus (isInput, i);
            // The last enabled layout lets a disabled side-chain report the channels it had or
            // would have when enabled, instead of 0.
            result.push_back ({ bus->getName(), isInput, bus->getLastEnabledLayout().size(), bus->isEnabled() });
        }
    return result;
}

juce::String PluginHost::describe() const
{
    juce::String s;
    s << "name:     " << desc.name << "\n"
      << "vendor:   " << desc.manufacturerName << "\n"
      << "category: " << desc.category << "\n"
      << "version:  " << desc.version << "\n"
      << "format:   " << desc.pluginFormatName << "\n"
      << "latency:  " << instance->getLatencySamples() << " samples\n"
      << "tail:     " << juce::String (instance->getTailLengthSeconds(), 3) << " s\n";
    s << "buses:\n";
    for (const auto& b : buses())
        s << "  " << (b.isInput ? "in  " : "out ") << b.name << ": " << b.channels << " ch, "
          << (b.enabled ? "enabled" : "disabled") << "\n";
    s << "parameters:\n";
    for (const auto& p : parameters())
    {
        // The live parameter is needed to turn the normalised default into text; the snapshot
        // holds text only for the current value.
        auto* param = instance->getParameters()[p.index];
        s << "  " << juce::String (p.index).paddedLeft (' ', 2) << "  id " << juce::String (p.hostId).paddedLeft (' ', 10)
          << "  " << p.name.paddedRight (' ', 22) << " default " << param->getText (p.defaultNormalised, 64).quoted()
          << "  now " << p.text.quoted() << (p.automatable ? "" : "  (not automatable)") << "\n";
    }
    return s;
}

// Tries names first, ignoring case, then ids, so a name wins when a key matches both. Returns null
// when nothing matches.
juce::AudioProcessorParameter* PluginHost::findParameter (const juce::String& key) const
{
    const auto& params = instance->getParameters();
    for (auto* p : params)
        if (p->getName (128).equalsIgnoreCase (key))
            return p;

    // The plug-in's own string ids reach the host only as their 31-bit hash.
    uint32_t h = 0;
    // Same polynomial as Java's string hash, with unsigned wrap-around: "ab" gives 31 * 97 + 98 =
    // 3105. The mask clears the top bit, and the result is compared as decimal text because that
    // is how the host id is given.
    for (auto c = key.getCharPointer(); ! c.isEmpty();)
        h = 31u * h + (uint32_t) c.getAndAdvance();
    const auto hashed = juce::String (h & 0x7fffffffu);
    for (auto* p : params)
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (hosted->getParameterID() == key || hosted->getParameterID() == hashed)
                return p;
    return nullptr;
}

// The gesture calls bracket the change as a DAW's knob movement would. The value is expected in 0
// to 1; applySetting() clamps its own normalised input before calling.
void PluginHost::setNormalised (juce::AudioProcessorParameter& p, float normalised)
{
    p.beginChangeGesture();
    p.setValueNotifyingHost (normalised);
    p.endChangeGesture();
}

bool PluginHost::applySetting (const juce::String& assignment, juce::String& error)
{
    const auto key = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    auto value = assignment.fromFirstOccurrenceOf ("=", false, false).trim();
    auto* p = findParameter (key);
    if (p == nullptr || ! assignment.contains ("="))
    {
        error = "no parameter " + key.quoted() + " (expected name=value)";
        return false;
    }
    // The rest must look like a number, so "0.25n" sets 0.25 and "1.5n" is clamped to 1, while
    // "On" goes to the parameter's text parser.
    if (value.endsWithIgnoreCase ("n") && value.dropLastCharacters (1).containsOnly ("0123456789.-+eE"))
        setNormalised (*p, juce::jlimit (0.0f, 1.0f, value.dropLastCharacters (1).getFloatValue()));
    else
        setNormalised (*p, p->getValueForText (value));
    return true;
}

// Changes a copy of the current layout and offers it to the plug-in as a whole. Zero channels
// means a disabled bus. A plug-in without a second input is accepted only with sidechainChannels
// 0.
bool PluginHost::setLayout (int mainChannels, int sidechainChannels)
{
    auto set = [] (int n) { return n == 0 ? juce::AudioChannelSet::disabled() : juce::AudioChannelSet::canonicalChannelSet (n); };
    auto layout = instance->getBusesLayout();
    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return false;
    layout.inputBuses.getReference (0) = set (mainChannels);
    layout.outputBuses.getReference (0) = set (mainChannels);
    if (layout.inputBuses.size() > 1)
        layout.inputBuses.getReference (1) = set (sidechainChannels);
    else if (sidechainChannels > 0)
        return false;
    // Bus layouts may only change while the plug-in is inactive. It stays released afterwards,
    // whether or not it accepts, so prepare() must be called again before audio.
    if (isPrepared)
        release();
    return instance->setBusesLayout (layout);
}

bool PluginHost::prepare (double sampleRate, int blockSize)
{
    if (isPrepared)
        release();
    currentRate = sampleRate;
    currentBlock = blockSize;
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    // JUCE's VST3 hosting reads the plug-in's latency just before activating it, so it sees the
    // latency of the previous activation; the plug-in announces the new one with an asynchronous
    // restart request, which a DAW answers by reading it again. Activating once more reads it
    // now, so that getLatencySamples() is the latency the audio actually has.
    instance->releaseResources();
    instance->prepareToPlay (sampleRate, blockSize);
    isPrepared = true;
    return true;
}

void PluginHost::release()
{
    instance->releaseResources();
    isPrepared = false;
}

void PluginHost::processBlock (juce::AudioBuffer<float>& buffer)
{
    // The plug-in may have written MIDI output into this buffer, which would otherwise come back
    // as input in the next block.
    midi.clear();
    instance->processBlock (buffer, midi);
    // Advancing after the call lets the plug-in see the position of the block's first sample. With
    // the transport stopped the position stands still.
    if (transport.playing)
        transport.samplePosition += buffer.getNumSamples();
}

void PluginHost::process (juce::AudioBuffer<float>& buffer, int blockSize)
{
    const int channels = std::max (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    // One scratch block serves the whole run. The plug-in works in place, so it needs room for the
    // larger of its input and output channel counts.
    juce::AudioBuffer<float> block (std::max (channels, buffer.getNumChannels()), std::max (1, blockSize));
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        // The last block may be shorter: 1000 samples at blockSize 512 run as 512 and 488.
        const int n = std::min (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, n);
        // Channels the buffer does not supply, such as an enabled side-chain, must be silent
        // rather than hold the previous block's output.
        view.clear();
        for (int ch = 0; ch < std::min (channels, buffer.getNumChannels()); ++ch)
            view.copyFrom (ch, 0, buffer, ch, start, n);
        processBlock (view);
        // Only the main output is copied back, so channels beyond it keep their input.
        const int outs = std::min (instance->getMainBusNumOutputChannels(), buffer.getNumChannels());
        for (int ch = 0; ch < outs; ++ch)
            buffer.copyFrom (ch, start, view, ch, 0, n);
    }
}

juce::MemoryBlock PluginHost::getState() const
{
    juce::MemoryBlock block;
    instance->getStateInformation (block);
    return block;
}

void PluginHost::setState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int) state.getSize());
}

juce::MemoryBlock PluginHost::getComponentChunk() const
{
    juce::MemoryBlock result;
    Vst3Visitor visitor;
    visitor.fn = [&] (const juce::ExtensionsVisitor::VST3Client& client)
    {
        const auto preset = client.getPreset();
        const auto chunk = findChunk (preset, "Comp");
        // Without a component chunk the result stays empty, the same as for a chunk of size 0.
        if (chunk.offset >= 0)
            result.append (static_cast<const char*> (preset.getData()) + chunk.offset, (size_t) chunk.size);
    };
    instance->getExtensions (visitor);
    return result;
}

bool PluginHost::setComponentChunk (const juce::MemoryBlock& chunk)
{
    bool ok = false;
    Vst3Visitor visitor;
    visitor.fn = [&] (const juce::ExtensionsVisitor::VST3Client& client)
    {
        // Keep the plug-in's own header (its class id) and replace only the component chunk.
        const auto current = client.getPreset();
        if (current.getSize() < 48)
            return;
        juce::MemoryOutputStream out;
        // These 40 bytes are the tag, version and class id. The list offset that follows is
        // written anew because it depends on the chunk's size.
        out.write (current.getData(), 40);
        const juce::int64 dataStart = 48;
        // A chunk of 100 bytes occupies 48 to 147, the list starts at 148 and its single entry at
        // 156, for 176 bytes in all. With no other entry, the preset carries no separate
        // controller state.
        const auto listOffset = dataStart + (juce::int64) chunk.getSize();
        writeLE64 (out, listOffset);
        out.write (chunk.getData(), chunk.getSize());
        out.write ("List", 4);
        out.writeInt (1);
        out.write ("Comp", 4);
        writeLE64 (out, dataStart);
        writeLE64 (out, (juce::int64) chunk.getSize());
        ok = client.setPreset (out.getMemoryBlock());
    };
    instance->getExtensions (visitor);
    return ok;
}
} // namespace tarnel_host
