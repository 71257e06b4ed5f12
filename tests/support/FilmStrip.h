#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

// Knob film strips for tests: each size rendered once per test process, and the shape every strip has.
namespace film_strip
{
template <typename Strip, typename Make> const Strip& renderedOnce (int size, Make&& make)
{
    static std::map<int, std::unique_ptr<Strip>> strips;
    auto& strip = strips[size];
    if (strip == nullptr)
        strip = make (size);
    return *strip;
}

// 241 square ARGB frames of the given side.
inline void expectSquareFrames (const std::vector<juce::Image>& frames, int side)
{
    ASSERT_EQ (frames.size(), 241u);
    for (const auto& frame : frames)
    {
        ASSERT_TRUE (frame.isValid());
        EXPECT_EQ (frame.getWidth(), side);
        EXPECT_EQ (frame.getHeight(), side);
        EXPECT_EQ (frame.getFormat(), juce::Image::ARGB);
    }
}
} // namespace film_strip
