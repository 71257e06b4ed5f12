/*
 * Computes images pixel by pixel in software ARGB bitmaps that start fully transparent, so the
 * loops can skip a pixel to leave it empty. The two layer functions rasterise their input at 8
 * pixels per unit, read its alpha into float grids, run distanceTransform or gaussianBlur over
 * them and shade the result into a second image. The ring, the capsule and the knob shadow need no
 * input picture and are evaluated from formulas at each pixel centre. Apart from the two shadow
 * images kept by getSharedKnobShadowImage, nothing is remembered between calls.
 */
#include "lookandfeel/ImageToolkit.h"

#include "lookandfeel/KnobFrameBank.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skin
{
namespace
{
float clamp01 (float v) noexcept { return std::clamp (v, 0.0f, 1.0f); }

// Rises from 0 to 1 with zero slope at both ends, which avoids a visible crease where a ramp
// starts or stops. It only holds for u in 0..1, so the callers clamp first.
float smoothStep (float u) noexcept { return u * u * (3.0f - 2.0f * u); }

double clamp01 (double v) noexcept { return std::clamp (v, 0.0, 1.0); }

double smoothStep (double u) noexcept { return u * u * (3.0 - 2.0 * u); }

// The nearest of `size` pixel positions to v; a position that is not a number counts as the first.
int nearestIndex (float v, int size) noexcept
{
    // std::clamp passes NaN through, and converting NaN to int is undefined, so it has to be
    // caught before the cast.
    if (std::isnan (v))
        return 0;
    // Clamping while still a float keeps huge or infinite positions within the range of int.
    const auto rounded = std::nearbyint (std::clamp (v, 0.0f, (float) (size - 1)));
    return (int) rounded;
}

// Linear between the two rows around the fractional row y of the column; rows outside count as 0.
float sampleRows (const std::vector<float>& grid, int width, int height, int column, float y) noexcept
{
    const auto row0 = std::floor (y);
    // Row -1 is let through because its lower neighbour is row 0: at y = -0.25 the fraction is
    // 0.75 and the result is 0.75 of row 0, so values fade in at the border. Written as a
    // negation, the test also rejects NaN before the cast to int.
    if (!(row0 > -2.0f && row0 < (float) height))
        return 0.0f;
    const auto r0 = (int) row0;
    const auto fraction = y - row0;
    const auto above = r0 >= 0 ? grid[(size_t) r0 * (size_t) width + (size_t) column] : 0.0f;
    const auto below = r0 + 1 < height ? grid[(size_t) (r0 + 1) * (size_t) width + (size_t) column] : 0.0f;
    return above * (1.0f - fraction) + below * fraction;
}

juce::Image clearedImage (int width, int height)
{
    // The software image type keeps the pixels in ordinary memory, which the BitmapData loops read
    // and write directly.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

constexpr float diagonalStep = 1.414214f;
} // namespace

// Works in place with two sweeps. The first carries distances rightwards and downwards, the second
// leftwards and upwards, and each reads neighbours its own sweep has already settled, so the loop
// directions matter. The row 10000, 10000, 0 is unchanged by the first sweep and becomes 2, 1, 0
// in the second. A grid without any 0 keeps its seeds, and one smaller than width x height is left
// untouched.
void distanceTransform (std::vector<float>& grid, int width, int height)
{
    if (width <= 0 || height <= 0 || grid.size() < (size_t) width * (size_t) height)
        return;

    auto at = [&] (int x, int y) -> float& { return grid[(size_t) y * (size_t) width + (size_t) x]; };

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            auto d = at (x, y);
            if (x > 0)
                d = std::min (d, at (x - 1, y) + 1.0f);
            if (y > 0)
            {
                d = std::min (d, at (x, y - 1) + 1.0f);
                if (x > 0)
                    d = std::min (d, at (x - 1, y - 1) + diagonalStep);
                if (x + 1 < width)
                    d = std::min (d, at (x + 1, y - 1) + diagonalStep);
            }
            at (x, y) = d;
        }
    }

    for (int y = height - 1; y >= 0; --y)
    {
        for (int x = width - 1; x >= 0; --x)
        {
            auto d = at (x, y);
            if (x + 1 < width)
                d = std::min (d, at (x + 1, y) + 1.0f);
            if (y + 1 < height)
            {
                d = std::min (d, at (x, y + 1) + 1.0f);
                if (x + 1 < width)
                    d = std::min (d, at (x + 1, y + 1) + diagonalStep);
                if (x > 0)
                    d = std::min (d, at (x - 1, y + 1) + diagonalStep);
            }
            at (x, y) = d;
        }
    }
}

