/*
 * Reduces an image to an indexed palette. A histogram of exact ARGB values feeds a weighted median
 * cut, which is followed by four k-means rounds. Then each distinct colour is mapped to its
 * nearest entry, and the index buffer and the error figures are built from that map. Fully
 * transparent values all collapse to entry 0, and opaque and translucent colours are kept in
 * separate groups throughout, so an opaque pixel never gets a translucent entry or the reverse.
 * Item holds one distinct colour weighted by its pixel count, and Box is a range of the items
 * vector that measure summarises and split halves.
 */
#include "tools/artwork/PaletteQuantiser.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>

namespace
{
    // Alpha errors show on every background, so they weigh more.
    constexpr float alphaWeight = 2.0f;

    // One distinct non-transparent colour of the image. Its weight is the number of pixels that
    // carry it.
    struct Item
    {
        std::array<float, 4> c; // a, r, g, b (premultiplied)
        double weight;
        bool opaque;
        // The index of the nearest centre found in the latest k-means round.
        int entry = 0;
    };

    // Returns the squared distance with alpha's difference doubled, so alpha counts four times as
    // much. Example: alpha off by 3 and red off by 3 gives 36 + 9 = 45.
    float distance (const std::array<float, 4>& x, const std::array<float, 4>& y)
    {
        const float da = (x[0] - y[0]) * alphaWeight;
        const float dr = x[1] - y[1], dg = x[2] - y[2], db = x[3] - y[3];
        return da * da + dr * dr + dg * dg + db * db;
    }

    // A half-open range [begin, end) of items. error is the total weighted spread, axis is the
    // channel that spreads most, and mean is the weighted average colour.
    struct Box
    {
        size_t begin, end;
        double error = 0.0;
        int axis = 0;
        std::array<float, 4> mean {};
    };

    // For each channel, the weighted sum of squared deviations is computed as sumSq - mean * sum.
    // The alpha term is scaled by alphaWeight squared to match distance. The box has to be
    // non-empty, because its weight is a divisor.
    void measure (Box& box, const std::vector<Item>& items)
    {
        std::array<double, 4> sum {}, sumSq {};
        double weight = 0.0;

        for (auto i = box.begin; i < box.end; ++i)
        {
            for (int k = 0; k < 4; ++k)
            {
                sum[(size_t) k] += items[i].c[(size_t) k] * items[i].weight;
                sumSq[(size_t) k] += (double) items[i].c[(size_t) k] * items[i].c[(size_t) k] * items[i].weight;
            }
            weight += items[i].weight;
        }

        box.error = 0.0;
        double best = -1.0;
        for (int k = 0; k < 4; ++k)
        {
            const auto m = sum[(size_t) k] / weight;
            auto variance = (sumSq[(size_t) k] - m * sum[(size_t) k]) * (k == 0 ? alphaWeight * alphaWeight : 1.0);
            box.mean[(size_t) k] = (float) m;
            box.error += variance;
            if (variance > best)
            {
                best = variance;
                box.axis = k;
            }
        }

        // A single colour cannot be split. Its error is forced to 0 even if rounding left a tiny
        // positive spread, so the main loop never picks it.
        if (box.end - box.begin < 2)
            box.error = 0.0;
    }

    // Sorts the box's items along its widest channel and cuts at the first item where the running
    // weight reaches half the total. Since cut lies between begin + 1 and end - 1, both halves
    // keep at least one item. Example: weights 1, 1, 6, 2 (total 10) give running sums 1, 2, 8; 8
    // ≥ 5 at the third item, so cut = begin + 3 and the split is [1, 1, 6] | [2].
    bool split (Box& box, std::vector<Item>& items, Box& upper)
    {
        const auto axis = (size_t) box.axis;
        std::sort (items.begin() + (long) box.begin, items.begin() + (long) box.end,
                   [axis] (const Item& x, const Item& y) { return x.c[axis] < y.c[axis]; });

        double total = 0.0;
        for (auto i = box.begin; i < box.end; ++i)
            total += items[i].weight;

        double running = 0.0;
        auto cut = box.begin + 1;
        for (auto i = box.begin; i < box.end - 1; ++i)
        {
            running += items[i].weight;
            cut = i + 1;
            if (running >= total * 0.5)
                break;
        }

        upper = { cut, box.end };
        box.end = cut;
        measure (box, items);
        measure (upper, items);
        return true;
    }
}

