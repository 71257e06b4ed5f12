#include "HostFixture.h"
#include "support/HostileXml.h"

#include <cmath>
#include <cstring>
#include <set>

// The plug-in state as a DAW stores it: the component chunk the bundle writes, and the host's own
// container around component and controller state.
namespace
{
constexpr const char* trailerName = "JUCEPrivateData";

// Puts the number together byte by byte, so the result does not depend on the machine's byte
// order. The casts come before the shifts, as p[3] << 24 on a promoted int could run into the sign
// bit.
uint32_t littleEndian32 (const uint8_t* p)
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

// The processor's block ("VC2!", text length, text, zero byte) followed by the wrapper's trailer
// (a zero 64-bit word, a private-data length of 0, the trailer name), built here from the layout.
juce::MemoryBlock encodeChunk (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.writeInt64 (0);
    out.writeInt64 (0);
    out.write (trailerName, std::strlen (trailerName));
    return out.getMemoryBlock();
}

juce::MemoryBlock encodeChunk (const juce::String& xmlText) { return encodeChunk (xmlText.toStdString()); }

// The XML of a chunk written by the plug-in, checked against the layout on the way.
std::unique_ptr<juce::XmlElement> decodeChunk (const juce::MemoryBlock& chunk)
{
    const auto* bytes = static_cast<const uint8_t*> (chunk.getData());
    // 9 is the magic, the length and the zero byte, 16 the two 64-bit words: anything under 9 + 16
    // + 15 = 40 bytes is turned away before its bytes are read.
    if (chunk.getSize() < 9 + 16 + std::strlen (trailerName) || std::memcmp (bytes, "VC2!", 4) != 0)
        return {};
    const auto length = littleEndian32 (bytes + 4);
    // The sizes must match exactly, and this is tested first, so bytes[8 + length] is inside the
    // chunk whatever length the header claims. A mismatch gives null, as does text that is not
    // XML, so callers test the pointer.
    if (8 + (size_t) length + 1 + 16 + std::strlen (trailerName) != chunk.getSize() || bytes[8 + length] != 0)
        return {};
    return juce::parseXML (juce::String::fromUTF8 ((const char*) bytes + 8, (int) length));
}

// One parameter as the tests expect it. skew is the exponent normalisedOf applies, and other
// differs from defaultValue so that a restored value cannot be mistaken for an untouched one.
struct ParameterSpec
{
    const char* id;
    double minimum, maximum, skew;
    double defaultValue; // own units: the index for choices, 0 or 1 for switches
    double other;        // a value on the step grid away from the default
};

// All 26 parameters: ranges and defaults as published.
const ParameterSpec parameterSpecs[] = {
    { "drive", 0, 48, 1, 12, 30.5 },          { "bias", -1, 1, 1, 0, -0.25 },
    { "shape", 0, 1, 1, 0, 0.7 },             { "tone", -1, 1, 1, 0, 0.4 },
    { "mix", 0, 1, 1, 1, 0.35 },              { "oversample", 0, 3, 1, 2, 3 },
    { "outGain", -18, 18, 1, 0, -4.5 },       { "bypass", 0, 1, 1, 0, 1 },
    { "radius", 0, 1, 1, 0.85, 0.125 },       { "cut", 0, 1, 1, 0, 1 },
    { "side", 0, 8, 1, 1, 7 },                { "character", -1, 1, 1, 0, -0.6 },
    { "cutter", 0, 1, 1, 0, 0.2 },            { "ghost", 0, 1, 1, 0, 0.5 },
    { "ghostTime", 0, 4, 1, 0, 3 },           { "ghostMode", 0, 1, 1, 0, 1 },
    { "air", 0, 1, 1, 0, 0.9 },               { "delta", 0, 1, 1, 0, 1 },
    { "scSource", 0, 1, 1, 0, 1 },            { "duck", 0, 1, 1, 0, 0.45 },
    { "duckAttack", 0.1, 200, 0.4, 5, 20 },   { "duckRelease", 1, 2000, 0.4, 150, 600 },
    { "grooveModel", 0, 1, 1, 1, 0 },         { "ghostMemory", 0, 1, 1, 0, 0.3 },
    { "inGain", -24, 12, 1, 0, -7.5 },        { "grooveDuration", 0, 8, 1, 5, 2 },
};

// Scales the value to 0 to 1 and raises it to the skew: drive 12 gives 12 / 48 = 0.25, duckAttack
// 5 gives (4.9 / 199.9) to the power 0.4, about 0.227. The lower limit of 0 keeps a negative base
// away from pow, which would return NaN for a fractional exponent.
double normalisedOf (const ParameterSpec& s, double value)
{
    return std::pow (std::max (0.0, (value - s.minimum) / (s.maximum - s.minimum)), s.skew);
}

using StateChunk = HostFixture;

// A good chunk written by another instance with every parameter away from its default: taken, it
// would move every value of the instance under test.
struct ChunkFromElsewhere : HostFixture
{
    juce::MemoryBlock good;

