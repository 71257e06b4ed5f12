#pragma once

// Helpers for tests that read the product's SVG artwork the way the editor does: through
// juce::XmlDocument and juce::Drawable.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace svgtest
{
inline std::unique_ptr<juce::XmlElement> parse (const char* data, int size)
{
    return juce::XmlDocument::parse (juce::String::fromUTF8 (data, size));
}

inline std::unique_ptr<juce::XmlElement> parse (const char* text)
{
    return juce::XmlDocument::parse (juce::String::fromUTF8 (text));
}

// Every element under root (root excluded), depth first, each before its children.
inline void visit (const juce::XmlElement& root, const std::function<void (const juce::XmlElement&)>& f)
{
    for (auto* child : root.getChildIterator())
    {
        f (*child);
        visit (*child, f);
    }
}

inline std::vector<const juce::XmlElement*> elementsNamed (const juce::XmlElement& root, const juce::String& tag)
{
    std::vector<const juce::XmlElement*> found;
    visit (root,
           [&] (const juce::XmlElement& e)
           {
               if (e.hasTagName (tag))
                   found.push_back (&e);
           });
    return found;
}

// The outline JUCE makes of one path element placed alone in a white-filled drawing with the
// given viewBox, its own transform preceded by prefix (empty for none).
inline juce::Path outlineOfPath (const juce::XmlElement& path, const juce::String& viewBox,
                                 const juce::String& prefix = {})
{
    juce::XmlElement svg ("svg");
    svg.setAttribute ("xmlns", "http://www.w3.org/2000/svg");
    svg.setAttribute ("viewBox", viewBox);
    auto* copy = svg.createNewChildElement ("path");
    copy->setAttribute ("d", path.getStringAttribute ("d"));
    copy->setAttribute ("fill", "#ffffff");
    copy->setAttribute ("transform", prefix + path.getStringAttribute ("transform"));
    if (auto drawable = juce::Drawable::createFromSVG (svg))
        return drawable->getOutlineAsPath();
    return {};
}

// The shapes of a drawable in document order.
inline void collectShapes (juce::Component& c, std::vector<juce::DrawableShape*>& out)
{
    if (auto* shape = dynamic_cast<juce::DrawableShape*> (&c))
        out.push_back (shape);
    for (int i = 0; i < c.getNumChildComponents(); ++i)
        collectShapes (*c.getChildComponent (i), out);
}

inline std::vector<juce::DrawableShape*> shapesOf (juce::Drawable& d)
{
    std::vector<juce::DrawableShape*> out;
    collectShapes (d, out);
    return out;
}

// Left-aligned, vertically centred, proportional fit of bounds into box (the brand mark's fit).
inline juce::AffineTransform leftFit (juce::Rectangle<float> bounds, juce::Rectangle<float> box)
{
    return juce::RectanglePlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid)
        .getTransformToFit (bounds, box);
}

// Centred proportional fit (how a compiled-in outline is placed into its box).
inline juce::Rectangle<float> centredFit (juce::Rectangle<float> bounds, juce::Rectangle<float> box)
{
    return bounds.transformedBy (
        juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (bounds, box));
}

// Points of a path after flattening its curves.
inline std::vector<juce::Point<float>> flattened (const juce::Path& p)
{
    std::vector<juce::Point<float>> points;
    for (juce::PathFlatteningIterator it (p, {}, 0.01f); it.next();)
        points.emplace_back (it.x2, it.y2);
    return points;
}
} // namespace svgtest