// Blurs along the rows into a scratch grid, then along the columns of that grid. With radius 15
// this costs 31 + 31 products per cell instead of 31 x 31. Sigma and scale must be above zero,
// because the weights divide by their squares.
std::vector<float> gaussianBlur (const std::vector<float>& grid, int width, int height, float sigma, float scale)
{
    // The fallback still has the requested number of cells, all zero, so a caller may index it as
    // usual.
    if (width <= 0 || height <= 0 || grid.size() < (size_t) width * (size_t) height)
        return std::vector<float> ((size_t) std::max (width, 0) * (size_t) std::max (height, 0), 0.0f);

    // Sigma 0.43 at scale 8 gives 10.32, hence radius 11 and a kernel of 23 weights.
    const auto radius = (int) std::trunc (std::ceil (sigma * scale * 3.0f));
    std::vector<float> kernel ((size_t) (2 * radius + 1));
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i)
    {
        const auto weight = std::exp (-0.5f * (float) (i * i) / (sigma * sigma * scale * scale));
        kernel[(size_t) (i + radius)] = weight;
        sum += weight;
    }
    // With the weights summing to 1, an even area away from the borders keeps its value.
    for (auto& weight : kernel)
        weight /= sum;

    const auto cells = (size_t) width * (size_t) height;
    std::vector<float> across (cells, 0.0f), result (cells, 0.0f);

    for (int y = 0; y < height; ++y)
    {
        const auto* in = grid.data() + (size_t) y * (size_t) width;
        auto* out = across.data() + (size_t) y * (size_t) width;
        for (int x = 0; x < width; ++x)
        {
            float total = 0.0f;
            // The limits keep x + i inside the row. The weights cut off are not made up for, so at
            // x = 0 a grid of ones yields only the centre weight plus one half of the kernel, a
            // little over 0.5.
            for (int i = std::max (-radius, -x); i <= std::min (radius, width - 1 - x); ++i)
                total += in[x + i] * kernel[(size_t) (i + radius)];
            out[x] = total;
        }
    }

    for (int y = 0; y < height; ++y)
    {
        auto* out = result.data() + (size_t) y * (size_t) width;
        for (int x = 0; x < width; ++x)
        {
            float total = 0.0f;
            for (int i = std::max (-radius, -y); i <= std::min (radius, height - 1 - y); ++i)
                total += across[(size_t) (y + i) * (size_t) width + (size_t) x] * kernel[(size_t) (i + radius)];
            out[x] = total;
        }
    }

    return result;
}

namespace
{
// Lengths are in the caller's units: depth of the cut, width of the bevel leading down to it,
// height of the lip. The rest are factors: brightness of the floor, share of light that ignores
// the slope, strength of the highlight and of the dark band. engravingFor fills them by position,
// so the field order must match its lists.
struct Engraving
{
    float depth, bevel, floorGain, ambient, glint, edgeShadow, lip;
};

Engraving engravingFor (int style) noexcept
{
    switch (style)
    {
        case 1:
            return { 0.48f, 0.36f, 1.3f, 0.66f, 0.12f, 0.14f, 0.025f };
        case 2:
            return { 0.85f, 0.48f, 1.48f, 0.48f, 0.2f, 0.25f, 0.04f };
        default:
            return { 0.68f, 0.32f, 1.75f, 0.48f, 0.25f, 0.22f, 0.018f };
    }
}
} // namespace

