#pragma once

#include "engine/TarnelProcessor.h"

#include <gtest/gtest.h>

// Sets a parameter of a directly driven processor in its own units (decibels, the choice
// index, 0 or 1), as the host's automation would.
inline void setParameter (TarnelProcessor& processor, const char* id, float value)
{
    auto* p = processor.getPresetState().getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}
