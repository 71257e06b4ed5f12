#include "nks/NksPlugin.h"

#include "nks/NksInterfaces.h"
#include "nks/NksMetadataWriter.h"

#include <atomic>
#include <cstring>
#include <limits>

namespace mordale::nks
{
namespace
{
std::atomic<int> liveInterfaceObjects { 0 };

bool sameId (const Steinberg::TUID a, const Steinberg::TUID b) noexcept
{
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}

// The 'N','i' record: the value's size, then whether the property is offered. Written field by
// field so that no padding byte of a struct reaches the host.
constexpr Steinberg::uint64 recordSize = sizeof (Steinberg::uint64) + 1;

bool writeRecord (void* data, Steinberg::uint64 size, Steinberg::uint64 valueSize, std::uint8_t offered) noexcept
{
    if (data == nullptr)
        return true;
    if (size < recordSize)
        return false;
    auto* bytes = static_cast<std::uint8_t*> (data);
    std::memcpy (bytes, &valueSize, sizeof (valueSize));
    bytes[sizeof (valueSize)] = offered;
    return true;
}

template <typename Value>
bool writeValue (void* data, Steinberg::uint64 size, Value value) noexcept
{
    if (data == nullptr || size < sizeof (Value))
        return false;
    std::memcpy (data, &value, sizeof (Value));
    return true;
}
} // namespace

class Plugin::Interfaces final : public ::nks::INKS1Plugin,
                                 public ::nks::INKSMetadataPlugin
{
public:
    explicit Interfaces (Plugin& p) : owner (&p) { ++liveInterfaceObjects; }

    // Called by the Plugin's destructor: from then on the object answers without it.
    void detach() noexcept { owner.exchange (nullptr); }

    // The parameter is not called iid: FUnknown has a static of that name.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override
    {
        if (obj == nullptr)
            return Steinberg::kInvalidArgument;
        if (sameId (requested, ::nks::INKS1Plugin_iid) || sameId (requested, Steinberg::FUnknown_iid))
            return answer (static_cast<::nks::INKS1Plugin*> (this), obj);
        if (sameId (requested, ::nks::INKSMetadataPlugin_iid))
            return answer (static_cast<::nks::INKSMetadataPlugin*> (this), obj);
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) (refCount.fetch_add (1) + 1); }

    Steinberg::uint32 PLUGIN_API release() override
    {
        const auto remaining = refCount.fetch_sub (1) - 1;
        if (remaining == 0)
            delete this;
        return (Steinberg::uint32) remaining;
    }

    // Fixed answers; they depend on nothing the plug-in holds, so they stay valid after it is gone.
    bool PLUGIN_API queryProperty (Steinberg::uint32 key, Steinberg::uint64 size, void* data) override
    {
        const auto tag = (Steinberg::uint16) (key >> 16);
        const auto number = (Steinberg::uint16) (key & 0xffffu);

        switch (tag)
        {
            case ::nks::propertyTagValue:
                if (number == 12 || number == 13)
                    return writeValue (data, size, (Steinberg::int32) 0);
                if (number == 32)
                    return writeValue (data, size, (Steinberg::int64) 2);
                return false;

            case ::nks::propertyTagRecord:
                if (number == 12)
                    return writeRecord (data, size, 4, 0);
                if (number == 13)
                    return writeRecord (data, size, 4, 1);
                if (number == 32)
                    return writeRecord (data, size, 8, 1);
                return false;

            case ::nks::propertyTagProbe:
                if (number == 13)
                    return data != nullptr && size == 4;
                if (number == 32)
                    return data != nullptr && size == 8;
                return false;

            default:
                return false;
        }
    }

    Steinberg::tresult PLUGIN_API writeMetadata (Steinberg::IBStream* stream) override
    {
        // The host must not destroy the plug-in while a call into it is running; once it is
        // gone, owner is null and every request fails.
        auto* plugin = owner.load();
        if (stream == nullptr || plugin == nullptr)
            return Steinberg::kResultFalse;

        const auto& document = plugin->getMetadataDocument();
        if (document.empty() || document.size() > (size_t) std::numeric_limits<Steinberg::int32>::max())
            return Steinberg::kResultFalse;

        // The stream takes a writable pointer; it gets a copy so the stored document stays intact.
        std::vector<std::uint8_t> bytes (document);
        const auto count = (Steinberg::int32) bytes.size();
        Steinberg::int32 written = 0;
        const auto result = stream->write (bytes.data(), count, &written);
        return result == Steinberg::kResultOk && written == count ? Steinberg::kResultOk : Steinberg::kResultFalse;
    }

private:
    ~Interfaces() { --liveInterfaceObjects; }

    Steinberg::tresult answer (Steinberg::FUnknown* unknown, void** obj)
    {
        addRef();
        *obj = unknown;
        return Steinberg::kResultOk;
    }

    std::atomic<Plugin*> owner;
    std::atomic<std::int32_t> refCount { 1 };
};

Plugin::Plugin (MetadataFactory factory) : interfaces (new Interfaces (*this)), metadataFactory (std::move (factory)) {}

Plugin::~Plugin()
{
    interfaces->detach();
    interfaces->release();
}

int32_t Plugin::queryIEditController (const Steinberg::TUID iid, void** obj)
{
    if (obj == nullptr)
        return Steinberg::kInvalidArgument;
    // FUnknown is the controller's own; only the NKS ids are answered here.
    if (sameId (iid, ::nks::INKS1Plugin_iid) || sameId (iid, ::nks::INKSMetadataPlugin_iid))
        return interfaces->queryInterface (iid, obj);
    *obj = nullptr;
    return Steinberg::kNoInterface;
}

const std::vector<std::uint8_t>& Plugin::getMetadataDocument()
{
    ensureMetadata();
    return metadataBytes;
}

juce::String Plugin::getMetadataError()
{
    ensureMetadata();
    return metadataError;
}

int Plugin::getLiveInterfaceObjects() noexcept
{
    return liveInterfaceObjects.load();
}

void Plugin::ensureMetadata()
{
    std::call_once (metadataBuilt,
                    [this]
                    {
                        namespace md = ::nks::metadata::v1;
                        md::Result result;
                        std::vector<std::uint8_t> document;
                        try
                        {
                            result = md::writeNksMetadataDocument (metadataFactory(), document);
                        }
                        catch (const std::exception& e)
                        {
                            // call_once would retry after a throw; a failure is recorded instead.
                            result = { md::packingFailed, e.what() };
                        }
                        if (result.code == md::success)
                            metadataBytes = std::move (document);
                        else
                            metadataError = "Mordale NKS metadata: " + juce::String::fromUTF8 (result.message.c_str());
                    });
}
} // namespace mordale::nks
