// The NKS extension as a host reaches it: through the edit controller of the built bundle,
// loaded with the VST3 interfaces alone.
#include "NksHostInterfaces.h"
#include "PluginHost.h"
#include "RawVst3Plugin.h"
#include "Vst3MemoryStream.h"
#include "support/NksPropertyBytes.h"
#include "support/StrictMsgpack.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
namespace nh = tarnel_host::nks_host;
using tarnel_host::Vst3MemoryStream;

// Fixture that loads the built bundle and holds both extension interfaces of its edit controller.
// Each successful query in SetUp takes a reference which the fixture owns and TearDown gives back,
// so a test that queries again must release that extra reference itself.
struct NksHost : ::testing::Test
{
    tarnel_host::RawVst3Plugin plugin;
    // Null until SetUp fills them. A failed assertion ends SetUp early and TearDown still runs, so
    // it relies on null to tell which pointers were obtained.
    nh::INKS1Plugin* properties = nullptr;
    nh::INKSMetadataPlugin* metadata = nullptr;

    void SetUp() override
    {
        juce::String error;
        ASSERT_TRUE (plugin.load (tarnel_host::PluginHost::defaultBundle(), error)) << error;
        void* obj = nullptr;
        ASSERT_EQ (plugin.queryController (nh::nks1PluginId, &obj), Steinberg::kResultOk);
        properties = static_cast<nh::INKS1Plugin*> (obj);
        ASSERT_EQ (plugin.queryController (nh::nksMetadataPluginId, &obj), Steinberg::kResultOk);
        metadata = static_cast<nh::INKSMetadataPlugin*> (obj);
        ASSERT_NE (properties, nullptr);
        ASSERT_NE (metadata, nullptr);
    }

    // Runs before the plugin member is destroyed, so the references go back first.
    void TearDown() override
    {
        if (properties != nullptr)
            properties->release();
        if (metadata != nullptr)
            metadata->release();
    }

    // Returns the bytes of one metadata request. The result is checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value; after a failure the caller gets whatever
    // was written.
    std::vector<std::uint8_t> fetchDocument()
    {
        Vst3MemoryStream stream;
        EXPECT_EQ (metadata->writeMetadata (&stream), Steinberg::kResultOk);
        return stream.bytes();
    }
};

// The host titles of the parameters the document describes.
const std::map<std::string, std::string> describedTitles {
    { "drive", "Drive" },          { "bias", "Bias" },
    { "shape", "Shape" },          { "tone", "Tone" },
    { "mix", "Mix" },              { "outGain", "Output" },
    { "radius", "Radius" },        { "cut", "Engage" },
    { "character", "Character" },  { "cutter", "Damping" },
    { "ghost", "Ghost" },          { "ghostTime", "Ghost Rotation" },
    { "air", "Air" },              { "delta", "Delta audition" },
    { "scSource", "Sidechain source" }, { "duck", "Sidechain depth" },
    { "duckAttack", "Sidechain attack" }, { "duckRelease", "Sidechain release" },
    { "ghostMemory", "Memory" },   { "inGain", "Input Gain" },
    { "grooveDuration", "Groove Duration" },
};
} // namespace

