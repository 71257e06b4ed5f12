#pragma once

#include "PluginHost.h"
#include "SignalRender.h"

#include <gtest/gtest.h>

// A fresh instance of the built bundle per test, loaded as a DAW loads it.
struct HostFixture : ::testing::Test
{
    tarnel_host::PluginHost host;

    void SetUp() override
    {
        juce::String error;
        ASSERT_TRUE (host.load (tarnel_host::PluginHost::defaultBundle(), 48000.0, 512, error)) << error;
    }

    juce::AudioProcessorParameter& param (const juce::String& key)
    {
        auto* p = host.findParameter (key);
        if (p == nullptr)
            throw std::runtime_error ("no parameter " + key.toStdString());
        return *p;
    }

    // Parameter changes reach the plug-in with the next processed block, as in any host.
    void flushParameters()
    {
        juce::AudioBuffer<float> one (std::max (2, host.plugin().getTotalNumInputChannels()), 1);
        one.clear();
        host.processBlock (one);
    }

    // The rule the host id follows, computed here independently of the plug-in and the host.
    static uint32_t expectedHostId (const std::string& id)
    {
        int32_t h = 0;
        for (unsigned char c : id)
            h = (int32_t) ((uint32_t) h * 31u + c);
        return (uint32_t) h & 0x7fffffffu;
    }
};
