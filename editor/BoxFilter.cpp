/*
 * Shrinks an image by area averaging, one axis at a time. Weight tables are first worked out for
 * columns and rows; each source row is then squeezed to the result width in a float buffer, and
 * finally those squeezed rows are mixed into result rows and turned back into bytes. Both passes
 * work on premultiplied floats, and rounding to 8 bits waits until the end.
 */
#include "editor/BoxFilter.h"

#include <cmath>
#include <vector>

namespace
{
// For each result index along one axis, the source indices it averages and their weights,
// stored one after another: result index i owns the entries first[i] .. first[i + 1] - 1.
struct Taps
{
    // Holds one entry more than there are results, so first[i + 1] is valid for the last one too.
    std::vector<int> first;
    std::vector<int> index;
    std::vector<float> weight;
};

// Result i covers the source span from i * ratio to (i + 1) * ratio, cut off at the source's end.
// Three source pixels over a covered size of 2 give a ratio of 1.5: result 0 takes pixel 0 whole
// and pixel 1 by half, which normalise to 2/3 and 1/3.
Taps makeTaps (int sourceSize, int resultSize, float coveredSize)
{
    Taps taps;
    taps.first.reserve ((size_t) resultSize + 1);
    const double ratio = (double) sourceSize / (double) coveredSize;

    for (int i = 0; i < resultSize; ++i)
    {
        // Pushed before the early exit below, so that a result beyond the covered size still owns
        // a range, an empty one.
        taps.first.push_back ((int) taps.index.size());

        const double start = (double) i * ratio;
        // The cut also keeps every index k below sourceSize, so the passes can read without bounds
        // checks.
        const double end = juce::jmin ((double) (i + 1) * ratio, (double) sourceSize);
        if (end <= start)
            continue;

        const size_t begin = taps.index.size();
        double total = 0.0;
        for (int k = (int) std::floor (start); k < (int) std::ceil (end); ++k)
        {
            // The length of pixel k that lies inside the span: 1 for an inner pixel, a fraction at
            // the ends.
            const double w = juce::jmin (end, (double) k + 1.0) - juce::jmax (start, (double) k);
            if (w > 0.0)
            {
                taps.index.push_back (k);
                taps.weight.push_back ((float) w);
                total += w;
            }
        }
        // Dividing by the sum actually gathered keeps the tone of a last result that is covered
        // only in part: with 5 pixels over 2.5, result 2 sees just pixel 4 and gives it weight 1.
        for (size_t t = begin; t < taps.weight.size(); ++t)
            taps.weight[t] = (float) (taps.weight[t] / total);
    }
    taps.first.push_back ((int) taps.index.size());
    return taps;
}

// The framework's own float-to-byte step for colour channels, inlined.
inline juce::uint8 toByte (float n) noexcept
{
    return n <= 0.0f ? 0 : (n >= 1.0f ? 255 : (juce::uint8) juce::roundToInt (n * 255.0f));
}

// One source row as premultiplied float channels (r, g, b, a per pixel), with exactly the values
// the image's colour accessors (unpremultiplied bytes over 255) would give.
void readRow (const juce::Image::BitmapData& src, int y, float* line)
{
    const auto* pixel = src.getLinePointer (y);
    const int width = src.width, stride = src.pixelStride;
    const auto format = src.pixelFormat;

    for (int x = 0; x < width; ++x, pixel += stride, line += 4)
    {
        juce::uint8 r, g, b, alpha;
        if (format == juce::Image::RGB)
        {
            const auto& p = *reinterpret_cast<const juce::PixelRGB*> (pixel);
            r = p.getRed(), g = p.getGreen(), b = p.getBlue(), alpha = 255;
        }
        else if (format == juce::Image::ARGB)
        {
            const auto p = reinterpret_cast<const juce::PixelARGB*> (pixel)->getUnpremultiplied();
            r = p.getRed(), g = p.getGreen(), b = p.getBlue(), alpha = p.getAlpha();
        }
        else
        {
            const auto c = src.getPixelColour (x, y);
            r = c.getRed(), g = c.getGreen(), b = c.getBlue(), alpha = c.getAlpha();
        }

        // Scaling by the float alpha, after the byte values were unpremultiplied, is what makes
        // the channels premultiplied for the sums.
        const float a = (float) alpha / 255.0f;
        line[0] = ((float) r / 255.0f) * a;
        line[1] = ((float) g / 255.0f) * a;
        line[2] = ((float) b / 255.0f) * a;
        line[3] = a;
    }
}
} // namespace

