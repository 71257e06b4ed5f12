/*
 * Tests how the NKS plug-in object answers a VST3 host: which interface ids it recognises, which
 * property keys it accepts, and how it streams its metadata document. Tests ask a Plugin, or the
 * processor that forwards to one, for two interfaces through queryIEditController, call them as a
 * host would, and give the references back. The document comes from a factory handed to Plugin and
 * is compared with bytes made directly by the metadata writer. Further tests cover failing
 * factories, several threads making the first request at once, and the reference count that lets
 * held interfaces outlive the plug-in.
 */
#include "engine/TarnelProcessor.h"
#include "nks/NksInterfaces.h"
#include "nks/NksMetadataWriter.h"
#include "nks/NksPlugin.h"
#include "nks/TarnelNksMetadata.h"
#include "tools/Vst3Headers.h"
#include "tools/Vst3MemoryStream.h"
#include "support/NksPropertyBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

namespace
{
namespace md = nks::metadata::v1;
using mordale::nks::Plugin;
using tarnel_host::idFromGuid;
using tarnel_host::Vst3MemoryStream;

const auto nks1Id = idFromGuid ("{4E93AF45-A490-4C68-BF41-B535443028AE}");
const auto metadataId = idFromGuid ("{5F2E1675-46C2-4B61-8768-448753E4FD07}");
const auto unknownId = idFromGuid ("{00000000-0000-0000-C000-000000000046}");
// Differs from nks1Id in the last byte alone, AF against AE, so an id comparison that stops short
// of all 16 bytes would wrongly accept it.
const auto otherId = idFromGuid ("{4E93AF45-A490-4C68-BF41-B535443028AF}");

struct Interfaces
{
    nks::INKS1Plugin* properties = nullptr;
    nks::INKSMetadataPlugin* metadata = nullptr;
};

// Each successful query adds a reference that the caller owns, so a test has to release both
// members when done. The void pointer is cast straight to the interface type, which adjusts
// nothing, so the query must already return the address of that exact base.
Interfaces ask (juce::VST3ClientExtensions& extensions)
{
    Interfaces i;
    void* obj = nullptr;
    EXPECT_EQ (extensions.queryIEditController (nks1Id.data(), &obj), Steinberg::kResultOk);
    i.properties = static_cast<nks::INKS1Plugin*> (obj);
    EXPECT_EQ (extensions.queryIEditController (metadataId.data(), &obj), Steinberg::kResultOk);
    i.metadata = static_cast<nks::INKSMetadataPlugin*> (obj);
    return i;
}

// Runs the writer without a Plugin, so the expected bytes don't depend on the caching or streaming
// under test, and a factory's build counter isn't touched.
std::vector<std::uint8_t> expectedDocument()
{
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ (md::writeNksMetadataDocument (createNksMetadata(), bytes).code, 0);
    return bytes;
}
} // namespace

TEST (NksPlugin, InterfaceIdsAreTheGuidsInThisPlatformsLayout)
{
    EXPECT_EQ (std::memcmp (nks::INKS1Plugin_iid, nks1Id.data(), 16), 0);
    EXPECT_EQ (std::memcmp (nks::INKSMetadataPlugin_iid, metadataId.data(), 16), 0);
    EXPECT_EQ (std::memcmp (Steinberg::FUnknown_iid, unknownId.data(), 16), 0);
#if COM_COMPATIBLE
    // The COM layout stores the first three GUID fields in little-endian order, so 4E93AF45
    // becomes 45 AF 93 4E, while the last eight bytes keep their written order. Spelling the bytes
    // out keeps this check independent of idFromGuid.
    const unsigned char comBytes[] { 0x45, 0xAF, 0x93, 0x4E, 0x90, 0xA4, 0x68, 0x4C,
                                     0xBF, 0x41, 0xB5, 0x35, 0x44, 0x30, 0x28, 0xAE };
    EXPECT_EQ (std::memcmp (nks::INKS1Plugin_iid, comBytes, 16), 0);
#endif
}