PaletteQuantiser::Result PaletteQuantiser::quantise (const juce::Image& image, int maxColours)
{
    const int w = image.getWidth(), h = image.getHeight();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    auto pixelAt = [&] (int x, int y) { return *(const juce::PixelARGB*) pixels.getPixelPointer (x, y); };
    auto key = [] (juce::PixelARGB p) { return p.getInARGBMaskOrder(); };

    // Counts each exact 32-bit value. The keys hold alpha, red, green and blue from the high byte
    // to the low byte, and the unpacking below relies on that order.
    std::unordered_map<uint32_t, uint32_t> histogram;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ++histogram[key (pixelAt (x, y))];

    Result result;
    bool hasTransparent = false;
    std::vector<Item> items;
    items.reserve (histogram.size());

    for (auto& [argb, count] : histogram)
    {
        juce::PixelARGB p;
        p.setARGB ((uint8_t) (argb >> 24), (uint8_t) (argb >> 16), (uint8_t) (argb >> 8), (uint8_t) argb);
        // Every alpha-0 value, whatever its colour bytes, is left out of the items and is later
        // mapped to entry 0.
        if (p.getAlpha() == 0)
        {
            hasTransparent = true;
            continue;
        }

        items.push_back ({ { (float) p.getAlpha(), (float) p.getRed(), (float) p.getGreen(), (float) p.getBlue() },
                           (double) count, p.getAlpha() == 255 });
    }

    // Index 0 is the fully transparent colour when there is one.
    if (hasTransparent)
    {
        juce::PixelARGB clear;
        clear.setARGB (0, 0, 0, 0);
        result.palette.push_back (clear);
    }

    // The budget is the number of entries left once the transparent one is taken: 256 with
    // transparency gives 255.
    const int budget = maxColours - (int) result.palette.size();
    std::vector<std::array<float, 4>> centres;
    std::vector<bool> centreOpaque;

    // When there are no more distinct colours than the budget, each one becomes its own entry
    // unchanged, and no cutting or k-means is done.
    if ((int) items.size() <= budget)
    {
        for (auto& item : items)
        {
            centres.push_back (item.c);
            centreOpaque.push_back (item.opaque);
        }
    }
    else
    {
        // Opaque and translucent colours never share a box, so an opaque
        // pixel always gets an opaque colour.
        std::stable_partition (items.begin(), items.end(), [] (const Item& i) { return i.opaque; });
        // After the partition, the opaque items occupy [0, opaqueCount) and the translucent ones
        // the rest. Each group then gets one starting box.
        const auto opaqueCount = (size_t) std::count_if (items.begin(), items.end(), [] (const Item& i) { return i.opaque; });

        std::vector<Box> boxes;
        if (opaqueCount > 0)
            boxes.push_back ({ 0, opaqueCount });
        if (opaqueCount < items.size())
            boxes.push_back ({ opaqueCount, items.size() });
        for (auto& b : boxes)
            measure (b, items);

        // The box with the largest error is split until the budget is filled or every box holds a
        // single colour. Among equal errors, max_element picks the first such box.
        while ((int) boxes.size() < budget)
        {
            auto worst = std::max_element (boxes.begin(), boxes.end(),
                                           [] (const Box& x, const Box& y) { return x.error < y.error; });
            if (worst->error <= 0.0)
                break;

            Box upper {};
            // split shrinks *worst in place and fills upper. upper is appended only afterwards,
            // because push_back can reallocate and would leave worst dangling.
            split (*worst, items, upper);
            boxes.push_back (upper);
        }

        for (auto& b : boxes)
        {
            centres.push_back (b.mean);
            // A box holds only opaque or only translucent items, so its first item tells which
            // kind its centre is.
            centreOpaque.push_back (items[b.begin].opaque);
        }

        // A few rounds of k-means to settle the colours.
        std::vector<std::array<double, 4>> sums (centres.size());
        std::vector<double> weights (centres.size());

        // Each round assigns every item to the nearest centre of its own kind and moves each
        // centre to the weighted mean of its items. A centre that wins no item keeps its place.
        // The count of four rounds is fixed, with no test for convergence.
        for (int round = 0; round < 4; ++round)
        {
            std::fill (sums.begin(), sums.end(), std::array<double, 4> {});
            std::fill (weights.begin(), weights.end(), 0.0);

            for (auto& item : items)
            {
                float best = std::numeric_limits<float>::max();
                for (size_t k = 0; k < centres.size(); ++k)
                {
                    if (centreOpaque[k] != item.opaque)
                        continue;
                    auto d = distance (item.c, centres[k]);
                    if (d < best)
                    {
                        best = d;
                        item.entry = (int) k;
                    }
                }

                for (size_t k = 0; k < 4; ++k)
                    sums[(size_t) item.entry][k] += item.c[k] * item.weight;
                weights[(size_t) item.entry] += item.weight;
            }

            for (size_t k = 0; k < centres.size(); ++k)
                if (weights[k] > 0.0)
                    for (size_t c = 0; c < 4; ++c)
                        centres[k][c] = (float) (sums[k][c] / weights[k]);
        }
    }

    // first is 1 when entry 0 is the transparent colour, otherwise 0.
    const int first = (int) result.palette.size();
    for (size_t k = 0; k < centres.size(); ++k)
    {
        // Opaque centres are forced to alpha 255 and translucent ones are clamped to 1..254, so
        // rounding can never make one alpha 0 or 255. Premultiplied channels cannot exceed alpha,
        // so they are clamped to 0..a. Example: centre (120.4, 130.2, 10.6, 0) becomes alpha 120
        // with red 120, green 11 and blue 0.
        auto a = centreOpaque[k] ? 255 : juce::jlimit (1, 254, juce::roundToInt (centres[k][0]));
        auto channel = [a] (float v) { return (uint8_t) juce::jlimit (0, a, juce::roundToInt (v)); };
        juce::PixelARGB p;
        p.setARGB ((uint8_t) a, channel (centres[k][1]), channel (centres[k][2]), channel (centres[k][3]));
        result.palette.push_back (p);
    }

    // Every distinct colour to its nearest entry of its own kind.
    std::unordered_map<uint32_t, uint8_t> lookup;
    lookup.reserve (histogram.size());
    for (auto& [argb, count] : histogram)
    {
        juce::ignoreUnused (count);
        const auto alpha = (int) (argb >> 24);
        if (alpha == 0)
        {
            lookup[argb] = 0;
            continue;
        }

        const std::array<float, 4> c { (float) alpha, (float) ((argb >> 16) & 0xff), (float) ((argb >> 8) & 0xff), (float) (argb & 0xff) };
        float best = std::numeric_limits<float>::max();
        // The default is always overwritten, because each kind that occurs in the image has at
        // least one entry of that kind.
        int bestIndex = first;
        for (int k = first; k < (int) result.palette.size(); ++k)
        {
            auto& p = result.palette[(size_t) k];
            if ((p.getAlpha() == 255) != (alpha == 255))
                continue;
            auto d = distance (c, { (float) p.getAlpha(), (float) p.getRed(), (float) p.getGreen(), (float) p.getBlue() });
            if (d < best)
            {
                best = d;
                bestIndex = k;
            }
        }
        lookup[argb] = (uint8_t) bestIndex;
    }

    result.indices.resize ((size_t) w * (size_t) h);
    double errorSum = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            auto original = pixelAt (x, y);
            // Every pixel's value is a key of the histogram, so the lookup always finds an entry
            // built above.
            auto index = lookup[key (original)];
            result.indices[(size_t) y * (size_t) w + (size_t) x] = index;

            auto& q = result.palette[index];
            // The error is measured per channel in premultiplied units. maxError keeps the largest
            // over all pixels and channels, and meanError divides the total by 4 channels times
            // the pixel count.
            const int errors[] = { std::abs (original.getAlpha() - q.getAlpha()), std::abs (original.getRed() - q.getRed()),
                                   std::abs (original.getGreen() - q.getGreen()), std::abs (original.getBlue() - q.getBlue()) };
            for (auto e : errors)
            {
                result.maxError = juce::jmax (result.maxError, e);
                errorSum += e;
            }
        }

    result.meanError = (float) (errorSum / (4.0 * (double) w * (double) h));
    return result;
}
