#pragma once

#include "Vst3Headers.h"

#include <atomic>
#include <vector>

namespace tarnel_host
{
// An IBStream over memory that a host hands a plug-in to write into. It can be told to take
// only part of each write, or to report an error code, as a full disk or broken pipe would.
// Lives on the stack of its user: the plug-in must not keep it, so its count only checks use.
class Vst3MemoryStream : public Steinberg::IBStream
{
public:
    static constexpr Steinberg::int32 unlimited = -1;

    explicit Vst3MemoryStream (Steinberg::int32 acceptPerWrite = unlimited, Steinberg::tresult writeResult = Steinberg::kResultOk)
        : accept (acceptPerWrite), result (writeResult)
    {
    }

    virtual ~Vst3MemoryStream() = default;

    // Refers to the live vector, so a later write can change the contents and invalidate pointers
    // into them.
    const std::vector<std::uint8_t>& bytes() const noexcept { return data; }
    int writeCalls() const noexcept { return calls; }
    int references() const noexcept { return refCount.load(); }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override
    {
        if (obj == nullptr)
            return Steinberg::kInvalidArgument;
        if (std::memcmp (requested, Steinberg::IBStream_iid, sizeof (Steinberg::TUID)) == 0
            || std::memcmp (requested, Steinberg::FUnknown_iid, sizeof (Steinberg::TUID)) == 0)
        {
            addRef();
            *obj = static_cast<Steinberg::IBStream*> (this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++refCount; }
    // Reaching zero deletes nothing, because the object belongs to its creator. Balanced addRef
    // and release calls bring the count back to its initial 1.
    Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --refCount; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        const auto available = (Steinberg::int64) data.size() - position;
        // A position past the end makes available negative; the clamp turns that into a read of 0
        // bytes, which still returns kResultOk.
        const auto n = (Steinberg::int32) std::max<Steinberg::int64> (0, std::min<Steinberg::int64> (numBytes, available));
        if (n > 0)
            std::memcpy (buffer, data.data() + position, (size_t) n);
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override
    {
        ++calls;
        if (buffer == nullptr || numBytes < 0)
            return Steinberg::kInvalidArgument;
        const auto n = accept == unlimited ? numBytes : std::min (numBytes, accept);
        const auto* p = static_cast<const std::uint8_t*> (buffer);
        if ((size_t) position + (size_t) n > data.size())
            data.resize ((size_t) position + (size_t) n);
        // An empty write may come while nothing is stored yet, and memcpy takes no null pointer.
        if (n > 0)
            std::memcpy (data.data() + position, p, (size_t) n);
        position += n;
        if (numBytesWritten != nullptr)
            *numBytesWritten = n;
        return result;
    }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* newPosition) override
    {
        // Any mode other than set or current counts from the end.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (Steinberg::int64) data.size();
        // A rejected seek leaves the position unchanged.
        if (base + pos < 0)
            return Steinberg::kInvalidArgument;
        position = base + pos;
        if (newPosition != nullptr)
            *newPosition = position;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        if (pos == nullptr)
            return Steinberg::kInvalidArgument;
        *pos = position;
        return Steinberg::kResultOk;
    }

private:
    std::vector<std::uint8_t> data;
    Steinberg::int64 position = 0;
    Steinberg::int32 accept;
    Steinberg::tresult result;
    int calls = 0;
    std::atomic<int> refCount { 1 };
};
} // namespace tarnel_host