// Turns the shape into a mask, the mask into a signed distance, the distance into a height map,
// and then lights that surface while sampling the picture. The image is reset first, so each early
// return leaves it null; the first of them also leaves the layer's old bounds in place.
void renderShapeLayer (ShapeLayer& layer, const juce::Path& shape, const juce::Image& picture,
                       juce::Rectangle<float> pictureArea, int style, bool emphasiseRight)
{
    layer.image = {};
    if (shape.isEmpty() || !picture.isValid() || style == 0)
        return;

    const auto path = shape.getBounds();
    // The margin of 1.5 units is 12 pixels. It holds the raised lip and its fade, which end 0.55
    // units outside the edge, and guarantees empty pixels around the shape to measure distances
    // from.
    layer.x = path.getX() - 1.5f;
    layer.y = path.getY() - 1.5f;
    layer.w = std::max (path.getWidth() + 3.0f, 0.0f);
    layer.h = std::max (path.getHeight() + 3.0f, 0.0f);
    const auto width = (int) std::ceil (8.0f * layer.w);
    const auto height = (int) std::ceil (8.0f * layer.h);
    if (width <= 0 || height <= 0)
        return;

    const auto engraving = engravingFor (style);
    const auto emphasisX = path.getX() + 0.62f * path.getWidth();

    auto mask = clearedImage (width, height);
    {
        juce::Graphics g (mask);
        // Maps the layer's corner to pixel (0, 0), so the path's left edge lands at pixel 12. The
        // clip and stroke below are therefore given in path units too.
        g.addTransform (juce::AffineTransform::translation (-layer.x, -layer.y).scaled (8.0f));
        g.setColour (juce::Colours::white);
        g.fillPath (shape);
        if (emphasiseRight)
        {
            // The fill is already done, so this clip confines only the stroke. It has whole-unit
            // bounds, so the thickening may begin up to one unit to the right of emphasisX.
            g.reduceClipRegion (juce::Rectangle<int> ((int) std::ceil (emphasisX), (int) std::floor (path.getY()) - 1,
                                                      (int) std::ceil (path.getWidth()),
                                                      (int) std::ceil (path.getHeight()) + 2));
            g.strokePath (shape, juce::PathStrokeType (0.28f));
        }
    }

    const auto cells = (size_t) width * (size_t) height;
    std::vector<float> alpha (cells), inside (cells, 10000.0f), outside (cells, 10000.0f);
    {
        const juce::Image::BitmapData pixels (mask, juce::Image::BitmapData::readOnly);
        for (int i = 0; i < height; ++i)
        {
            for (int j = 0; j < width; ++j)
            {
                const auto index = (size_t) i * (size_t) width + (size_t) j;
                const auto a = pixels.getPixelColour (j, i).getAlpha();
                alpha[index] = (float) a / 255.0f;
                // Each pixel is a zero in exactly one of the two grids. One of its distances is
                // thus 0 after the transforms, and the difference below gets a clear sign: three
                // pixels inside a straight edge it is 3 x 0.125 = 0.375 units.
                if (a >= 128)
                    outside[index] = 0.0f;
                else
                    inside[index] = 0.0f;
            }
        }
    }
    distanceTransform (inside, width, height);
    distanceTransform (outside, width, height);

    // Signed distance in units, positive inside the shape, and the surface height: cut in by the
    // bevel inside, a small raised lip just outside.
    std::vector<float> signedDistance (cells), surface (cells);
    auto emphasised = [&] (int column)
    { return emphasiseRight && layer.x + ((float) column + 0.5f) / 8.0f >= emphasisX; };
    for (int i = 0; i < height; ++i)
    {
        for (int j = 0; j < width; ++j)
        {
            const auto index = (size_t) i * (size_t) width + (size_t) j;
            const auto sd = (inside[index] - outside[index]) * 0.125f;
            signedDistance[index] = sd;
            if (sd >= 0.0f)
            {
                // A shorter reach makes a steeper wall. Two pixels in, at 0.25 units, style 2 has
                // cut about 0.45 of its 0.85 depth, while the emphasised part is already at the
                // full 0.85.
                const auto reach = emphasised (j) ? 0.2f : engraving.bevel;
                surface[index] = -engraving.depth * smoothStep (clamp01 (sd / reach));
            }
            else
            {
                // The lip peaks 0.12 units outside the edge, about one pixel, and has shrunk to
                // about 1 per cent of its height at 0.55 units, where drawing stops.
                const auto u = (sd + 0.12f) / 0.2f;
                surface[index] = engraving.lip * std::exp (-(u * u));
            }
        }
    }

    // Deeper cuts throw a wider band: 3 pixels for style 1, 5 for style 2 and 4 for style 3.
    const auto shadowOffset = (int) std::nearbyint (engraving.depth * 8.0f * 0.75f);
    const juce::Image::BitmapData source (picture, juce::Image::BitmapData::readOnly);
    layer.image = clearedImage (width, height);
    const juce::Image::BitmapData pixels (layer.image, juce::Image::BitmapData::writeOnly);

    auto heightAt = [&] (int i, int j) { return surface[(size_t) i * (size_t) width + (size_t) j]; };
    auto alphaAt = [&] (int i, int j) { return alpha[(size_t) i * (size_t) width + (size_t) j]; };

    // The outermost pixels are left transparent because the slopes read all four neighbours.
    for (int i = 1; i + 1 < height; ++i)
    {
        for (int j = 1; j + 1 < width; ++j)
        {
            const auto sd = signedDistance[(size_t) i * (size_t) width + (size_t) j];
            if (sd < -0.55f)
                continue;

            const auto emphasis = emphasised (j);
            // The two samples lie 0.25 units apart, so the factor 4 gives the slope per unit. With
            // the sign turned, (gx, gy, 1) is the surface normal, and length normalises it.
            const auto gx = -(heightAt (i, j + 1) - heightAt (i, j - 1)) * 4.0f;
            const auto gy = -(heightAt (i + 1, j) - heightAt (i - 1, j)) * 4.0f;
            const auto length = std::sqrt (gx * gx + gy * gy + 1.0f);

            // Light comes from above, along (0, -0.82, 0.572). Dividing by 0.572 makes a flat
            // surface come out at exactly 1, so it keeps the picture's own brightness; the upper
            // wall of a cut turns darker and the lower wall brighter.
            const auto lit = engraving.ambient +
                             (1.0f - engraving.ambient) * std::max (0.0f, (0.572f - 0.82f * gy) / length) / 0.572f;
            // A flat surface reaches 0.866025 to the power 28, about 0.0178. Subtracting 0.018
            // removes that, so only tilted walls catch a highlight.
            const auto glint =
                engraving.glint *
                std::max (0.0f, std::pow (std::max (0.0f, (0.866025f - 0.5f * gy) / length), 28.0f) - 0.018f);
            // Looks at the mask shadowOffset rows higher. A covered pixel with empty mask there
            // lies just under an upper edge and is darkened, to 0.75 for style 2; further down
            // both are covered and the factor returns to 1.
            const auto shade =
                1.0f - alphaAt (i, j) * engraving.edgeShadow * (1.0f - alphaAt (std::max (i - shadowOffset, 0), j));

            const auto floorReach = emphasis ? 0.2f : std::max (engraving.bevel, 0.22f);
            const auto floor = smoothStep (clamp01 (std::max (sd, 0.0f) / floorReach));
            const auto gain = 1.0f + ((emphasis ? 2.35f : engraving.floorGain) - 1.0f) * floor;

            const auto px = layer.x + ((float) j + 0.5f) / 8.0f;
            const auto py = layer.y + ((float) i + 0.5f) / 8.0f;
            // Positions outside pictureArea repeat the nearest border pixel, and the infinite or
            // NaN result of a zero-sized area still yields a valid index.
            const auto column =
                nearestIndex ((px - pictureArea.getX()) / pictureArea.getWidth() * (float) source.width, source.width);
            const auto row = nearestIndex ((py - pictureArea.getY()) / pictureArea.getHeight() * (float) source.height,
                                           source.height);
            const auto colour = source.getPixelColour (column, row);

            const auto lines = style == 3 ? 0.003f * std::sin (57.0f * py) * floor : 0.0f;
            // The glint is added after the multiplications, so it stays white whatever the
            // picture's colour, and the clamp catches channels pushed out of range.
            auto channel = [&] (float c) { return clamp01 (c * lit * gain * shade + glint + lines); };
            // Opaque inside and up to 0.33 units outside, then fading to nothing at 0.55.
            const auto a = sd >= 0.0f ? 1.0f : smoothStep (clamp01 ((sd + 0.55f) / 0.22f));

            pixels.setPixelColour (j, i,
                                   juce::Colour::fromFloatRGBA (channel (colour.getFloatRed()),
                                                                channel (colour.getFloatGreen()),
                                                                channel (colour.getFloatBlue()), a));
        }
    }
}