TEST (NksPlugin, EditControllerQueriesAnswerOnlyTheTwoNksInterfaces)
{
    Plugin plugin ([] { return createNksMetadata(); });
    for (const auto& id : { unknownId, otherId })
    {
        // Starts as a non-null pointer so that the check below proves a refused query clears it.
        // FUnknown is refused here although queryInterface on the object itself answers it.
        void* obj = &plugin;
        EXPECT_EQ (plugin.queryIEditController (id.data(), &obj), Steinberg::kNoInterface);
        EXPECT_EQ (obj, nullptr);
    }

    auto i = ask (plugin);
    ASSERT_NE (i.properties, nullptr);
    ASSERT_NE (i.metadata, nullptr);
    // One object behind both: its own count is 1, plus one per answer.
    EXPECT_EQ (i.properties->addRef(), 4u);
    // The count is shared, so a reference added through one interface can be dropped through the
    // other: 1 + 2 from ask makes 3, addRef gives 4, and this release returns to 3.
    EXPECT_EQ (i.metadata->release(), 3u);

    // Through the metadata interface, the properties interface and FUnknown are its first base.
    void* again = nullptr;
    ASSERT_EQ (i.metadata->queryInterface (nks1Id.data(), &again), Steinberg::kResultOk);
    EXPECT_EQ (again, i.properties);
    void* unknown = nullptr;
    ASSERT_EQ (i.metadata->queryInterface (unknownId.data(), &unknown), Steinberg::kResultOk);
    EXPECT_EQ (unknown, static_cast<Steinberg::FUnknown*> (i.properties));
    void* back = nullptr;
    ASSERT_EQ (i.properties->queryInterface (metadataId.data(), &back), Steinberg::kResultOk);
    EXPECT_EQ (back, i.metadata);
    void* none = &plugin;
    EXPECT_EQ (i.properties->queryInterface (otherId.data(), &none), Steinberg::kNoInterface);
    EXPECT_EQ (none, nullptr);

    // The three successful queries raised the count from 3 to 6 and the refused one added nothing.
    // Five releases bring it down to 1, the plug-in's own reference, which must be left for its
    // destructor.
    EXPECT_EQ (i.properties->release(), 5u);
    EXPECT_EQ (i.properties->release(), 4u);
    EXPECT_EQ (i.properties->release(), 3u);
    EXPECT_EQ (i.properties->release(), 2u);
    EXPECT_EQ (i.metadata->release(), 1u);
}

