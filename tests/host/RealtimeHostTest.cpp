// The whole VST3 process call, wrapper included, as a DAW's audio thread makes it. This test
// program defines and exports the global operator new and delete (support/AllocationCounter.cpp),
// so the module's own calls land in the counter too.
#include "PluginHost.h"
#include "RawVst3Plugin.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

using testsupport::AllocationCounter;

namespace
{
struct RawProcessing : ::testing::Test
{
    tarnel_host::RawVst3Plugin plugin;

    void SetUp() override
    {
        juce::String error;
        ASSERT_TRUE (plugin.load (tarnel_host::PluginHost::defaultBundle(), error)) << error;
    }
};

class ProcessCall : public RawProcessing, public ::testing::WithParamInterface<std::tuple<bool, int>> {};
} // namespace

// Without this the zero below would prove nothing.
TEST_F (RawProcessing, CounterSeesTheModulesAllocations)
{
    void* obj = nullptr;
    tarnel_host::Vst3Id controllerId;
    std::memcpy (controllerId.data(), Steinberg::Vst::IEditController_iid, controllerId.size());
    ASSERT_EQ (plugin.queryController (controllerId, &obj), Steinberg::kResultOk);
    auto* controller = static_cast<Steinberg::Vst::IEditController*> (obj);
    const auto parameters = plugin.parameters();
    ASSERT_FALSE (parameters.empty());

    Steinberg::Vst::String128 text {};
    long allocations = 0;
    {
        AllocationCounter counter;
        // The wrapper builds the text as a juce::String inside the module.
        controller->getParamStringByValue (parameters.front().id, 0.5, text);
        allocations = counter.allocations();
    }
    controller->release();
    EXPECT_GT (allocations, 0);
}

TEST_P (ProcessCall, AllocatesNothingAfterTheFirstBlock)
{
    const auto [sidechain, blockSize] = GetParam();
    juce::String error;
    ASSERT_TRUE (plugin.startProcessing (48000.0, 512, sidechain, error)) << error;

    juce::Random random (11);
    for (int bus = 0; bus < 2; ++bus)
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                plugin.inputChannel (bus, ch)[i] = random.nextFloat() - 0.5f;

    ASSERT_EQ (plugin.processBlock (blockSize), Steinberg::kResultOk);

    long allocations = 0, deallocations = 0;
    bool allProcessed = true;
    {
        AllocationCounter counter;
        for (int block = 0; block < 40; ++block)
            allProcessed = plugin.processBlock (blockSize) == Steinberg::kResultOk && allProcessed;
        allocations = counter.allocations();
        deallocations = counter.deallocations();
    }
    EXPECT_TRUE (allProcessed);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (deallocations, 0);

    // The blocks went through the plug-in: its default drive leaves a signal at the output.
    float peak = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            peak = std::max (peak, std::abs (plugin.outputChannel (ch)[i]));
    EXPECT_GT (peak, 0.0f);
    plugin.stopProcessing();
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, ProcessCall,
                          ::testing::Combine (::testing::Bool(), ::testing::Values (1, 64, 333, 512)),
                          [] (const auto& info)
                          {
                              return std::string (std::get<0> (info.param) ? "Sidechain" : "NoSidechain") + "Block"
                                     + std::to_string (std::get<1> (info.param));
                          });