// Shifts copies of the source's alpha downwards, blurs them and composes shadow and halo from the
// results. The source itself is not part of the image.
void renderShapeLayerWithEffects (ShapeLayer& layer, const juce::Image& source, juce::Rectangle<float> sourceArea,
                                  juce::Colour haloColour)
{
    layer.image = {};
    if (!source.isValid() || !(sourceArea.getWidth() > 0.0f) || !(sourceArea.getHeight() > 0.0f))
        return;

    // The far shadow falls at most 1.35 + 1.1 = 2.45 units and its blur reaches 15 pixels, or
    // 1.875 units, further. The total of 4.325 fits in this margin of 4.5 without being cut off.
    layer.x = sourceArea.getX() - 4.5f;
    layer.y = sourceArea.getY() - 4.5f;
    layer.w = std::max (sourceArea.getWidth() + 9.0f, 0.0f);
    layer.h = std::max (sourceArea.getHeight() + 9.0f, 0.0f);
    const auto width = (int) std::ceil (8.0f * layer.w);
    const auto height = (int) std::ceil (8.0f * layer.h);

    auto drawn = clearedImage (width, height);
    {
        juce::Graphics g (drawn);
        g.addTransform (juce::AffineTransform::translation (-layer.x, -layer.y).scaled (8.0f));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (source, sourceArea, juce::RectanglePlacement::stretchToFit);
    }

    const auto cells = (size_t) width * (size_t) height;
    std::vector<float> alpha (cells);
    {
        const juce::Image::BitmapData pixels (drawn, juce::Image::BitmapData::readOnly);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                alpha[(size_t) r * (size_t) width + (size_t) c] =
                    (float) pixels.getPixelColour (c, r).getAlpha() / 255.0f;
    }

    // How far below the shape its shadows fall: most below the middle of its width and a little past
    // half its height.
    auto across = [&] (int c)
    {
        // The factor is 1 at the middle of the width and about 0.3 at its left and right ends.
        const auto u =
            ((((float) c + 0.5f) / 8.0f + layer.x - sourceArea.getX()) / sourceArea.getWidth() - 0.5f) / 0.32f;
        return std::exp (-0.5f * u * u);
    };
    auto down = [&] (float y)
    {
        const auto u = ((((y + 0.5f) / 8.0f + layer.y - sourceArea.getY()) / sourceArea.getHeight()) - 0.52f) / 0.28f;
        return std::exp (-0.5f * u * u);
    };

    std::vector<float> near (cells), far (cells), spread (cells);
    for (int r = 0; r < height; ++r)
    {
        for (int c = 0; c < width; ++c)
        {
            const auto middle = across (c);
            auto g = (float) r - 8.4f;
            auto f = (float) r - 10.8f;
            // The drop depends on the source row the shadow comes from, which is itself what is
            // being sought. Starting from the smallest drop, each round recomputes the row from
            // the previous estimate. With both factors at 1, g settles 17.2 rows above r and f
            // 19.6.
            for (int round = 0; round < 4; ++round)
            {
                g = (float) r - 8.0f * (1.05f + 1.1f * middle * (0.72f + 0.28f * down (g)));
                f = (float) r - 8.0f * (1.35f + 1.1f * middle * (0.72f + 0.28f * down (f)));
            }
            const auto index = (size_t) r * (size_t) width + (size_t) c;
            near[index] = sampleRows (alpha, width, height, c, g);
            far[index] = sampleRows (alpha, width, height, c, f);
            // Stays within 0..1 and later serves as the blend weight towards the wider blur, so
            // the shadow is softest where it falls furthest.
            spread[index] = (0.72f + 0.28f * down (g)) * middle;
        }
    }

    const auto edge = gaussianBlur (alpha, width, height, 0.18f, 8.0f);
    const auto nearTight = gaussianBlur (near, width, height, 0.43f, 8.0f);
    const auto nearWide = gaussianBlur (near, width, height, 0.6f, 8.0f);
    const auto farWide = gaussianBlur (far, width, height, 0.6f, 8.0f);

    const auto haloR = haloColour.getFloatRed(), haloG = haloColour.getFloatGreen(), haloB = haloColour.getFloatBlue();
    layer.image = clearedImage (width, height);
    const juce::Image::BitmapData pixels (layer.image, juce::Image::BitmapData::writeOnly);
    for (int r = 0; r < height; ++r)
    {
        for (int c = 0; c < width; ++c)
        {
            const auto index = (size_t) r * (size_t) width + (size_t) c;
            const auto o = alpha[index];
            // Sampling 1.28 rows higher moves this tight shadow 0.16 units down, close under the
            // shape's edge.
            const auto e = sampleRows (edge, width, height, c, (float) r - 1.28f);
            const auto m = nearTight[index] + (nearWide[index] - nearTight[index]) * spread[index];
            // The two shadows combine like stacked filters, 1 - 0.68 x 0.68 = 0.54 at most, rather
            // than adding up. The last factor clears them wherever the source is opaque.
            const auto shadow = (1.0f - (1.0f - 0.32f * m) * (1.0f - 0.32f * e)) * (1.0f - o);
            const auto halo = (1.0f - e) * (1.0f - o) * 0.065f * farWide[index];
            // The halo is laid over the black shadow. As black adds no colour, the stored colour
            // is the halo's share of the total alpha: shadow 0.3 and halo 0.05 give a = 0.335 and
            // a share of about 0.15.
            const auto a = (1.0f - halo) * shadow + halo;
            // Also keeps the division below away from zero.
            if (a < 0.001f)
                continue;
            const auto share = halo / a;
            pixels.setPixelColour (c, r, juce::Colour::fromFloatRGBA (haloR * share, haloG * share, haloB * share, a));
        }
    }
}

