/*
 * Decides whether a block of bytes is plain enough XML to hand to juce::parseXML, and parses it
 * only then. Both parse overloads, parseFile and parseBinary find the text in their own way and
 * meet in parseChecked, which runs check before anything else. That check goes from cheap to
 * detailed: size, then encoding, then structure, and each stage relies on the one before, since
 * StructureScan takes it for granted that the bytes are valid UTF-8 without NULs. Within the scan
 * the cursor p is the shared state: each helper starts at p and, on success, leaves it just past
 * what it consumed.
 */
#include "engine/XmlGuard.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace quarn
{
namespace
{
using Verdict = XmlGuard::Verdict;

// Read as a little-endian number, so the lowest byte, 0x56 or 'V', comes first in the block.
constexpr uint32_t binaryXmlMagic = 0x21324356; // "VC2!", as copyXmlToBinary writes it

bool hasByteOrderMark (const uint8_t* s, size_t n) noexcept
{
    return n >= 3 && s[0] == 0xef && s[1] == 0xbb && s[2] == 0xbf;
}

// Strict UTF-8: the shortest form only, no surrogates, nothing above U+10FFFF, every sequence
// complete inside the text.
Verdict checkEncoding (const uint8_t* s, size_t n) noexcept
{
    // At the top of each turn i stands on the first byte of a sequence, so a continuation byte met
    // here is a stray one and falls through to invalidUtf8.
    for (size_t i = 0; i < n;)
    {
        const auto b = s[i];
        if (b == 0)
            return Verdict::nulByte;
        if (b < 0x80)
        {
            ++i;
            continue;
        }

        size_t length;
        // The first byte can narrow this range. After 0xe0 a second byte below 0xa0 would spell a
        // code point under U+0800, which fits in two bytes; after 0xed one above 0x9f would spell
        // a surrogate. After 0xf0 the lower bound keeps out code points under U+10000, and after
        // 0xf4 the upper bound keeps out those above U+10FFFF.
        uint8_t low = 0x80, high = 0xbf; // the range of the second byte
        // 0xc0 and 0xc1 are left out because they could only begin overlong forms of ASCII.
        if (b >= 0xc2 && b <= 0xdf)
            length = 2;
        else if (b >= 0xe0 && b <= 0xef)
        {
            length = 3;
            if (b == 0xe0)
                low = 0xa0;
            else if (b == 0xed)
                high = 0x9f;
        }
        else if (b >= 0xf0 && b <= 0xf4)
        {
            length = 4;
            if (b == 0xf0)
                low = 0x90;
            else if (b == 0xf4)
                high = 0x8f;
        }
        else
            return Verdict::invalidUtf8;

        // The length test must come first: it keeps the reads of s[i + 1] here and s[i + k] below
        // inside the text. With 0xe2 0x82 as the last two bytes, n - i is 2 and length is 3, so
        // the text is refused before a third byte is looked at.
        if (n - i < length || s[i + 1] < low || s[i + 1] > high)
            return Verdict::invalidUtf8;
        for (size_t k = 2; k < length; ++k)
            if ((s[i + k] & 0xc0) != 0x80)
                return Verdict::invalidUtf8;
        i += length;
    }
    return Verdict::accepted;
}

// The structure, over text already known to be valid UTF-8 without NUL bytes. Only ASCII bytes
// carry meaning; the bytes of longer sequences are content.
class StructureScan
{
public:
    StructureScan (const uint8_t* text, size_t size) noexcept : s (text), n (size) {}

    Verdict run() noexcept
    {
        if (hasByteOrderMark (s, n))
            p = 3;
        skipWhiteSpace();
        // The byte after "<?xml" has to end the name. Something like "<?xmlfoo" is not a
        // declaration, so it is left for the loop, which reports it as a processing instruction.
        if (startsWith ("<?xml") && p + 5 < n && (isWhiteSpace (s[p + 5]) || s[p + 5] == '?'))
            if (! skipPast ("?>", p + 5))
                return Verdict::malformed;

        // Counts the elements now open, without remembering their names. rootSeen stays true after
        // the root has closed, which is how a second root is noticed.
        int depth = 0;
        bool rootSeen = false;
        // Every turn either returns or moves p forward by at least one byte, so the loop ends for
        // any input. A new branch has to keep that.
        while (p < n)
        {
            const auto c = s[p];
            if (c == '<')
            {
                // Comments and CDATA also begin with "<!", so both must be tested before the
                // branch that refuses markup declarations.
                if (startsWith ("<!--"))
                {
                    // The search starts after the four opening characters, so the dashes of
                    // "<!-->" cannot serve as its end as well.
                    if (! skipPast ("-->", p + 4))
                        return Verdict::malformed;
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (depth == 0 || ! skipPast ("]]>", p + 9))
                        return Verdict::malformed;
                }
                else if (at (p + 1) == '!')
                    return Verdict::markupDeclaration;
                else if (at (p + 1) == '?')
                    return Verdict::processingInstruction;
                else if (at (p + 1) == '/')
                {
                    p += 2;
                    // An end tag with nothing open stops here, which keeps depth from going below
                    // zero.
                    if (depth == 0 || ! skipName())
                        return Verdict::malformed;
                    skipWhiteSpace();
                    if (at (p) != '>')
                        return Verdict::malformed;
                    ++p;
                    --depth;
                }
                else
                {
                    if (depth == 0 && rootSeen)
                        return Verdict::malformed;
                    bool opens = false;
                    if (const auto v = scanStartTag (opens); v != Verdict::accepted)
                        return v;
                    rootSeen = true;
                    // An element that closes itself leaves depth alone. With maxDepth at 8, the
                    // ninth element open at the same time gives tooDeep.
                    if (opens && ++depth > XmlGuard::maxDepth)
                        return Verdict::tooDeep;
                }
            }
            else if (depth == 0)
            {
                // Outside the root only white space (and the comments above) may stand.
                if (! isWhiteSpace (c))
                    return Verdict::malformed;
                ++p;
            }
            else if (c == '&')
            {
                if (const auto v = scanReference(); v != Verdict::accepted)
                    return v;
            }
            else
                ++p;
        }

        if (depth != 0)
            return Verdict::malformed;
        // Text holding only white space, comments or a declaration gets here with rootSeen still
        // false.
        return rootSeen ? Verdict::accepted : Verdict::noRootElement;
    }

private:
    const uint8_t* s;
    size_t n;
    size_t p = 0;

    // Past the end this gives -1, which equals no byte and belongs to no character class below, so
    // callers can look ahead without a bounds check of their own. The return type is int to leave
    // room for that value.
    int at (size_t i) const noexcept { return i < n ? s[i] : -1; }

    static bool isWhiteSpace (int c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isLetter (int c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit (int c) noexcept { return c >= '0' && c <= '9'; }
    static bool isNameStart (int c) noexcept { return isLetter (c) || c == '_' || c == ':'; }
    static bool isNameChar (int c) noexcept { return isNameStart (c) || isDigit (c) || c == '-' || c == '.'; }

    bool startsWith (const char* literal) const noexcept
    {
        const auto length = std::strlen (literal);
        // The subtraction needs p <= n, which holds because p only moves past bytes already known
        // to exist.
        return n - p >= length && std::memcmp (s + p, literal, length) == 0;
    }

    // Moves p past the first occurrence of the literal at or after from.
    bool skipPast (const char* literal, size_t from) noexcept
    {
        const auto length = std::strlen (literal);
        // The bound is written as a sum because n - length would wrap round when the text is
        // shorter than the literal. If nothing is found, p stays where it was.
        for (size_t i = from; i + length <= n; ++i)
        {
            if (std::memcmp (s + i, literal, length) == 0)
            {
                p = i + length;
                return true;
            }
        }
        return false;
    }

    void skipWhiteSpace() noexcept
    {
        while (p < n && isWhiteSpace (s[p]))
            ++p;
    }

    // Returns false without moving p when no name starts here, including at the end of the text.
    bool skipName() noexcept
    {
        if (! isNameStart (at (p)))
            return false;
        while (p < n && isNameChar (s[p]))
            ++p;
        return true;
    }

    // p at the '<' of a start tag; leaves p after its '>'.
    Verdict scanStartTag (bool& opens) noexcept
    {
        ++p;
        if (! skipName())
            return Verdict::malformed;
        // Each turn reads either the end of the tag or one whole attribute. opens is set only on
        // the two accepted exits, so the caller reads it only after an accepted verdict.
        for (;;)
        {
            skipWhiteSpace();
            if (at (p) == '>')
            {
                ++p;
                opens = true;
                return Verdict::accepted;
            }
            if (at (p) == '/' && at (p + 1) == '>')
            {
                p += 2;
                opens = false;
                return Verdict::accepted;
            }
            // Attribute names are checked for form but not compared, so a repeated attribute
            // passes; for states, canonicalState settles which value counts.
            if (! skipName())
                return Verdict::malformed;
            skipWhiteSpace();
            if (at (p) != '=')
                return Verdict::malformed;
            ++p;
            skipWhiteSpace();
            // Kept so that only the same mark ends the value: an apostrophe inside double quotes
            // is ordinary content.
            const auto quote = at (p);
            if (quote != '"' && quote != '\'')
                return Verdict::malformed;
            ++p;
            for (;;)
            {
                const auto c = at (p);
                if (c == quote)
                {
                    ++p;
                    break;
                }
                // A negative c means the text ended inside the value.
                if (c < 0 || c == '<')
                    return Verdict::malformed;
                if (c == '&')
                {
                    if (const auto v = scanReference(); v != Verdict::accepted)
                        return v;
                }
                else
                    ++p;
            }
        }
    }

    // p at an '&'; leaves p after the reference's ';'.
    Verdict scanReference() noexcept
    {
        // The names include their ';', so "&amp" without one matches nothing here and, having no
        // '#', is refused just below.
        for (const char* name : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
        {
            if (startsWith (name))
            {
                p += std::strlen (name);
                return Verdict::accepted;
            }
        }
        if (at (p + 1) != '#')
            return Verdict::undefinedReference;

        // A code point as JUCE reads it: decimal up to 7 digits, hexadecimal up to 6, enough for
        // U+10FFFF; longer forms make its reader stop in the middle.
        const bool hex = at (p + 2) == 'x' || at (p + 2) == 'X';
        // Starts at the first digit, after "&#" or "&#x". For "&#x41;" the loop makes 4, then 4 *
        // 16 + 1 = 65, and stops on the ';'.
        auto i = p + (hex ? 3 : 2);
        uint32_t value = 0;
        int digits = 0;
        for (; i < n && s[i] != ';'; ++i, ++digits)
        {
            const int c = s[i];
            int d;
            if (isDigit (c))
                d = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return Verdict::undefinedReference;
            // Leading zeros count as digits too, so "&#00000065;" with its eight is refused. The
            // limit also bounds value to 9999999 or 0xffffff, so the 32-bit arithmetic cannot
            // overflow.
            if (digits >= (hex ? 6 : 7))
                return Verdict::undefinedReference;
            value = value * (hex ? 16u : 10u) + (uint32_t) d;
        }
        // i >= n means the text ended before a ';', and digits == 0 catches "&#;".
        if (i >= n || digits == 0 || value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return Verdict::undefinedReference;
        p = i + 1;
        return Verdict::accepted;
    }
};

std::unique_ptr<juce::XmlElement> parseChecked (const char* text, size_t numBytes)
{
    if (XmlGuard::check (text, numBytes) != Verdict::accepted)
        return {};
    // check steps over the mark but does not remove it, so it is cut off here before the text
    // becomes a string.
    if (hasByteOrderMark (reinterpret_cast<const uint8_t*> (text), numBytes))
    {
        text += 3;
        numBytes -= 3;
    }
    // The cast to int cannot lose anything, as check has already refused text above maxTextBytes.
    return juce::parseXML (juce::String::fromUTF8 (text, (int) numBytes));
}
} // namespace

XmlGuard::Verdict XmlGuard::check (const void* utf8, size_t numBytes) noexcept
{
    // Tested before any byte is read, so the size of the input cannot drive the cost of the passes
    // below.
    if (numBytes > maxTextBytes)
        return Verdict::tooLarge;
    if (utf8 == nullptr || numBytes == 0)
        return Verdict::noRootElement;
    const auto* s = static_cast<const uint8_t*> (utf8);
    if (const auto v = checkEncoding (s, numBytes); v != Verdict::accepted)
        return v;
    return StructureScan (s, numBytes).run();
}

XmlGuard::Verdict XmlGuard::check (const juce::String& text) noexcept
{
    // The byte count leaves out the string's terminating zero, which would otherwise be reported
    // as nulByte.
    return check (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

const char* XmlGuard::describe (Verdict verdict) noexcept
{
    switch (verdict)
    {
        case Verdict::accepted: return "accepted";
        case Verdict::tooLarge: return "too large";
        case Verdict::invalidUtf8: return "not valid UTF-8";
        case Verdict::nulByte: return "contains a NUL byte";
        case Verdict::markupDeclaration: return "contains a markup declaration";
        case Verdict::processingInstruction: return "contains a processing instruction";
        case Verdict::undefinedReference: return "refers to an undefined entity";
        case Verdict::tooDeep: return "nested too deep";
        case Verdict::noRootElement: return "has no root element";
        case Verdict::malformed: return "malformed";
    }
    // Reached only by a value that is none of the enumerators, since each of those returns above.
    return "malformed";
}

std::unique_ptr<juce::XmlElement> XmlGuard::parse (const void* utf8, size_t numBytes)
{
    return parseChecked (static_cast<const char*> (utf8), numBytes);
}

std::unique_ptr<juce::XmlElement> XmlGuard::parse (const juce::String& text)
{
    return parseChecked (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> XmlGuard::parseFile (const juce::File& file)
{
    const auto size = file.getSize();
    // Checked before loading, so an oversized file is never brought into memory. The sign is
    // tested first because a negative size would turn into a huge one in the cast. check measures
    // the loaded bytes again.
    if (size <= 0 || (uint64_t) size > maxTextBytes)
        return {};
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    return parseChecked (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> XmlGuard::parseBinary (const void* data, size_t numBytes)
{
    // Four bytes of magic and four of length come before the text, so a block of 8 bytes or fewer
    // has none.
    if (data == nullptr || numBytes <= 8)
        return {};
    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return {};
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length == 0 || length > (uint32_t) std::numeric_limits<int>::max())
        return {};
    // The stated length is cut to what the block holds: 100 bytes claiming 5000 of text give 92.
    // Bytes after the stated length, such as a closing NUL, stay out of the check.
    return parseChecked (bytes + 8, std::min ((size_t) length, numBytes - 8));
}
} // namespace quarn
