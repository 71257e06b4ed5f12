#include "editor/BoxFilter.h"

#include <cmath>
#include <vector>

namespace
{
// For each result index, the source indices and weights it averages along one axis.
struct Tap
{
    int index;
    float weight;
};

std::vector<std::vector<Tap>> makeTaps (int sourceSize, int resultSize, float coveredSize)
{
    std::vector<std::vector<Tap>> taps ((size_t) resultSize);
    const double ratio = (double) sourceSize / (double) coveredSize;

    for (int i = 0; i < resultSize; ++i)
    {
        const double start = (double) i * ratio;
        const double end = juce::jmin ((double) (i + 1) * ratio, (double) sourceSize);
        if (end <= start)
            continue;

        double total = 0.0;
        for (int k = (int) std::floor (start); k < (int) std::ceil (end); ++k)
        {
            const double w = juce::jmin (end, (double) k + 1.0) - juce::jmax (start, (double) k);
            if (w > 0.0)
            {
                taps[(size_t) i].push_back ({ k, (float) w });
                total += w;
            }
        }
        for (auto& t : taps[(size_t) i])
            t.weight = (float) (t.weight / total);
    }
    return taps;
}
} // namespace

juce::Image makeBoxFilteredCopy (const juce::Image& source, int width, int height, float coveredWidth, float coveredHeight)
{
    if (! source.isValid() || width <= 0 || height <= 0 || ! (coveredWidth > 0.0f) || ! (coveredHeight > 0.0f))
        return {};

    const int sw = source.getWidth(), sh = source.getHeight();
    const auto columns = makeTaps (sw, width, coveredWidth);
    const auto rows = makeTaps (sh, height, coveredHeight);

    // Premultiplied channels, so that transparent pixels carry no colour into their neighbours.
    std::vector<float> horizontal ((size_t) (width * sh * 4), 0.0f);
    {
        const juce::Image::BitmapData src (source, juce::Image::BitmapData::readOnly);
        std::vector<float> line ((size_t) sw * 4);
        for (int y = 0; y < sh; ++y)
        {
            for (int x = 0; x < sw; ++x)
            {
                const auto c = src.getPixelColour (x, y);
                const float a = c.getFloatAlpha();
                line[(size_t) x * 4 + 0] = c.getFloatRed() * a;
                line[(size_t) x * 4 + 1] = c.getFloatGreen() * a;
                line[(size_t) x * 4 + 2] = c.getFloatBlue() * a;
                line[(size_t) x * 4 + 3] = a;
            }
            float* out = horizontal.data() + (size_t) y * (size_t) width * 4;
            for (int i = 0; i < width; ++i)
                for (const auto& t : columns[(size_t) i])
                    for (int ch = 0; ch < 4; ++ch)
                        out[i * 4 + ch] += line[(size_t) t.index * 4 + (size_t) ch] * t.weight;
        }
    }

    juce::Image result (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Image::BitmapData dst (result, juce::Image::BitmapData::writeOnly);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
        {
            float sum[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
            for (const auto& t : rows[(size_t) j])
            {
                const float* in = horizontal.data() + ((size_t) t.index * (size_t) width + (size_t) i) * 4;
                for (int ch = 0; ch < 4; ++ch)
                    sum[ch] += in[ch] * t.weight;
            }
            const float a = sum[3];
            if (a <= 0.0f)
                continue;
            dst.setPixelColour (i, j, juce::Colour::fromFloatRGBA (sum[0] / a, sum[1] / a, sum[2] / a, a));
        }
    return result;
}