juce::Image renderLitRingImage (float innerRadius, float outerRadius)
{
    const auto a = innerRadius, b = outerRadius;
    // Rejects zero, negative, infinite and NaN radii before they reach the integer size.
    if (!(b > 0.0f && std::isfinite (b)))
        return {};
    const auto size = (int) std::trunc (std::ceil (8.0f * b));
    auto image = clearedImage (size, size);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int i = 0; i < size; ++i)
    {
        for (int j = 0; j < size; ++j)
        {
            const auto dy = ((float) i + 0.5f) * 0.25f - b;
            const auto dx = ((float) j + 0.5f) * 0.25f - b;
            const auto l = std::sqrt (dx * dx + dy * dy);
            if (l < a || l >= b)
                continue;

            const auto m = (l - a) / 8.8f;
            // The first factor is the cosine of the angle to the upper-left diagonal, 1 there and
            // -1 at the lower right. The strength is 0 at the inner radius, and m * exp(-m * m /
            // 2) peaks 8.8 units further out; the last 7 units before the outer radius fade to 0.
            const auto v = ((-dx - dy) / (l * 1.4142135f)) * m * std::exp (-0.5f * m * m) * 0.22f *
                           smoothStep (clamp01 ((b - l) / 7.0f));
            pixels.setPixelColour (j, i,
                                   (v >= 0.0f ? juce::Colours::white : juce::Colours::black).withAlpha (std::abs (v)));
        }
    }
    return image;
}