    void SetUp() override
    {
        HostFixture::SetUp();
        if (HasFatalFailure())
            return;

        tarnel_host::PluginHost other;
        juce::String error;
        ASSERT_TRUE (other.load (tarnel_host::PluginHost::defaultBundle(), 48000.0, 512, error)) << error;
        for (const auto& s : parameterSpecs)
            other.setNormalised (*other.findParameter (s.id), (float) normalisedOf (s, s.other));
        juce::AudioBuffer<float> one (2, 1);
        one.clear();
        other.processBlock (one);
        good = other.getComponentChunk();
    }
};
} // namespace

TEST_F (StateChunk, IsBinaryXmlOfTheParameterTreeFollowedByTheWrappersTrailer)
{
    const auto chunk = host.getComponentChunk();
    const auto* bytes = static_cast<const uint8_t*> (chunk.getData());
    ASSERT_GT (chunk.getSize(), 8u);

    EXPECT_EQ (littleEndian32 (bytes), 0x21324356u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    const auto length = littleEndian32 (bytes + 4);
    const auto trailerLength = std::strlen (trailerName);

    // Exactly: header, text, zero byte, trailer; nothing before it and nothing after it.
    ASSERT_EQ (chunk.getSize(), 8 + (size_t) length + 1 + 16 + trailerLength);
    EXPECT_EQ (bytes[8 + length], 0);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ (bytes[8 + length + 1 + i], 0) << i;
    EXPECT_EQ (std::memcmp (bytes + chunk.getSize() - trailerLength, trailerName, trailerLength), 0);

    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) length);
    EXPECT_EQ (text.length(), (int) juce::CharPointer_UTF8 ((const char*) bytes + 8).length()); // no zero inside
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");

    // One PARAM per parameter, matched by id, holding the value in the parameter's own units.
    std::set<std::string> seen;
    for (const auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        const auto id = child->getStringAttribute ("id").toStdString();
        EXPECT_TRUE (seen.insert (id).second) << id << " appears twice";
        const auto* spec = std::find_if (std::begin (parameterSpecs), std::end (parameterSpecs),
                                         [&] (const auto& s) { return id == s.id; });
        // Must stop the test here: the next line reads through spec, which points past the table
        // for an unknown id.
        ASSERT_NE (spec, std::end (parameterSpecs)) << id;
        // The fallback of -1000 lies outside the ranges in the table, so a missing value attribute
        // fails.
        EXPECT_NEAR (child->getDoubleAttribute ("value", -1000.0), spec->defaultValue, 1e-6) << id;
    }
    EXPECT_EQ (seen.size(), std::size (parameterSpecs));
}

namespace
{
enum class Transport
{
    componentChunk,
    hostState
};

void PrintTo (Transport t, std::ostream* os) { *os << (t == Transport::componentChunk ? "component chunk" : "host state"); }

class StateRoundTrip : public HostFixture, public ::testing::WithParamInterface<Transport> {};
} // namespace

TEST_P (StateRoundTrip, BringsEveryValueAndThePresetNameIntoAFreshInstance)
{
    for (const auto& s : parameterSpecs)
        host.setNormalised (param (s.id), (float) normalisedOf (s, s.other));
    flushParameters();

    // The host cannot name a preset; a chunk with the name in it, built from this one, can.
    auto xml = decodeChunk (host.getComponentChunk());
    ASSERT_NE (xml, nullptr);
    // The name holds an ampersand, quotes and angle brackets, which test that XML escaping brings
    // it back unchanged.
    const juce::String name ("Dust & \"Grooves\" <B-side>");
    xml->setAttribute ("mordalePresetName", name);
    // Loading it back into the same host leaves the values and the name together in one instance,
    // from which both transports then take their state.
    ASSERT_TRUE (host.setComponentChunk (encodeChunk (xml->toString (juce::XmlElement::TextFormat().singleLine()))));

    tarnel_host::PluginHost fresh;
    juce::String error;
    ASSERT_TRUE (fresh.load (tarnel_host::PluginHost::defaultBundle(), 48000.0, 512, error)) << error;
    if (GetParam() == Transport::componentChunk)
        ASSERT_TRUE (fresh.setComponentChunk (host.getComponentChunk()));
    else
        fresh.setState (host.getState());

    for (const auto& s : parameterSpecs)
    {
        SCOPED_TRACE (s.id);
        auto* restored = fresh.findParameter (s.id);
        ASSERT_NE (restored, nullptr);
        EXPECT_EQ (restored->getValue(), param (s.id).getValue());
        // The retired ghost mode is set back to "Post" by every restore, this one's own included.
        const auto expected = juce::String (s.id) == "ghostMode" ? 0.0 : normalisedOf (s, s.other);
        EXPECT_NEAR (restored->getValue(), expected, 1e-5);
    }
    const auto restoredXml = decodeChunk (fresh.getComponentChunk());
    ASSERT_NE (restoredXml, nullptr);
    EXPECT_EQ (restoredXml->getStringAttribute ("mordalePresetName"), name);
}

