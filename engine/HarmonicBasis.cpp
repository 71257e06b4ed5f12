/*
 * Fills both tables row by row, one row of n values per harmonic, and publishes the size only once
 * they are complete.
 */
#include "engine/HarmonicBasis.h"

#include <cmath>

bool HarmonicBasis::prepare (int n)
{
    // Emptied before the check, so a rejected n doesn't leave the previous basis in place.
    size = 0;
    cosTable.clear();
    sinTable.clear();
    if (n < 4 || n > maxPoints || n % 4 != 0)
        return false;

    constexpr double twoPi = 6.283185307179586476925286766559005768;
    cosTable.resize ((size_t) (numHarmonics * n));
    sinTable.resize ((size_t) (numHarmonics * n));
    for (int h = 1; h <= numHarmonics; ++h)
    {
        for (int i = 0; i < n; ++i)
        {
            const double angle = (double) h * ((double) i + 0.5) * twoPi / (double) n;
            const auto index = (size_t) ((h - 1) * n + i);
            cosTable[index] = std::cos (angle);
            sinTable[index] = std::sin (angle);
        }
    }
    size = n;
    return true;
}
