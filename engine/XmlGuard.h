#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace quarn
{
// The one gate between XML from outside and JUCE's parser. A state chunk comes from a project
// file and a preset from anyone, and JUCE 7.0.5's XmlDocument trusts its input: a processing
// instruction inside an element makes it loop forever, a truncated UTF-8 sequence or an
// unterminated construct makes it read past the text, deep nesting or a DOCTYPE entity that
// refers to itself overflows the stack, its DTD tokeniser copies negative sizes, and a ValueTree
// built from thousands of levels takes seconds.
//
// The check is one pass over the bytes, with no recursion and no allocation. It accepts a strict
// subset of XML that holds everything JUCE's writer and a hand editor produce for a state or a
// preset:
// - at most maxTextBytes bytes of valid UTF-8 (no overlong forms, surrogates or code points
//   above U+10FFFF) without NUL bytes, optionally after a UTF-8 byte order mark;
// - an optional XML declaration at the start, and no other processing instruction;
// - no DOCTYPE, ENTITY or other markup declaration; comments and CDATA sections are allowed
//   when terminated;
// - references only to the five predefined entities and to non-zero code points: with no DTD
//   nothing else can be defined, and JUCE would parse an undefined entity's name as markup;
// - one root element, tags with ASCII names and quoted attribute values without '<', and
//   elements nested at most maxDepth deep (a state or preset is two deep);
// - nothing but white space and comments outside the root.
//
//     if (auto xml = quarn::XmlGuard::parse (text))   // nullptr when refused or unparsable
//         ...
//
// Whatever fails is treated as unreadable: a state restore ignores it, preset loading reports
// the file as not a preset.
struct XmlGuard
{
    // A real state or preset is about 1 KB.
    static constexpr size_t maxTextBytes = 256 * 1024;
    static constexpr int maxDepth = 8;

    enum class Verdict
    {
        accepted,
        tooLarge,
        invalidUtf8,
        nulByte,
        markupDeclaration, // <!DOCTYPE, <!ENTITY and the like
        processingInstruction,
        undefinedReference,
        tooDeep,
        noRootElement,
        malformed
    };

    static Verdict check (const void* utf8, size_t numBytes) noexcept;
    static Verdict check (const juce::String& text) noexcept;
    static const char* describe (Verdict verdict) noexcept;

    // JUCE's parse of text that passes the check, without a leading byte order mark; nullptr
    // when the check fails or JUCE finds no element.
    static std::unique_ptr<juce::XmlElement> parse (const void* utf8, size_t numBytes);
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    // A file read only when it is no larger than the limit, then as parse.
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

    // The block juce::AudioProcessor::copyXmlToBinary writes, read as getXmlFromBinary reads it
    // (more than 8 bytes, the magic, a positive text length, the text limited to the block), with
    // the text checked before it is parsed.
    static std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t numBytes);
};
} // namespace quarn
