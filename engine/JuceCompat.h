#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

// Forms of newer JUCE APIs that the pinned JUCE 7.0.5 lacks.
namespace juce_compat
{
// Newer JUCE builds a font of a given typeface and height from FontOptions. Here a font made from
// the typeface keeps it through withHeight (and withExtraKerningFactor), so the font never falls
// back to a lookup by family name, which would find no installed face of the embedded fonts.
// A typeface that failed to load gives JUCE's default font at that height instead of a crash.
inline juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height)
{
    if (typeface == nullptr)
        return juce::Font (height);
    return juce::Font (typeface).withHeight (height);
}

// Newer JUCE picks a font's metrics (FontOptions::withMetricsKind); asked for the legacy kind, it
// measures heights as 7.0.5 always does. So here that font is the plain font of the typeface.
inline juce::Font makeLegacyMetricsFont (const juce::Typeface::Ptr& typeface, float height)
{
    return makeFont (typeface, height);
}

// Newer JUCE asks a processor for its VST3 extensions through getVST3ClientExtensions. The
// 7.0.5 wrapper instead casts the processor itself to juce::VST3ClientExtensions, so a processor
// derives from this and names the object that answers, as it would with the newer API.
struct VST3ClientExtensionsHook : public juce::VST3ClientExtensions
{
    virtual juce::VST3ClientExtensions* getVST3ClientExtensions() = 0;

    int32_t queryIEditController (const Steinberg::TUID iid, void** obj) override
    {
        if (auto* e = getVST3ClientExtensions())
            return e->queryIEditController (iid, obj);
        return juce::VST3ClientExtensions::queryIEditController (iid, obj);
    }

    int32_t queryIAudioProcessor (const Steinberg::TUID iid, void** obj) override
    {
        if (auto* e = getVST3ClientExtensions())
            return e->queryIAudioProcessor (iid, obj);
        return juce::VST3ClientExtensions::queryIAudioProcessor (iid, obj);
    }

    void setIComponentHandler (Steinberg::FUnknown* handler) override
    {
        if (auto* e = getVST3ClientExtensions())
            e->setIComponentHandler (handler);
    }

    void setIHostApplication (Steinberg::FUnknown* host) override
    {
        if (auto* e = getVST3ClientExtensions())
            e->setIHostApplication (host);
    }

    bool getPluginHasMainInput() const override
    {
        if (auto* e = const_cast<VST3ClientExtensionsHook*> (this)->getVST3ClientExtensions())
            return e->getPluginHasMainInput();
        return juce::VST3ClientExtensions::getPluginHasMainInput();
    }
};

// FontOptions given only a height: JUCE's default typeface at that height.
inline juce::Font fontOfHeight (float height)
{
    return juce::Font (height);
}

// Newer JUCE finds an alert window's button by its name (AlertWindow::getButton). In 7.0.5 the
// buttons are private, but each is a TextButton child named after its text.
inline juce::Button* getAlertWindowButton (juce::AlertWindow& window, const juce::String& name)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getName() == name)
            return button;
    return nullptr;
}
} // namespace juce_compat