namespace
{
// The bevelled capsule, 171 pixels per unit radius, its long axis horizontal or vertical.
juce::Image renderCapsule (bool horizontal)
{
    const int width = horizontal ? 606 : 342;
    const int height = horizontal ? 342 : 606;

    // Distance from the core segment, and the short groove across the capsule just before its middle.
    auto core = [horizontal] (double x, double y)
    {
        // Swapping the axes here lets one set of formulas serve both orientations. The lights
        // further down stay fixed in image space, so the upright capsule is not simply the other
        // one rotated.
        const auto along = horizontal ? x : y, across = horizontal ? y : x;
        // Half the length is 303 / 171 = 1.77193 units, so a segment of 0.77193 each way plus the
        // radius of 1 just fills the image.
        const auto straight = std::max (std::abs (along) - 0.77193, 0.0);
        return std::sqrt (straight * straight + across * across);
    };
    auto groove = [horizontal] (double x, double y)
    {
        const auto along = horizontal ? x : y, across = horizontal ? y : x;
        const auto u = (along + 0.035) / 0.085;
        const auto w = std::max (std::abs (across) - 0.48, 0.0) / 0.12;
        return std::exp (-(u * u) - w * w);
    };
    auto heightAt = [&] (double x, double y)
    {
        const auto s = core (x, y);
        // The top face is slightly dished, rising from 0.235 at the core to 0.247 at 0.78, where
        // the rounded edge takes over at the same height and falls to 0 at 1.
        if (s < 0.78)
            return 0.235 + 0.012 * ((s / 0.78) * (s / 0.78)) - 0.025 * groove (x, y);
        return (1.0 - smoothStep (clamp01 ((s - 0.78) / 0.22))) * 0.247;
    };

    auto image = clearedImage (width, height);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int i = 0; i < height; ++i)
    {
        for (int j = 0; j < width; ++j)
        {
            const auto x = ((double) j + 0.5 - width / 2) / 171.0;
            const auto y = ((double) i + 0.5 - height / 2) / 171.0;
            const auto s = core (x, y);
            if (s >= 1.005)
                continue;

            const auto k = groove (x, y);
            const auto gx = -(heightAt (x + 0.001, y) - heightAt (x - 0.001, y)) / 0.002;
            const auto gy = -(heightAt (x, y + 0.001) - heightAt (x, y - 0.001)) / 0.002;
            const auto length = std::sqrt (gx * gx + gy * gy + 1.0);

            // The product and the remainder are integers; the division spreads them over -0.48 .. 0.48.
            const auto dither = (double) (((17 * i + 1973) * j + 9277 * i) % 101 - 50) / 50.0 * 0.48;
            // On a flat stretch of the top face the terms are about 1, 21 and 23; less the 3.7
            // below, that leaves a grey near 41.3 before dither.
            auto grey = 5.0 * std::pow (std::max (0.0, (-0.23 * gx - 0.29 * gy + 0.929) / length), 22.0) +
                        29.0 * std::max (0.0, (-0.43 * gx - 0.54 * gy + 0.723) / length) + 23.0 + dither;
            if (s < 0.78)
                grey -= 3.7; // the top face sits a little darker than the rounded edge
            grey -= 4.0 * k;

            // The dither shifts a value by less than half a level before rounding: 41.3 becomes 41
            // on some pixels and 42 on others, which breaks up bands in the slow gradients.
            const auto level = std::clamp ((int) std::nearbyint (grey), 0, 255);
            const auto lighter = (juce::uint8) std::min (level + 1, 255);
            // The rim is antialiased over 0.01 units, about 1.7 pixels: opaque up to 0.995,
            // roughly half at 1 and clear at 1.005.
            const auto opacity = (juce::uint8) (int) std::trunc (clamp01 ((1.005 - s) * 100.0) * 255.0);
            pixels.setPixelColour (j, i, juce::Colour ((juce::uint8) level, lighter, lighter, opacity));
        }
    }
    return image;
}
} // namespace