TEST_F (NksHost, ControllerAnswersBothInterfacesWithOneObject)
{
    void* unknownFromMetadata = nullptr;
    ASSERT_EQ (metadata->queryInterface (nh::funknownId.data(), &unknownFromMetadata), Steinberg::kResultOk);
    // By the COM identity rule a query for FUnknown gives the same pointer whichever interface is
    // asked; hosts may compare these pointers to tell objects apart.
    EXPECT_EQ (unknownFromMetadata, static_cast<Steinberg::FUnknown*> (properties));
    static_cast<Steinberg::FUnknown*> (unknownFromMetadata)->release();

    void* propertiesFromMetadata = nullptr;
    ASSERT_EQ (metadata->queryInterface (nh::nks1PluginId.data(), &propertiesFromMetadata), Steinberg::kResultOk);
    EXPECT_EQ (propertiesFromMetadata, properties);
    // propertiesFromMetadata is the same pointer as properties, so this gives back the reference
    // of the query above and leaves the fixture's own for TearDown.
    properties->release();

    // The controller itself still answers what it did before.
    void* controller = nullptr;
    ASSERT_EQ (plugin.queryController (nh::funknownId, &controller), Steinberg::kResultOk);
    EXPECT_NE (controller, nullptr);
    EXPECT_NE (controller, static_cast<void*> (properties));
    static_cast<Steinberg::FUnknown*> (controller)->release();

    // An id one bit off is nobody's: the extension declines and the wrapper has nothing either.
    void* none = this;
    EXPECT_NE (plugin.queryController (tarnel_host::idFromGuid ("{4E93AF45-A490-4C68-BF41-B535443028AF}"), &none),
               Steinberg::kResultOk);
    // none started as this, so null here shows that the failed query cleared the output.
    EXPECT_EQ (none, nullptr);
}

TEST_F (NksHost, MetadataNamesParametersByTheHostsIds)
{
    std::map<std::string, Steinberg::Vst::ParamID> idByTitle;
    for (const auto& p : plugin.parameters())
        idByTitle[p.title.toStdString()] = p.id;
    // Titles are the map's keys, so two parameters sharing one would collapse and fall short of
    // 26.
    ASSERT_EQ (idByTitle.size(), 26u);

    const auto decoded = test_msgpack::decode (fetchDocument());
    ASSERT_TRUE (decoded.ok) << decoded.error;
    const auto& infoMap = decoded.value.at ("parameter_descriptive_info");

    std::set<std::uint64_t> described;
    for (const auto& entry : infoMap.entries)
        described.insert (entry.first.u);
    std::set<std::uint64_t> expected;
    for (const auto& [id, title] : describedTitles)
    {
        // Checked first because operator[] would otherwise insert an unknown title with id 0.
        ASSERT_EQ (idByTitle.count (title), 1u) << title;
        expected.insert (idByTitle[title]);
    }
    EXPECT_EQ (described, expected);

    // Every filled slot of the pages and groups is a parameter the host knows.
    std::set<std::uint64_t> hostIds;
    for (const auto& [title, id] : idByTitle)
        hostIds.insert (id);
    const auto& navigation = decoded.value.at ("parameter_navigation");
    // Walks sections down to their parameter slots. The id 0xffffffff marks an empty slot and is
    // passed over; other ids must be in hostIds.
    auto checkSections = [&] (const test_msgpack::Value& sections)
    {
        for (const auto& s : sections.items)
            for (const auto& p : s.at ("parameters").items)
                if (p.at ("id").u != 0xffffffffu)
                {
                    EXPECT_EQ (hostIds.count (p.at ("id").u), 1u) << p.at ("name").s;
                }
    };
    checkSections (navigation.at ("performance_mode"));
    for (const auto& g : navigation.at ("groups").items)
        checkSections (g.at ("sections"));
    EXPECT_EQ (navigation.at ("performance_mode").items.at (0).at ("parameters").items.at (0).at ("id").u,
               idByTitle["Drive"]);
}

TEST_F (NksHost, ShortWriteFailsAndTheNextRequestSendsTheWholeDocument)
{
    const auto whole = fetchDocument();
    ASSERT_GT (whole.size(), 64u);

    // The limit is half the document, at least 32 bytes given the check above, so the whole cannot
    // fit.
    Vst3MemoryStream refusing ((Steinberg::int32) whole.size() / 2);
    EXPECT_EQ (metadata->writeMetadata (&refusing), Steinberg::kResultFalse);
    // A single call shows that the short write is not retried or continued.
    EXPECT_EQ (refusing.writeCalls(), 1);

    Vst3MemoryStream failing (Vst3MemoryStream::unlimited, Steinberg::kInternalError);
    EXPECT_EQ (metadata->writeMetadata (&failing), Steinberg::kResultFalse);

    // Equal bytes show that the two failed attempts left no position or partial content behind for
    // the next request.
    EXPECT_EQ (fetchDocument(), whole);
    EXPECT_EQ (metadata->writeMetadata (nullptr), Steinberg::kResultFalse);
}