INSTANTIATE_TEST_SUITE_P (Transports, StateRoundTrip, ::testing::Values (Transport::componentChunk, Transport::hostState),
                          [] (const auto& info)
                          { return std::string (info.param == Transport::componentChunk ? "ComponentChunk" : "HostState"); });

namespace
{
struct BadChunk
{
    const char* name;
    juce::MemoryBlock (*make) (const juce::MemoryBlock& good);
};

void PrintTo (const BadChunk& c, std::ostream* os) { *os << c.name; }

class RejectedStateChunk : public ChunkFromElsewhere, public ::testing::WithParamInterface<BadChunk> {};
} // namespace

TEST_P (RejectedStateChunk, LeavesEveryValueAsItWas)
{
    host.setComponentChunk (GetParam().make (good));

    for (const auto& s : parameterSpecs)
        EXPECT_NEAR (param (s.id).getValue(), normalisedOf (s, s.defaultValue), 1e-6) << s.id;
    const auto xml = decodeChunk (host.getComponentChunk());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
}

INSTANTIATE_TEST_SUITE_P (
    Chunks, RejectedStateChunk,
    ::testing::Values (
        BadChunk { "WrongRoot",
                   [] (const juce::MemoryBlock& good)
                   {
                       // Packed again with a matching length, so the root tag is the only thing
                       // wrong.
                       auto xml = decodeChunk (good);
                       xml->setTagName ("STATE");
                       return encodeChunk (xml->toString (juce::XmlElement::TextFormat().singleLine()));
                   } },
        BadChunk { "WrongMagic",
                   [] (const juce::MemoryBlock& good)
                   {
                       auto bad = good;
                       bad[3] = '?';
                       return bad;
                   } },
        BadChunk { "TooShort",
                   [] (const juce::MemoryBlock& good)
                   {
                       auto bad = good;
                       bad.setSize (8);
                       return bad;
                   } },
        BadChunk { "TruncatedXml",
                   [] (const juce::MemoryBlock& good)
                   {
                       auto bad = good;
                       // The header still claims the full length while the text breaks off in the
                       // middle.
                       bad.setSize (good.getSize() / 2);
                       return bad;
                   } }),
    [] (const auto& info) { return std::string (info.param.name); });

namespace
{
class HostileStateChunk : public HostFixture, public ::testing::WithParamInterface<testsupport::HostileXml> {};
} // namespace

// A project whose chunk would hang, crash or stall JUCE's parser loads with the plug-in as it was.
TEST_P (HostileStateChunk, LeavesEveryValueAsItWas)
{
    host.setComponentChunk (encodeChunk (GetParam().bytes));

    for (const auto& s : parameterSpecs)
        EXPECT_NEAR (param (s.id).getValue(), normalisedOf (s, s.defaultValue), 1e-6) << s.id;
    const auto xml = decodeChunk (host.getComponentChunk());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("mordalePresetName", "INIT"), "INIT");
}

INSTANTIATE_TEST_SUITE_P (HostileXml, HostileStateChunk, ::testing::ValuesIn (testsupport::hostileXmlCases()),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
// The wrapper's trailer ends with a 64-bit private-data length and the 15-byte name.
juce::MemoryBlock withTrailerLength (juce::MemoryBlock chunk, uint64_t length)
{
    auto* p = static_cast<uint8_t*> (chunk.getData()) + chunk.getSize() - std::strlen (trailerName) - 8;
    for (int i = 0; i < 8; ++i)
        p[i] = (uint8_t) (length >> (8 * i));
    return chunk;
}

struct TrailerCase
{
    const char* name;
    uint64_t (*length) (size_t chunkSize);
    bool restores; // else ignored
};

void PrintTo (const TrailerCase& c, std::ostream* os) { *os << c.name; }

// The processor's block fills all but the trailer's 8 + 8 + 15 bytes.
constexpr size_t trailerBytes = 31;

const TrailerCase trailerCases[] = {
    // A length that cannot fit is no trailer: the processor reads its block by its own header.
    { "AllBitsSet", [] (size_t) { return ~(uint64_t) 0; }, true },
    { "HighBitOnly", [] (size_t) { return (uint64_t) 1 << 63; }, true },
    { "ReachesBeforeTheChunk", [] (size_t size) { return (uint64_t) size; }, true },
    { "LeavesNoRoomForTheZeroWord", [] (size_t size) { return (uint64_t) size - 23; }, true },
    { "WrapsToMoreThanTheChunk", [] (size_t) { return ((uint64_t) 1 << 32) - 100; }, true },
    // Lengths that fit are taken: the processor gets what is left in front of them.
    { "ExactlyTheWholeChunk", [] (size_t size) { return (uint64_t) size - trailerBytes; }, false },
    { "TakesTheTerminatorOnly", [] (size_t) { return (uint64_t) 1; }, true },
    { "TakesTheEndOfTheText", [] (size_t) { return (uint64_t) 10; }, false },
};

class BogusTrailer : public ChunkFromElsewhere, public ::testing::WithParamInterface<TrailerCase> {};
} // namespace

