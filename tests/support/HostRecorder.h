#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// What a host hears of the plug-in's parameters: every value change and every gesture, in order,
// as the VST3 wrapper is told of them.
struct HostRecorder : juce::AudioProcessorListener
{
    enum Kind
    {
        begin,
        value,
        end
    };

    // Two events are the same step when kind and parameter agree; the value is checked apart.
    struct Event
    {
        Kind kind;
        int index;
        float normalised;
        bool operator== (const Event& o) const { return kind == o.kind && index == o.index; }
    };

    std::vector<Event> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float v) override
    {
        events.push_back ({ value, index, v });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ begin, index, 0.0f });
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ end, index, 0.0f });
    }

    int count (Kind kind, int index) const
    {
        int n = 0;
        for (const auto& e : events)
            n += (e.kind == kind && e.index == index) ? 1 : 0;
        return n;
    }

    int countAll (Kind kind) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }

    // Exactly one begin/end pair for the parameter, with every change of it inside.
    ::testing::AssertionResult isOneGesture (int index) const { return isGestures (index, 1); }

    // Exactly `expected` begin/end pairs for the parameter, none nested, every change inside one.
    ::testing::AssertionResult isGestures (int index, int expected) const
    {
        int begins = 0, ends = 0;
        bool open = false;
        for (const auto& e : events)
        {
            if (e.index != index)
                continue;
            if (e.kind == begin)
            {
                if (open)
                    return ::testing::AssertionFailure() << "nested begin";
                open = true;
                ++begins;
            }
            else if (e.kind == end)
            {
                if (! open)
                    return ::testing::AssertionFailure() << "end without begin";
                open = false;
                ++ends;
            }
            else if (! open)
                return ::testing::AssertionFailure() << "change outside a gesture";
        }
        if (begins != expected || ends != expected)
            return ::testing::AssertionFailure() << begins << " begins and " << ends << " ends";
        return ::testing::AssertionSuccess();
    }

    void clear() { events.clear(); }
};

inline void PrintTo (const HostRecorder::Event& e, std::ostream* os)
{
    *os << (e.kind == HostRecorder::begin ? "begin " : e.kind == HostRecorder::value ? "value " : "end ") << e.index;
}