namespace
{
// One row of the property table. The two tag characters and the number make up the key; answered
// and written are separate expectations, because some keys are answered without putting anything
// in the buffer.
struct PropertyCase
{
    const char* name;
    char tag0, tag1;
    std::uint16_t number;
    std::uint64_t size;   // declared to the plug-in; the buffer itself is always 16 bytes
    bool nullData;
    bool answered;
    std::vector<std::uint8_t> written; // what must be in front; every other byte stays untouched
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside PropertyCase.
// Failures then show the row's name instead of a dump of the struct.
void PrintTo (const PropertyCase& c, std::ostream* os) { *os << c.name; }

using nks_test::bytesOf;
using nks_test::propertyRecord;

// Has to be defined before propertyCases, which copies it during start-up; objects in one source
// file are initialised in order of definition.
const std::vector<std::uint8_t> nothing;

// Rows are grouped by tag. NI gives a bare value and needs at least its width: 4 bytes for 12 and
// 13, 8 for 32. Ni gives a record that fits in 9 bytes but not in 8, and with a null buffer it
// still answers true for a known number. The lower-case ni leaves the buffer alone and is answered
// for 13 with size 4 and 32 with size 8; the other size, a null buffer or number 12 is refused.
const PropertyCase propertyCases[] = {
    { "NI12", 'N', 'I', 12, 4, false, true, bytesOf<std::int32_t> (0) },
    { "NI13", 'N', 'I', 13, 4, false, true, bytesOf<std::int32_t> (0) },
    { "NI32", 'N', 'I', 32, 8, false, true, bytesOf<std::int64_t> (2) },
    { "NI32LargerBuffer", 'N', 'I', 32, 16, false, true, bytesOf<std::int64_t> (2) },
    { "NI12TooSmall", 'N', 'I', 12, 3, false, false, nothing },
    { "NI32TooSmall", 'N', 'I', 32, 4, false, false, nothing },
    { "NI32NoSize", 'N', 'I', 32, 0, false, false, nothing },
    { "NI32Null", 'N', 'I', 32, 8, true, false, nothing },
    { "NI1", 'N', 'I', 1, 8, false, false, nothing },
    { "Ni12", 'N', 'i', 12, 9, false, true, propertyRecord (4, 0) },
    { "Ni13", 'N', 'i', 13, 9, false, true, propertyRecord (4, 1) },
    { "Ni32", 'N', 'i', 32, 9, false, true, propertyRecord (8, 1) },
    { "Ni32NoPaddingWritten", 'N', 'i', 32, 16, false, true, propertyRecord (8, 1) },
    { "Ni13TooSmall", 'N', 'i', 13, 8, false, false, nothing },
    { "Ni12Null", 'N', 'i', 12, 0, true, true, nothing },
    { "Ni32Null", 'N', 'i', 32, 0, true, true, nothing },
    { "Ni14", 'N', 'i', 14, 9, false, false, nothing },
    { "ni13Size4", 'n', 'i', 13, 4, false, true, nothing },
    { "ni13Size8", 'n', 'i', 13, 8, false, false, nothing },
    { "ni32Size8", 'n', 'i', 32, 8, false, true, nothing },
    { "ni32Size4", 'n', 'i', 32, 4, false, false, nothing },
    { "ni12Size4", 'n', 'i', 12, 4, false, false, nothing },
    { "ni13Null", 'n', 'i', 13, 4, true, false, nothing },
    { "OtherTag", 'N', 'J', 12, 16, false, false, nothing },
};

class Properties : public ::testing::TestWithParam<PropertyCase> {};
} // namespace

TEST_P (Properties, AnswerByTagAndNumberWithinTheDeclaredSize)
{
    const auto& c = GetParam();
    Plugin plugin ([] { return createNksMetadata(); });
    auto i = ask (plugin);

    std::uint8_t buffer[16];
    // The fill pattern makes stray writes visible: the loop below expects 0xA5 in every byte past
    // the expected prefix, even where the declared size would have allowed more.
    std::memset (buffer, 0xA5, sizeof (buffer));
    // Packs the tag into the top 16 bits and the number into the low ones: 'N', 'I', 12 becomes
    // 0x4E49000C. Going through unsigned char keeps a negative char from spreading sign bits over
    // the key.
    const auto key = ((std::uint32_t) (unsigned char) c.tag0 << 24) | ((std::uint32_t) (unsigned char) c.tag1 << 16) | c.number;
    EXPECT_EQ (i.properties->queryProperty (key, c.size, c.nullData ? nullptr : buffer), c.answered);
    for (size_t k = 0; k < sizeof (buffer); ++k)
        EXPECT_EQ (buffer[k], k < c.written.size() ? c.written[k] : 0xA5) << "byte " << k;

    i.properties->release();
    i.metadata->release();
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores. NI32Null and Ni32Null differ only in case.
INSTANTIATE_TEST_SUITE_P (Table, Properties, ::testing::ValuesIn (propertyCases),
                          [] (const auto& p) { return std::string (p.param.name); });

namespace
{
// The first two values configure the stream, and expected is what writeMetadata must return. An
// error code from the stream isn't passed on: kInternalError comes back as kResultFalse.
struct StreamCase
{
    const char* name;
    Steinberg::int32 accept;
    Steinberg::tresult streamResult;
    Steinberg::tresult expected;
};

void PrintTo (const StreamCase& c, std::ostream* os) { *os << c.name; }

class MetadataStreams : public ::testing::TestWithParam<StreamCase> {};
} // namespace

TEST_P (MetadataStreams, SucceedOnlyWhenTheWholeDocumentIsTakenInOneWrite)
{
    const auto& c = GetParam();
    Plugin plugin ([] { return createNksMetadata(); });
    auto i = ask (plugin);
    const auto document = expectedDocument();

    Vst3MemoryStream stream (c.accept, c.streamResult);
    EXPECT_EQ (i.metadata->writeMetadata (&stream), c.expected);
    // Holds for the short write too: the plug-in must not call again to send the remainder.
    EXPECT_EQ (stream.writeCalls(), 1);
    if (c.expected == Steinberg::kResultOk)
    {
        EXPECT_EQ (stream.bytes(), document);
    }

    // A failed write does not spend the document: the next request sends all of it.
    Vst3MemoryStream second;
    EXPECT_EQ (i.metadata->writeMetadata (&second), Steinberg::kResultOk);
    EXPECT_EQ (second.bytes(), document);
    // The stream is back at a single reference, so the plug-in has not held on to it after the
    // call.
    EXPECT_EQ (stream.references(), 1);

    i.properties->release();
    i.metadata->release();
}

INSTANTIATE_TEST_SUITE_P (
    Table, MetadataStreams,
    ::testing::Values (StreamCase { "Whole", Vst3MemoryStream::unlimited, Steinberg::kResultOk, Steinberg::kResultOk },
                       StreamCase { "Short", 100, Steinberg::kResultOk, Steinberg::kResultFalse },
                       StreamCase { "Nothing", 0, Steinberg::kResultOk, Steinberg::kResultFalse },
                       StreamCase { "WholeButError", Vst3MemoryStream::unlimited, Steinberg::kInternalError,
                                    Steinberg::kResultFalse },
                       StreamCase { "WholeButFalse", Vst3MemoryStream::unlimited, Steinberg::kResultFalse,
                                    Steinberg::kResultFalse }),
    [] (const auto& p) { return std::string (p.param.name); });

TEST (NksPlugin, NullStreamIsRefused)
{
    Plugin plugin ([] { return createNksMetadata(); });
    auto i = ask (plugin);
    EXPECT_EQ (i.metadata->writeMetadata (nullptr), Steinberg::kResultFalse);
    i.properties->release();
    i.metadata->release();
}

TEST (NksPlugin, FailedBuildIsKeptAndNeverRetried)
{
    int builds = 0;
    Plugin plugin ([&builds]
                   {
                       ++builds;
                       auto m = createNksMetadata();
                       // The factory itself succeeds here; emptying this field makes the writer
                       // reject the metadata, and its message ends up in the error text checked
                       // below.
                       m.navigation.performanceMode.clear();
                       return m;
                   });
    auto i = ask (plugin);
    for (int k = 0; k < 3; ++k)
    {
        Vst3MemoryStream stream;
        EXPECT_EQ (i.metadata->writeMetadata (&stream), Steinberg::kResultFalse);
        // A failed build must leave the stream untouched, not write an empty or partial document.
        EXPECT_EQ (stream.writeCalls(), 0);
    }
    EXPECT_EQ (builds, 1);
    EXPECT_EQ (plugin.getMetadataError(), "Mordale NKS metadata: Parameter Navigation: Performance group is undefined!");
    EXPECT_TRUE (plugin.getMetadataDocument().empty());
    i.properties->release();
    i.metadata->release();
}

TEST (NksPlugin, ThrowingFactoryIsAFailedBuild)
{
    int builds = 0;
    // The return type has to be spelled out, because a body that only throws would be deduced as
    // returning void.
    Plugin plugin ([&builds]() -> md::Metadata
                   {
                       ++builds;
                       throw std::runtime_error ("out of ideas");
                   });
    // The exception must stay inside the plug-in and be remembered: both calls return an empty
    // document, yet the factory runs once.
    EXPECT_TRUE (plugin.getMetadataDocument().empty());
    EXPECT_TRUE (plugin.getMetadataDocument().empty());
    EXPECT_EQ (builds, 1);
    EXPECT_TRUE (plugin.getMetadataError().startsWith ("Mordale NKS metadata: ")) << plugin.getMetadataError();
    EXPECT_TRUE (plugin.getMetadataError().contains ("out of ideas"));
}

namespace
{
// Which of the test's callers the current thread is; -1 on every other thread.
thread_local int callerSlot = -1;

// Whether a thread of this process is asleep in the kernel, as a thread waiting on a lock or a
// once-flag is. False when the kernel does not say.
bool isAsleep (long tid)
{
    std::ifstream stat ("/proc/self/task/" + std::to_string (tid) + "/stat");
    std::string line;
    std::getline (stat, line);
    // The state letter follows the thread name, which stands in parentheses and may itself contain
    // spaces or a ')'. Searching from the end finds the real closing one: in "12 (a) b) S 1" the
    // letter is two places after the second ')'. A thread that has already gone gives an empty
    // line, hence false.
    const auto nameEnd = line.rfind (')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S';
}

// Progress of one calling thread, written by that thread and read by the one holding the build.
// tid is stored before calling is set, so whoever sees calling as true also sees a valid tid.
struct Caller
{
    std::atomic<long> tid { 0 };
    std::atomic<bool> calling { false }, inFactory { false }, returned { false };
};
} // namespace

TEST (NksPlugin, ConcurrentFirstRequestsBuildOnceAndAllGetTheDocument)
{
    constexpr int callers = 4;
    std::array<Caller, callers> caller;
    std::atomic<int> builds { 0 };
    std::atomic<bool> answeredDuringBuild { false }, neverSettled { false };

    // The first build is held until every other caller is inside writeMetadata and provably
    // waiting there (asleep on three polls in a row), has been answered, or has started a build
    // of its own. So the other callers always arrive while the build is still running, however
    // the threads are scheduled. A caller that neither sleeps nor returns is taken as waiting
    // after a while, so a correct build that makes waiters spin ends too, only later.
    Plugin plugin ([&]
                   {
                       const int self = callerSlot;
                       // Marks a thread that starts a build of its own, so the first build doesn't
                       // wait for it; the extra build then shows up in the counter.
                       if (self >= 0)
                           caller[(size_t) self].inFactory = true;
                       // fetch_add returns the old value, so just the first build is held; a
                       // wrongly started second one would pass straight through.
                       if (builds.fetch_add (1) == 0)
                       {
                           using Clock = std::chrono::steady_clock;
                           std::array<int, callers> asleepPolls {};
                           std::array<Clock::time_point, callers> seenCalling {};
                           const auto deadline = Clock::now() + std::chrono::seconds (30);
                           for (;;)
                           {
                               bool settled = true;
                               for (int t = 0; t < callers; ++t)
                               {
                                   auto& c = caller[(size_t) t];
                                   if (t == self || c.inFactory)
                                       continue;
                                   if (c.returned)
                                   {
                                       answeredDuringBuild = true;
                                       continue;
                                   }
                                   if (! c.calling)
                                   {
                                       settled = false;
                                       continue;
                                   }
                                   // A default time_point stands for "not seen yet", so the
                                   // two-second fallback runs from the first poll that found this
                                   // caller inside the call.
                                   if (seenCalling[(size_t) t] == Clock::time_point {})
                                       seenCalling[(size_t) t] = Clock::now();
                                   // One poll that finds the thread awake resets the count:
                                   // asleep, asleep, awake, asleep gives 1, 2, 0, 1. A short sleep
                                   // on the way in is therefore not mistaken for waiting.
                                   asleepPolls[(size_t) t] = isAsleep (c.tid) ? asleepPolls[(size_t) t] + 1 : 0;
                                   const bool waiting = asleepPolls[(size_t) t] >= 3
                                                        || Clock::now() - seenCalling[(size_t) t] > std::chrono::seconds (2);
                                   settled = settled && waiting;
                               }
                               if (settled)
                                   break;
                               if (Clock::now() > deadline)
                               {
                                   // Giving up lets the build finish so that the threads can be
                                   // joined; the flag fails the test afterwards.
                                   neverSettled = true;
                                   break;
                               }
                               std::this_thread::sleep_for (std::chrono::milliseconds (1));
                           }
                       }
                       return createNksMetadata();
                   });
    // Asking for the interfaces must not trigger the build. With no caller started yet, the
    // factory would hold this thread for 30 seconds and then set neverSettled.
    auto i = ask (plugin);
    const auto document = expectedDocument();

    // Both vectors get their full size before the threads start, so element addresses stay valid
    // and each thread uses its own slot without a lock. The initial error code makes a result that
    // was not filled in fail the check.
    std::vector<Vst3MemoryStream> streams (callers);
    std::vector<Steinberg::tresult> results (callers, Steinberg::kInternalError);
    std::vector<std::thread> pool;
    for (int t = 0; t < callers; ++t)
        pool.emplace_back ([&, t]
                           {
                               auto& c = caller[(size_t) t];
                               // Has to be set before writeMetadata, because the factory may run
                               // on this very thread and reads the slot to leave itself out of the
                               // waiting.
                               callerSlot = t;
                               // The kernel's thread id is what names the directory under
                               // /proc/self/task; std::thread::id would not serve for that.
                               c.tid = (long) ::syscall (SYS_gettid);
                               c.calling = true;
                               results[(size_t) t] = i.metadata->writeMetadata (&streams[(size_t) t]);
                               c.returned = true;
                           });
    for (auto& th : pool)
        th.join();

    EXPECT_FALSE (neverSettled) << "the other callers never reached writeMetadata";
    EXPECT_FALSE (answeredDuringBuild) << "a caller was answered before the first build had finished";
    EXPECT_EQ (builds.load(), 1);
    for (int t = 0; t < callers; ++t)
    {
        EXPECT_EQ (results[(size_t) t], Steinberg::kResultOk) << t;
        EXPECT_EQ (streams[(size_t) t].bytes(), document) << t;
    }
    i.properties->release();
    i.metadata->release();
}

TEST (NksPlugin, HeldInterfacesOutliveThePluginAndAreFreedOnTheLastRelease)
{
    // The counter is shared by all Plugin objects, so the checks are made relative to its value at
    // the start.
    const auto before = Plugin::getLiveInterfaceObjects();
    auto plugin = std::make_unique<Plugin> ([] { return createNksMetadata(); });
    EXPECT_EQ (Plugin::getLiveInterfaceObjects(), before + 1);
    auto i = ask (*plugin);

    // Drops the plug-in's own reference, taking the count from 3 to 2, so the interface object
    // must stay alive.
    plugin.reset();
    EXPECT_EQ (Plugin::getLiveInterfaceObjects(), before + 1);

    Vst3MemoryStream stream;
    // With the plug-in gone the document can no longer be had, and the request must fail without
    // touching the stream. Properties and interface queries still work, as the next checks show.
    EXPECT_EQ (i.metadata->writeMetadata (&stream), Steinberg::kResultFalse);
    EXPECT_EQ (stream.writeCalls(), 0);
    std::int64_t value = 0;
    EXPECT_TRUE (i.properties->queryProperty (nks::makePropertyKey (nks::propertyTagValue, 32), 8, &value));
    EXPECT_EQ (value, 2);
    void* again = nullptr;
    EXPECT_EQ (i.metadata->queryInterface (nks1Id.data(), &again), Steinberg::kResultOk);
    EXPECT_EQ (again, i.properties);

    // Two references from ask plus the one from queryInterface make 3, so the third release
    // reaches 0 and has to destroy the object.
    EXPECT_EQ (i.properties->release(), 2u);
    EXPECT_EQ (i.properties->release(), 1u);
    EXPECT_EQ (Plugin::getLiveInterfaceObjects(), before + 1);
    EXPECT_EQ (i.metadata->release(), 0u);
    EXPECT_EQ (Plugin::getLiveInterfaceObjects(), before);
}

TEST (NksPlugin, UnheldInterfacesGoWithThePlugin)
{
    const auto before = Plugin::getLiveInterfaceObjects();
    {
        Plugin plugin ([] { return createNksMetadata(); });
        auto i = ask (plugin);
        i.properties->release();
        i.metadata->release();
        // Giving back both references leaves the plug-in's own, so the object lives until the end
        // of this scope.
        EXPECT_EQ (Plugin::getLiveInterfaceObjects(), before + 1);
    }
    EXPECT_EQ (Plugin::getLiveInterfaceObjects(), before);
}

TEST (NksPlugin, ProcessorHandsEditControllerQueriesToItsExtension)
{
    TarnelProcessor processor;
    // The wrapper finds the extensions by casting the processor.
    auto* extensions = dynamic_cast<juce::VST3ClientExtensions*> (static_cast<juce::AudioProcessor*> (&processor));
    ASSERT_NE (extensions, nullptr);

    void* none = &processor;
    EXPECT_EQ (extensions->queryIEditController (unknownId.data(), &none), Steinberg::kNoInterface);
    EXPECT_EQ (none, nullptr);

    auto i = ask (*extensions);
    ASSERT_NE (i.metadata, nullptr);
    Vst3MemoryStream stream;
    EXPECT_EQ (i.metadata->writeMetadata (&stream), Steinberg::kResultOk);
    // Ties the processor to createNksMetadata: what it streams must match that metadata byte for
    // byte.
    EXPECT_EQ (stream.bytes(), expectedDocument());
    i.properties->release();
    i.metadata->release();
}