TEST_P (BogusTrailer, IsReadWithinTheChunkOrIgnored)
{
    host.setComponentChunk (withTrailerLength (good, GetParam().length (good.getSize())));

    for (const auto& s : parameterSpecs)
    {
        const bool retired = juce::String (s.id) == "ghostMode";
        const auto expected = GetParam().restores && ! retired ? s.other : s.defaultValue;
        EXPECT_NEAR (param (s.id).getValue(), normalisedOf (s, expected), 1e-5) << s.id;
    }
    // Still a working instance with a readable state.
    EXPECT_NE (decodeChunk (host.getComponentChunk()), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Lengths, BogusTrailer, ::testing::ValuesIn (trailerCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// A short chunk whose header and trailer both lie: a wrapper that trusted the trailer would hand
// the processor more bytes than the chunk holds, and the processor's header would have it read
// them. Taken as it is, the text runs into the trailer's zero bytes and is refused.
TEST_F (StateChunk, ShortChunkWithLyingLengthsIsIgnored)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt (0x7fffffff);
    out.write ("<PARAMS />", 10);
    out.writeInt64 (0);
    out.writeInt64 ((juce::int64) (((uint64_t) 1 << 32) - 100));
    out.write (trailerName, std::strlen (trailerName));
    ASSERT_EQ (out.getDataSize(), 49u);

    host.setNormalised (param ("drive"), 0.25f);
    flushParameters();
    host.setComponentChunk (out.getMemoryBlock());
    EXPECT_EQ (param ("drive").getValue(), 0.25f);
    EXPECT_NE (decodeChunk (host.getComponentChunk()), nullptr);
}

TEST_F (StateChunk, OlderStateLoadsUpgraded)
{
    // Move everything the upgrade touches away from what it will give.
    for (const auto& [id, value] : { std::pair { "grooveModel", 1.0f }, { "radius", 0.5f }, { "side", 0.25f },
                                     { "ghostMemory", 0.5f }, { "grooveDuration", 0.5f }, { "inGain", 0.25f },
                                     { "ghostMode", 1.0f } })
        host.setNormalised (param (id), value);
    flushParameters();

    // Holds just two parameters. What the upgrade gives the absent ones is not always the usual
    // default: radius becomes 0, not 0.85, and side becomes "3 min", index 6 of 0 to 8, not index
    // 1.
    const juce::String old ("<PARAMS><PARAM id=\"drive\" value=\"30\"/><PARAM id=\"ghostMode\" value=\"1\"/></PARAMS>");
    ASSERT_TRUE (host.setComponentChunk (encodeChunk (old)));

    EXPECT_NEAR (param ("drive").getValue(), 30.0 / 48.0, 1e-6);
    EXPECT_EQ (param ("grooveModel").getText (param ("grooveModel").getValue(), 64), "Original");
    EXPECT_EQ (param ("radius").getValue(), 0.0f);
    EXPECT_EQ (param ("side").getText (param ("side").getValue(), 64), "3 min");
    EXPECT_EQ (param ("ghostMemory").getValue(), 0.0f);
    EXPECT_EQ (param ("grooveDuration").getText (param ("grooveDuration").getValue(), 64), "Saved timing");
    // Started at 0.25, which is -24 + 36 x 0.25 = -15 dB, so 0.0 dB comes from the load.
    EXPECT_EQ (param ("inGain").getText (param ("inGain").getValue(), 64), "0.0 dB");
    // The old state stores 1 here and still ends up on "Post", the value 0 that StateRoundTrip
    // expects.
    EXPECT_EQ (param ("ghostMode").getText (param ("ghostMode").getValue(), 64), "Post");
}