namespace
{
// One row of the table: tags and number form the key, size is the length the host declares, and
// written holds the bytes expected at the start of the buffer. An empty written means that the
// buffer must stay untouched, even where answered is true, as for 'n', 'i', 32.
struct HostPropertyCase
{
    char tag0, tag1;
    std::uint16_t number;
    std::uint64_t size;
    bool answered;
    std::vector<std::uint8_t> written;
};

using nks_test::bytesOf;
using nks_test::propertyRecord;

void PrintTo (const HostPropertyCase& c, std::ostream* os)
{
    *os << c.tag0 << c.tag1 << c.number << " size " << c.size;
}

class NksHostProperties : public NksHost, public ::testing::WithParamInterface<HostPropertyCase> {};
} // namespace

TEST_P (NksHostProperties, AnswerWithinTheBufferTheHostDeclares)
{
    const auto& c = GetParam();
    std::uint8_t buffer[16];
    // A known fill makes stray writes visible. For 'N', 'I', 32 with size 8, bytes 0 to 7 must
    // hold the 64-bit value 2 and bytes 8 to 15 must still be 0x5A.
    std::memset (buffer, 0x5A, sizeof (buffer));
    EXPECT_EQ (properties->queryProperty (nh::propertyKey (c.tag0, c.tag1, c.number), c.size, buffer), c.answered);
    for (size_t k = 0; k < sizeof (buffer); ++k)
        EXPECT_EQ (buffer[k], k < c.written.size() ? c.written[k] : 0x5A) << "byte " << k;
}

// The two rows for 'N', 'I', 32 bracket the size check: 8 bytes are answered, 7 are declined with
// the buffer left alone.
INSTANTIATE_TEST_SUITE_P (Table, NksHostProperties,
                          ::testing::Values (HostPropertyCase { 'N', 'I', 32, 8, true, bytesOf<std::int64_t> (2) },
                                             HostPropertyCase { 'N', 'I', 12, 4, true, bytesOf<std::int32_t> (0) },
                                             HostPropertyCase { 'N', 'I', 32, 7, false, {} },
                                             HostPropertyCase { 'N', 'I', 1, 8, false, {} },
                                             HostPropertyCase { 'N', 'i', 13, 16, true, propertyRecord (4, 1) },
                                             HostPropertyCase { 'N', 'i', 32, 8, false, {} },
                                             HostPropertyCase { 'n', 'i', 32, 8, true, {} },
                                             HostPropertyCase { 'n', 'i', 12, 4, false, {} }));

TEST_F (NksHost, HeldInterfacesAnswerSafelyAfterThePluginIsGoneAndFreeOnTheLastRelease)
{
    ASSERT_EQ (fetchDocument().empty(), false);
    plugin.closePlugin();
    ASSERT_FALSE (plugin.isOpen());

    // The instance is gone: no document, but the fixed answers and the counting still work.
    Vst3MemoryStream stream;
    EXPECT_EQ (metadata->writeMetadata (&stream), Steinberg::kResultFalse);
    EXPECT_EQ (stream.writeCalls(), 0);
    std::int64_t value = 0;
    EXPECT_TRUE (properties->queryProperty (nh::propertyKey ('N', 'I', 32), sizeof (value), &value));
    EXPECT_EQ (value, 2);
    void* again = nullptr;
    ASSERT_EQ (metadata->queryInterface (nh::nks1PluginId.data(), &again), Steinberg::kResultOk);
    EXPECT_EQ (again, properties);

    // The plug-in's own reference went with it: only the three taken here remain.
    EXPECT_EQ (properties->release(), 2u);
    // SetUp took two references and the query above a third, so the count runs 3, 2, 1, 0.
    // properties is released twice because again is the same pointer.
    EXPECT_EQ (properties->release(), 1u);
    EXPECT_EQ (metadata->release(), 0u);
    // Cleared because the last reference is gone; TearDown would otherwise release it again.
    properties = nullptr;
    metadata = nullptr;
}