juce::Image renderPanelObject() { return renderCapsule (true); }

juce::Image renderFaderCap() { return renderCapsule (false); }

juce::Path loadSvgOutline (const juce::String& svgText, juce::Rectangle<float> targetArea)
{
    const auto xml = juce::XmlDocument::parse (svgText);
    if (xml == nullptr)
        return {};
    const auto drawable = juce::Drawable::createFromSVG (*xml);
    if (drawable == nullptr)
        return {};

    auto outline = drawable->getOutlineAsPath();
    // The fit uses the bounds of the outline itself, so empty margins in the SVG document do not
    // shrink the result.
    outline.applyTransform (juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                .getTransformToFit (outline.getBounds(), targetArea));
    return outline;
}

juce::Image renderKnobShadowImage (int profile, int workers)
{
    constexpr int size = 384, count = 2 * size;
    constexpr double halfExtent = 2.25;

    auto image = clearedImage (size, size);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    // A profile other than 2 is treated as 0.
    const auto shadowProfile = profile == 2 ? 2 : 0;

    auto renderRow = [&] (int y)
    {
        // Each pixel is the mean of the ground under its 2 x 2 cells.
        std::array<std::vector<double>, 2> ground;
        for (int half = 0; half < 2; ++half)
        {
            auto& cells = ground[(size_t) half];
            cells.resize (count);
            // Image row y covers cell rows 2y and 2y + 1 of the 768. The row's cells and
            // nearestDisc are local to it, and it writes only its own pixels, so rows can run in
            // any order on any thread.
            const auto cellY = altered::knob::cellY (2 * y + half, count, halfExtent);
            int nearestDisc = 0;
            for (int column = 0; column < count; ++column)
                cells[(size_t) column] = altered::knob::groundShadow (altered::knob::cellX (column, count, halfExtent),
                                                                      cellY, shadowProfile, nearestDisc);
        }
        for (int x = 0; x < size; ++x)
        {
            const auto mean = (ground[0][(size_t) (2 * x)] + ground[0][(size_t) (2 * x + 1)] +
                               ground[1][(size_t) (2 * x)] + ground[1][(size_t) (2 * x + 1)]) /
                              4.0;
            pixels.setPixelColour (x, y, juce::Colours::black.withAlpha ((float) mean));
        }
    };
    skin::forEachInParallel (size, workers, renderRow);
    return image;
}

const juce::Image& getSharedKnobShadowImage (bool useProfile2)
{
    // Both initialisers run before the return is reached, whichever image is wanted. Concurrent
    // first callers wait for them, and the returned reference stays valid for later painting.
    static const juce::Image profile0 = renderKnobShadowImage (0);
    static const juce::Image profile2 = renderKnobShadowImage (2);
    return useProfile2 ? profile2 : profile0;
}
} // namespace skin
