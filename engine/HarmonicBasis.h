#pragma once

#include <vector>

// Cosines and sines of the first 16 harmonics at n points of one period, sampled at the
// midpoints (i + 0.5) 2 pi / n so that the quarter-wave symmetry of a shaped sine maps the
// first quarter onto the other three exactly. Row 1 of the sines is also the test tone.
class HarmonicBasis
{
public:
    static constexpr int numHarmonics = 16;
    static constexpr int maxPoints = 1024;

    // n must be a multiple of 4 from 4 to maxPoints; otherwise the basis is left empty and
    // false returned. Allocates.
    bool prepare (int n);

    int getSize() const noexcept { return size; }

    // Entry (h - 1) n + i holds cos / sin of h (i + 0.5) 2 pi / n, h = 1 .. 16.
    const std::vector<double>& getCosTable() const noexcept { return cosTable; }
    const std::vector<double>& getSinTable() const noexcept { return sinTable; }

    // Row of harmonic h (1 .. 16), n values.
    const double* cosRow (int h) const noexcept { return cosTable.data() + (h - 1) * size; }
    const double* sinRow (int h) const noexcept { return sinTable.data() + (h - 1) * size; }

private:
    int size = 0;
    std::vector<double> cosTable;
    std::vector<double> sinTable;
};