juce::Image makeBoxFilteredCopy (const juce::Image& source, int width, int height, float coveredWidth, float coveredHeight,
                                 juce::Image::PixelFormat format)
{
    // The negated comparisons also reject NaN sizes, which a plain <= 0 test would let through.
    // Callers get an invalid image.
    if (! source.isValid() || width <= 0 || height <= 0 || ! (coveredWidth > 0.0f) || ! (coveredHeight > 0.0f)
        || (format != juce::Image::ARGB && format != juce::Image::RGB))
        return {};

    const int sw = source.getWidth(), sh = source.getHeight();
    const auto columns = makeTaps (sw, width, coveredWidth);
    const auto rows = makeTaps (sh, height, coveredHeight);
    const size_t rowFloats = (size_t) width * 4;

    // Premultiplied channels, so that transparent pixels carry no colour into their neighbours.
    // Every sum adds its taps in index order, one channel at a time.
    std::vector<float> horizontal (rowFloats * (size_t) sh, 0.0f);
    {
        const juce::Image::BitmapData src (source, juce::Image::BitmapData::readOnly);
        std::vector<float> line ((size_t) sw * 4);
        const float* row = line.data();
        const int* firstColumn = columns.first.data();
        const int* columnIndex = columns.index.data();
        const float* columnWeight = columns.weight.data();
        for (int y = 0; y < sh; ++y)
        {
            readRow (src, y, line.data());
            float* out = horizontal.data() + (size_t) y * rowFloats;
            for (int i = 0; i < width; ++i, out += 4)
            {
                float r = out[0], g = out[1], b = out[2], a = out[3];
                for (int t = firstColumn[i], end = firstColumn[i + 1]; t < end; ++t)
                {
                    const float* in = row + (size_t) columnIndex[t] * 4;
                    const float w = columnWeight[t];
                    r += in[0] * w;
                    g += in[1] * w;
                    b += in[2] * w;
                    a += in[3] * w;
                }
                out[0] = r, out[1] = g, out[2] = b, out[3] = a;
            }
        }
    }

    // Created cleared, because pixels without coverage are skipped below and keep this initial
    // value.
    juce::Image result (format, width, height, true, juce::SoftwareImageType());
    juce::Image::BitmapData dst (result, juce::Image::BitmapData::writeOnly);
    std::vector<float> sum (rowFloats);
    for (int j = 0; j < height; ++j)
    {
        std::fill (sum.begin(), sum.end(), 0.0f);
        // The restrict promise holds because sum and horizontal are separate vectors; it lets the
        // compiler vectorise the inner loop.
        float* __restrict total = sum.data();
        for (int t = rows.first[(size_t) j]; t < rows.first[(size_t) j + 1]; ++t)
        {
            const float* __restrict in = horizontal.data() + (size_t) rows.index[(size_t) t] * rowFloats;
            const float w = rows.weight[(size_t) t];
            for (size_t k = 0; k < rowFloats; ++k)
                total[k] += in[k] * w;
        }

        auto* pixel = dst.getLinePointer (j);
        for (int i = 0; i < width; ++i, pixel += dst.pixelStride)
        {
            const float* s = sum.data() + (size_t) i * 4;
            const float a = s[3];
            // Guards the divisions by alpha that follow.
            if (a <= 0.0f)
                continue;
            juce::PixelARGB colour (toByte (a), toByte (s[0] / a), toByte (s[1] / a), toByte (s[2] / a));
            colour.premultiply();
            // RGB stores the premultiplied colour and drops alpha, so a source that is not opaque
            // comes out darkened, as if over black.
            if (format == juce::Image::RGB)
                reinterpret_cast<juce::PixelRGB*> (pixel)->set (colour);
            else
                reinterpret_cast<juce::PixelARGB*> (pixel)->set (colour);
        }
    }
    return result;
}
