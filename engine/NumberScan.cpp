#include "engine/NumberScan.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#if ! JUCE_WINDOWS
 #include <locale.h>
#endif

namespace quarn
{
namespace
{
bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
bool isSign (char c) noexcept { return c == '+' || c == '-'; }

// The characters are already known to form a well-made number, so the C library's reader in the
// "C" locale gives the correctly rounded double whatever locale the host has set. JUCE's own
// reader keeps only 18 digits counted from the point (a tiny value written with many leading
// zeros reads as 0) and overflows a plain int on a long exponent.
double toDouble (const std::string& number)
{
#if JUCE_WINDOWS
    static _locale_t cLocale = _create_locale (LC_ALL, "C");
    return _strtod_l (number.c_str(), nullptr, cLocale);
#else
    static locale_t cLocale = newlocale (LC_ALL_MASK, "C", nullptr);
    return strtod_l (number.c_str(), nullptr, cLocale);
#endif
}
} // namespace

ScannedNumber scanNumber (const juce::String& text)
{
    const auto s = text.trim();

    // Read as UTF-8 bytes from a pointer rather than by character index: indexing a UTF-8 string
    // walks it from the start each time, and a preset file may hold a very long value. Every
    // character the number may contain is ASCII, and no byte of a longer UTF-8 sequence is; the
    // terminating zero matches none of the tests below.
    const char* const start = s.toRawUTF8();
    const char* p = start;

    if (isSign (*p))
        ++p;

    bool anyDigit = false;
    while (isDigit (*p))
    {
        ++p;
        anyDigit = true;
    }

    if (*p == '.')
    {
        ++p;
        while (isDigit (*p))
        {
            ++p;
            anyDigit = true;
        }
    }

    if (! anyDigit)
        return {};

    if (*p == 'e' || *p == 'E')
    {
        auto* q = p + 1;
        if (isSign (*q))
            ++q;

        if (! isDigit (*q))
            return {};

        while (isDigit (*q))
            ++q;
        p = q;
    }

    ScannedNumber result;
    result.value = toDouble (std::string (start, (size_t) (p - start)));
    result.rest = juce::String::fromUTF8 (p).trim().toLowerCase();
    result.valid = std::isfinite (result.value);
    return result;
}
} // namespace quarn
