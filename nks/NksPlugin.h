#pragma once

#include "nks/NksMetadata.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <mutex>
#include <vector>

namespace mordale::nks
{
// The plug-in's NKS extension. The edit controller's interface queries reach it through
// queryIEditController; it answers the two NKS interfaces with one reference-counted object
// that may outlive the plug-in for as long as the host holds it.
class Plugin : public juce::VST3ClientExtensions
{
public:
    using MetadataFactory = std::function<::nks::metadata::v1::Metadata()>;

    // Implements both NKS interfaces; defined with the VST3 headers in NksPlugin.cpp.
    class Interfaces;

    explicit Plugin (MetadataFactory factory);
    ~Plugin() override;

    // Answers only the two NKS interface ids (the wrapper answers FUnknown itself).
    int32_t queryIEditController (const Steinberg::TUID iid, void** obj) override;

    // The packed document, built on first use; empty when building it failed.
    const std::vector<std::uint8_t>& getMetadataDocument();
    // Why building failed ("Mordale NKS metadata: " and the writer's message); empty otherwise.
    juce::String getMetadataError();

    // How many interface objects exist in this module right now, host-held ones included.
    static int getLiveInterfaceObjects() noexcept;

private:
    void ensureMetadata();

    Interfaces* interfaces = nullptr;
    MetadataFactory metadataFactory;
    std::vector<std::uint8_t> metadataBytes;
    juce::String metadataError;
    // Hosts may ask from several threads at once; the build runs once and is never retried.
    std::once_flag metadataBuilt;

    JUCE_DECLARE_NON_COPYABLE (Plugin)
};
} // namespace mordale::nks
