#pragma once

#include "engine/XmlGuard.h"

#include <ostream>
#include <string>
#include <vector>

// XML texts that JUCE 7.0.5's parser mishandles (it loops, reads past the text, overflows the
// stack or spends seconds), and the guard's verdict on each. Every one also holds a valid entry,
// so a text that slipped through would change the restored state.
namespace testsupport
{
struct HostileXml
{
    const char* name;
    std::string bytes;
    quarn::XmlGuard::Verdict verdict;
};

inline void PrintTo (const HostileXml& c, std::ostream* os) { *os << c.name; }

inline std::string repeated (const std::string& s, size_t times)
{
    std::string out;
    out.reserve (s.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += s;
    return out;
}

inline std::vector<HostileXml> hostileXmlCases()
{
    using V = quarn::XmlGuard::Verdict;
    const std::string entry = "<PARAM id=\"drive\" value=\"40\"/>";
    const std::string open = "<PARAMS mordalePresetName=\"Hostile\">" + entry;
    const std::string close = "</PARAMS>";
    // The root is the first level.
    auto nested = [&] (size_t levelsBelowRoot)
    { return open + repeated ("<PARAM>", levelsBelowRoot) + repeated ("</PARAM>", levelsBelowRoot) + close; };

    return {
        // XmlDocument loops forever on a processing instruction followed by text.
        { "InstructionBeforeText", open + "<?x?>a" + close, V::processingInstruction },
        { "InstructionAfterRoot", open + close + "<?x?>", V::processingInstruction },
        { "DeclarationInsideRoot", open + "<?xml version=\"1.0\"?>" + close, V::processingInstruction },
        { "InstructionBeforeDeclaration", "<?x?><?xml version=\"1.0\"?>" + open + close, V::processingInstruction },
        // Truncated and invalid UTF-8: its reader steps over the terminator.
        { "TruncatedSequenceAtEnd", open + close + "\xe2\x82", V::invalidUtf8 },
        { "TruncatedSequenceInAttribute", open + "<PARAM id=\"\xf0\x9f", V::invalidUtf8 },
        { "TruncatedSequenceBeforeQuote", open + "<PARAM id=\"\xf0\x9f\x98\"/>" + close, V::invalidUtf8 },
        { "LoneContinuationByte", open + "\x80" + close, V::invalidUtf8 },
        { "OverlongSlash", open + "<PARAM id=\"\xc0\xaf\"/>" + close, V::invalidUtf8 },
        { "OverlongThreeBytes", open + "\xe0\x80\xaf" + close, V::invalidUtf8 },
        { "Surrogate", open + "\xed\xa0\x80" + close, V::invalidUtf8 },
        { "BeyondUnicode", open + "\xf4\x90\x80\x80" + close, V::invalidUtf8 },
        { "FiveByteForm", open + "\xf8\x88\x80\x80\x80" + close, V::invalidUtf8 },
        { "ByteFF", open + "\xff" + close, V::invalidUtf8 },
        { "NulInsideText", open + std::string (1, '\0') + close, V::nulByte },
        { "NulAfterRoot", open + close + std::string (1, '\0'), V::nulByte },
        // Recursion per level: the stack overflows at some thousands, a ValueTree takes seconds.
        { "EightThousandLevels", nested (8000), V::tooDeep },
        { "ThreeThousandLevels", nested (3000), V::tooDeep },
        { "OneLevelTooDeep", nested ((size_t) quarn::XmlGuard::maxDepth), V::tooDeep },
        // DTD: a self-referencing entity recurses without end, the tokeniser copies a negative size.
        { "SelfReferencingEntity",
          "<!DOCTYPE PARAMS [<!ENTITY a \"&a;&a;\">]>" + open + "<PARAM id=\"mix\" value=\"&a;\"/>" + close,
          V::markupDeclaration },
        { "EntityWithPartialReference", "<!DOCTYPE PARAMS [<!ENTITY e \"a&b;\">]>" + open + "&e;" + close,
          V::markupDeclaration },
        { "ExternalDoctype", "<!DOCTYPE PARAMS SYSTEM \"/etc/passwd\">" + open + close, V::markupDeclaration },
        { "EntityDeclarationInsideRoot", open + "<!ENTITY a \"x\">" + close, V::markupDeclaration },
        { "ElementDeclaration", open + "<!ELEMENT PARAM ANY>" + close, V::markupDeclaration },
        // Without a DTD nothing else is defined; JUCE parses an undefined entity's name as markup.
        { "UndefinedEntity", open + "&a;" + close, V::undefinedReference },
        { "EntityNameIsMarkup", open + "&<PARAM id=\"mix\" value=\"0.1\"/>;" + close, V::undefinedReference },
        { "UnterminatedReference", open + "&amp" + close, V::undefinedReference },
        { "UpperCaseEntity", open + "<PARAM id=\"a&AMP;b\"/>" + close, V::undefinedReference },
        { "ZeroCodePoint", open + "<PARAM id=\"&#0;\"/>" + close, V::undefinedReference },
        { "CodePointBeyondUnicode", open + "&#x110000;" + close, V::undefinedReference },
        { "SurrogateCodePoint", open + "&#xD800;" + close, V::undefinedReference },
        { "OverlongDecimalReference", open + "&#00000065;" + close, V::undefinedReference },
        { "DecimalReferenceWithLetters", open + "&#6a;" + close, V::undefinedReference },
        // Unterminated constructs: the reader runs to the end and beyond.
        { "UnterminatedComment", open + "<!-- " + close, V::malformed },
        { "UnterminatedCdata", open + "<![CDATA[abc" + close, V::malformed },
        { "UnterminatedAttribute", open + "<PARAM id=\"drive" + close, V::malformed },
        { "UnterminatedCloseTag", open + "</PARAMS", V::malformed },
        { "UnterminatedDeclaration", "<?xml version=\"1.0\"" + open + close, V::malformed },
        { "UnclosedRoot", open, V::malformed },
        { "StrayCloseTag", open + close + close, V::malformed },
        { "SecondRoot", open + close + open + close, V::malformed },
        { "TextBeforeRoot", "x" + open + close, V::malformed },
        { "UnquotedValue", open + "<PARAM id=drive value=\"1\"/>" + close, V::malformed },
        { "LessThanInValue", open + "<PARAM id=\"a<b\"/>" + close, V::malformed },
        { "SpaceAfterOpeningBracket", open + "< PARAM id=\"mix\"/>" + close, V::malformed },
        { "CommentInsideTag", "<PARAMS <!-- x --> a=\"1\">" + entry + close, V::malformed },
        { "CdataOutsideRoot", "<![CDATA[x]]>" + open + close, V::malformed },
        { "OnlyDeclaration", "<?xml version=\"1.0\"?>", V::noRootElement },
        { "OnlyWhiteSpace", " \r\n\t", V::noRootElement },
        // A size no state or preset comes near, even when everything else is in order.
        { "OneByteTooLarge",
          [&]
          {
              const auto frame = open + "<!--" + "-->" + close;
              return open + "<!--" + std::string (quarn::XmlGuard::maxTextBytes + 1 - frame.size(), ' ') + "-->"
                     + close;
          }(),
          V::tooLarge },
    };
}
} // namespace testsupport
