// Draws every embedded image of the editor and writes resources/image_N.png.
//
//   vorex_artwork [output folder] [image numbers...] [--sheet=contact-sheet.png [--cell=pixels]]
//                 [--preview=folder [--outlines]]
//
// Without numbers every image of the table is drawn; "none" draws nothing
// (for a preview of the stored images). The folder defaults to the source
// tree's resources folder. The preview writes panel-preview-<theme>.png: the
// whole panel with its controls over each background, as the editor shows it.

#include "tools/artwork/PanelLabels.h"
#include "tools/artwork/PanelPreview.h"
#include "tools/artwork/Painters.h"
#include "tools/artwork/PaletteQuantiser.h"

#include <png.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <vector>

namespace
{
    // Limits for storing a strip with 256 colours, in premultiplied units.
    constexpr float maxMeanError = 0.8f;
    // These limits are checked against the quantiser's meanError and maxError in writePng; both
    // must hold before an indexed file is even considered.
    constexpr int maxPixelError = 40;

    using Painter = std::function<juce::Image (const ImageTable::Entry&)>;

    // The labels and lamp colour are captured by value, so the returned painter stays valid after
    // this call returns. Amber is used unless a colour is given, as BYPASS does with red.
    Painter button (const juce::String& off, const juce::String& on, juce::Colour lit = art::colours::amber)
    {
        return [=] (const ImageTable::Entry& e) { return art::pushButton (e, off, on, lit); };
    }

    // Like button, this wraps a label list into a painter for positionSelector. The list is
    // captured by copy, so each call site's initializer list can be a temporary.
    Painter positions (const juce::StringArray& labels)
    {
        return [=] (const ImageTable::Entry& e) { return art::positionSelector (e, labels); };
    }

    // Like positions, but the copied texts go to labelSelector.
    Painter labels (const juce::StringArray& texts)
    {
        return [=] (const ImageTable::Entry& e) { return art::labelSelector (e, texts); };
    }

    // Maps an image number from the table to the function that draws it. Several numbers can share
    // one painter because each call receives that image's own entry with its size and frame count.
    // Any number not listed falls to the default, which returns an empty function that main
    // reports as "no painter".
    Painter painterFor (int number)
    {
        using namespace art;
        // Dial face and ink colours for the meter faces. The lambdas in cases 93 to 101 capture
        // them with [=], so they are copied into each painter.
        const juce::Colour faceBlack { 0xff151617 }, faceBlue { 0xffa9cde8 }, faceYellow { 0xfff2d67a };
        const juce::Colour inkLight { 0xffedebe4 }, inkDark { 0xff171a1d };

        switch (number)
        {
            // The three backgrounds share one painter. The entry passed in is what tells them
            // apart.
            case 0: case 1: case 2: return background;
            case 3: return button (juce::CharPointer_UTF8 ("\xc3\x98 MIX"), juce::CharPointer_UTF8 ("\xc3\x98 MIX"));
            case 4: return button (juce::CharPointer_UTF8 ("\xc3\x98 WET"), juce::CharPointer_UTF8 ("\xc3\x98 WET"));
            case 9: return button ("EXT SC", "EXT SC");
            case 11: return button ("MODERN", "VINTAGE");
            case 12: return button ("OS", "OS");
            case 16: return button ("SAVE", "SAVE");
            case 17: return [] (const ImageTable::Entry& e) { return arrowButton (e, false); };
            case 20: return [] (const ImageTable::Entry& e) { return arrowButton (e, true); };
            case 23: return button ("SAVE AS", "SAVE AS");
            case 24: return abSwitch;
            case 25: return button ("MENU", "MENU");
            case 26: return abCopy;
            case 27: return button ("BYPASS", "BYPASS", colours::red);
            case 28: return [] (const ImageTable::Entry& e) { return textToggle (e, "RMS", "PEAK"); };
            case 30: return button ("DELTA", "DELTA");
            case 31: return button ("LIMITER", "LIMITER");
            case 36: return button ("SOLO", "SOLO");
            case 86: return [] (const ImageTable::Entry& e) { return readoutPosition (e, true); };
            case 87: return [] (const ImageTable::Entry& e) { return readoutPosition (e, false); };

            case 10: return themeSwitch;
            case 13: return positions ({ "RAW > CLIP", "CLIP > OUT", "OUT > CLIP", "CLIP > S/C", "OFF" });
            case 14: return positions ({ "LOW", "LM", "MID", "MH", "HIGH" });
            case 15: return positions ({ "VINT", "INTEL", "HD" });
            case 35: return positions ({ "DI", "MID", "SIDE" });
            case 51: return labels ({ "S/C", "IN" });
            case 52: return [] (const ImageTable::Entry& e) { return eqShapeSwitch (e, false, colours::amber); };
            case 53: return [] (const ImageTable::Entry& e) { return eqShapeSwitch (e, false, colours::green); };
            case 54: return [] (const ImageTable::Entry& e) { return eqShapeSwitch (e, true, colours::amber); };
            case 55: return [] (const ImageTable::Entry& e) { return eqShapeSwitch (e, true, colours::green); };
            case 56: return labels ({ "PRE", "POST" });
            case 57: return positions ({ "NO", "A", "A/B" });
            case 59: return labels ({ "6dB", "12dB" });

            case 5: return [] (const ImageTable::Entry& e) { return barSlider (e, juce::Colour (0xff3fc46c), true, 1.0f, {}); };
            case 34: return [] (const ImageTable::Entry& e) { return barSlider (e, juce::Colour (0xffe0482f), false, 0.9f, {}); };
            case 37: return [] (const ImageTable::Entry& e) { return barSlider (e, juce::Colour (0xffff9a2e), false, 1.0f, "SOUL"); };

            case 45: return logo;
            case 46: case 47: case 48: return roundPushButton;
            case 49: case 50: return slideSwitch;

            case 60: case 61: case 62: return mainKnob;
            case 63: return trimScrew;
            case 64: return smallKnob;
            case 89: return horizontalFader;
            case 90: return verticalFader;

            // Ring LEDs alternate by number, odd cyan and even red, and each colour is used for
            // three images.
            case 67: case 69: case 71: return [] (const ImageTable::Entry& e) { return ringLed (e, colours::cyan); };
            case 68: case 70: case 72: return [] (const ImageTable::Entry& e) { return ringLed (e, colours::red); };

            case 73: case 74: return clipMeter;
            // The amber, green and red LEDs pass the value 10.5 or 12 on to led; its meaning is
            // decided there.
            case 75: case 77: case 79: return [] (const ImageTable::Entry& e) { return led (e, colours::amber, 10.5f); };
            case 76: case 78: case 80: return [] (const ImageTable::Entry& e) { return led (e, colours::green, 10.5f); };
            case 81: case 82: case 83: return [] (const ImageTable::Entry& e) { return led (e, colours::red, 12.0f); };
            case 84: return levelBar;
            case 85: return levelPeak;

            case 93: case 96: case 99: return [=] (const ImageTable::Entry& e) { return meterFace (e, faceBlack, inkLight); };
            case 94: case 97: case 100: return [=] (const ImageTable::Entry& e) { return meterFace (e, faceBlue, inkDark); };
            case 95: case 98: case 101: return [=] (const ImageTable::Entry& e) { return meterFace (e, faceYellow, inkDark); };
            case 102: return [] (const ImageTable::Entry& e) { return needle (e, false); };
            case 103: return [] (const ImageTable::Entry& e) { return needle (e, true); };

            case 105: case 106: return windowSizeButton;
            // An empty std::function tests false, which main checks before calling it.
            default: return {};
        }
    }

    // Straight (not premultiplied) value of a channel for the file: the
    // ordinary unpremultiplied value, nudged where needed so that the
    // loader's (v * a + 127) >> 8 gives back exactly the drawn pixel.
    png_byte straightChannel (int premultiplied, int alpha)
    {
        // An opaque pixel's premultiplied and straight values are the same, so it passes through
        // unchanged. A fully transparent pixel carries no colour, so 0 is written.
        if (alpha == 255)
            return (png_byte) premultiplied;

        if (alpha == 0)
            return 0;

        // plain is the usual unpremultiplied value, rounded down. lo and hi bound every value v
        // for which the loader's (v * a + 127) >> 8 returns premultiplied exactly: lo rounds up
        // and hi rounds down. For premultiplied 100 and alpha 128, plain is 199, which the loader
        // would turn back into 99, while lo is 200 and hi is 201. The result is therefore 200, and
        // (200 * 128 + 127) >> 8 gives back 100.
        const int plain = juce::jmin (255, premultiplied * 255 / alpha);
        const int lo = juce::jmax (0, (premultiplied * 256 - 127 + alpha - 1) / alpha);
        const int hi = juce::jmin (255, ((premultiplied + 1) * 256 - 128) / alpha);
        // If no straight value round-trips (lo above hi), the plain value is kept. Otherwise plain
        // is moved into the range by the smallest change.
        return (png_byte) (lo > hi ? plain : juce::jlimit (lo, hi, plain));
    }

    // An image ready for libpng. pixels holds height rows of width * channels bytes, channels
    // being 4 for RGBA, 3 for RGB or 1 for palette indices. palette and paletteAlpha are used only
    // for the palette type and have one entry per colour. paletteAlpha stays empty when every
    // colour is opaque.
    struct PngLayout
    {
        int width = 0, height = 0, colourType = PNG_COLOR_TYPE_RGB_ALPHA, channels = 4;
        std::vector<png_byte> pixels; // rows of width * channels bytes
        std::vector<png_color> palette;
        std::vector<png_byte> paletteAlpha;
    };

    // libpng's write callback. Its io pointer is the MemoryOutputStream that encode registers, so
    // every compressed chunk is added to the end of that block.
    void writeToBlock (png_structp png, png_bytep data, png_size_t length)
    {
        static_cast<juce::MemoryOutputStream*> (png_get_io_ptr (png))->write (data, length);
    }

    // Nothing to flush, because output goes to memory.
    void flushNothing (png_structp) {}

    bool encode (const PngLayout& layout, juce::MemoryOutputStream& out)
    {
        auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;
        // libpng jumps back to this setjmp on any error while writing. Both structs are then
        // released and false is returned, and the same happens when either struct cannot be
        // created.
        if (info == nullptr || setjmp (png_jmpbuf (png)))
        {
            png_destroy_write_struct (&png, &info);
            return false;
        }

        png_set_write_fn (png, &out, writeToBlock, flushNothing);
        png_set_compression_level (png, 9);
        // Indexed images are written without row filters and true-colour ones with libpng choosing
        // among all filters. Both use maximum compression.
        png_set_filter (png, 0, layout.colourType == PNG_COLOR_TYPE_PALETTE ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
        png_set_IHDR (png, info, (png_uint_32) layout.width, (png_uint_32) layout.height, 8, layout.colourType,
                      PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

        if (layout.colourType == PNG_COLOR_TYPE_PALETTE)
        {
            png_set_PLTE (png, info, layout.palette.data(), (int) layout.palette.size());
            // A transparency chunk is written only when indexed built one, that is when at least
            // one palette colour is not opaque.
            if (! layout.paletteAlpha.empty())
                png_set_tRNS (png, info, layout.paletteAlpha.data(), (int) layout.paletteAlpha.size(), nullptr);
        }

        png_write_info (png, info);
        // Rows are taken straight from the buffer. A 100-pixel-wide RGBA image, for example,
        // advances 400 bytes per row.
        const auto rowBytes = (size_t) layout.width * (size_t) layout.channels;
        for (int y = 0; y < layout.height; ++y)
            png_write_row (png, layout.pixels.data() + (size_t) y * rowBytes);
        png_write_end (png, info);
        png_destroy_write_struct (&png, &info);
        return true;
    }

    PngLayout trueColour (const juce::Image& image)
    {
        PngLayout layout;
        layout.width = image.getWidth();
        layout.height = image.getHeight();
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        auto pixelAt = [&] (int x, int y) { return (const juce::PixelARGB*) pixels.getPixelPointer (x, y); };

        // The first pass stops at the first pixel that is not fully opaque. If there is none, the
        // file is written as RGB and the alpha byte is dropped from every pixel.
        bool opaque = true;
        for (int y = 0; y < layout.height && opaque; ++y)
            for (int x = 0; x < layout.width && opaque; ++x)
                opaque = pixelAt (x, y)->getAlpha() == 255;

        layout.colourType = opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
        layout.channels = opaque ? 3 : 4;
        layout.pixels.reserve ((size_t) layout.width * (size_t) layout.height * (size_t) layout.channels);

        for (int y = 0; y < layout.height; ++y)
            for (int x = 0; x < layout.width; ++x)
            {
                auto* p = pixelAt (x, y);
                const int a = p->getAlpha();
                // JUCE keeps pixels premultiplied, while PNG stores them straight, so each channel
                // is converted in a way that round-trips through the loader.
                layout.pixels.push_back (straightChannel (p->getRed(), a));
                layout.pixels.push_back (straightChannel (p->getGreen(), a));
                layout.pixels.push_back (straightChannel (p->getBlue(), a));
                if (! opaque)
                    layout.pixels.push_back ((png_byte) a);
            }

        return layout;
    }

    PngLayout indexed (const PaletteQuantiser::Result& q, int width, int height)
    {
        PngLayout layout;
        layout.width = width;
        layout.height = height;
        layout.colourType = PNG_COLOR_TYPE_PALETTE;
        layout.channels = 1;
        // One index byte per pixel, copied as the quantiser produced them, in the same row order
        // that encode expects.
        layout.pixels = q.indices;

        bool anyTranslucent = false;
        for (auto& p : q.palette)
        {
            const int a = p.getAlpha();
            // Palette colours are premultiplied like the image, so they get the same straight
            // conversion as true-colour pixels. Their alpha goes in the parallel tRNS list.
            layout.palette.push_back ({ straightChannel (p.getRed(), a), straightChannel (p.getGreen(), a), straightChannel (p.getBlue(), a) });
            layout.paletteAlpha.push_back ((png_byte) a);
            anyTranslucent = anyTranslucent || a != 255;
        }

        if (! anyTranslucent)
            layout.paletteAlpha.clear();

        return layout;
    }

    // Long strips go out with 256 colours when that is not visible (a small
    // average error and no pixel far off); everything else in true colour,
    // with the strongest compression and no alpha channel when opaque.
    bool writePng (const juce::Image& image, const juce::File& file, juce::String& note)
    {
        juce::MemoryOutputStream best;
        // True colour is always encoded first, and it is the fallback. If it fails, nothing is
        // written and any existing file stays as it was.
        if (! encode (trueColour (image), best))
            return false;

        note = "true colour";

        // Only images taller than 1000 pixels, the long strips, are tried with a palette.
        if (image.getHeight() > 1000)
        {
            auto q = PaletteQuantiser::quantise (image);
            juce::MemoryOutputStream small;
            // The indexed version is kept only if both error limits hold, it encodes successfully
            // and it comes out smaller than the true-colour one. Otherwise the note records the
            // quantiser's errors so the log shows why it was rejected.
            if (q.meanError <= maxMeanError && q.maxError <= maxPixelError
                && encode (indexed (q, image.getWidth(), image.getHeight()), small)
                && small.getDataSize() < best.getDataSize())
            {
                best.reset();
                best.write (small.getData(), small.getDataSize());
                note = "256 colours, mean error " + juce::String (q.meanError, 2) + ", max " + juce::String (q.maxError);
            }
            else
            {
                note << " (palette: mean error " << juce::String (q.meanError, 2) << ", max " << q.maxError << ")";
            }
        }

        // The old file is removed before the new data is written. The result of the write decides
        // success.
        file.deleteFile();
        return file.replaceWithData (best.getData(), best.getDataSize());
    }

    // The panel in each theme, from the images as stored in the folder.
    int writePreviews (const juce::File& images, const juce::File& folder, bool outlines)
    {
        // Returns the number of themes whose preview could not be written, or 1 if the output
        // folder cannot be created.
        if (! folder.createDirectory())
            return 1;

        std::map<int, juce::Image> loaded;
        // Loads each numbered image from the folder on its first request and caches it by number.
        // If a file is missing, the cached image stays invalid and is loaded again on the next
        // request.
        art::ImageSource source = [&] (int number)
        {
            auto& image = loaded[number];
            if (! image.isValid())
                image = juce::ImageFileFormat::loadFrom (images.getChildFile ("image_" + juce::String (number) + ".png"));
            return image;
        };

        int failures = 0;
        // These names follow the theme numbers 0 to 2 that paletteFor uses.
        const char* names[] = { "dark", "bright", "grey" };
        for (int theme = 0; theme < 3; ++theme)
        {
            auto file = folder.getChildFile (juce::String ("panel-preview-") + names[theme] + ".png");
            juce::String note;
            // Previews go through writePng, so a preview taller than 1000 pixels may be stored
            // with 256 colours.
            if (! writePng (art::panelPreview (theme, source, outlines), file, note))
            {
                std::cerr << "failed: " << file.getFullPathName() << "\n";
                ++failures;
                continue;
            }
            std::cout << file.getFileName() << " " << file.getSize() / 1024 << " KiB\n";
        }

        return failures;
    }

    // A contact sheet for checking the artwork by eye: a few frames of every
    // strip over the panel colours of the three themes.
    void writeSheet (const juce::Array<std::pair<const ImageTable::Entry*, juce::Image>>& images, const juce::File& file,
                     float cellHeight)
    {
        // The width is fixed. The height adds, for each strip, the row height it can take at most
        // (the cell height or the frame height, whichever is smaller) plus an 8-pixel gap.
        const int width = 1800;
        int height = 0;
        for (auto& item : images)
            height += juce::jmin ((int) cellHeight, item.first->frameHeight) + 8;

        juce::Image sheet (juce::Image::RGB, width, height, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colours::white);
        int y = 0;

        for (auto& [entry, image] : images)
        {
            auto frameH = (float) entry->frameHeight;
            // The scale is capped at 1, at the cell height, and at a cell width of 1.8 times the
            // cell height. With cell 90, a 400 by 50 frame gets the scale 0.405 and is drawn 162
            // by 20.25, while a 60 by 60 frame stays at full size.
            auto scale = juce::jmin (1.0f, cellHeight / frameH, cellHeight * 1.8f / (float) entry->width);
            auto cellW = (float) entry->width * scale, cellH = frameH * scale;
            juce::Array<int> picks;
            // Strips of up to five frames show them all. Longer strips show five spread over the
            // range; 128 frames gives frames 0, 32, 64, 96 and 127.
            if (entry->frames <= 5)
                for (int i = 0; i < entry->frames; ++i) picks.add (i);
            else
                picks = { 0, entry->frames / 4, entry->frames / 2, (3 * entry->frames) / 4, entry->frames - 1 };

            int x = 4;
            g.setColour (juce::Colours::black);
            g.setFont (art::font (12.0f, false));
            // The image number takes a 40-pixel column at the left of its row.
            g.drawText (juce::String (entry->number), x, y, 40, (int) cellH, juce::Justification::centredLeft);
            x += 40;

            // Themes are laid out bright, dark, grey. Each gets a panel-gradient box behind the
            // sampled frames.
            for (int theme : { 1, 0, 2 })
            {
                const auto& p = art::paletteFor (theme);
                auto area = juce::Rectangle<float> ((float) x, (float) y, (cellW + 4.0f) * (float) picks.size() + 4.0f, cellH + 8.0f);
                g.setGradientFill (juce::ColourGradient (p.panelTop, 0.0f, area.getY(), p.panelBottom, 0.0f, area.getBottom(), false));
                g.fillRect (area);
                float fx = area.getX() + 4.0f;
                for (auto i : picks)
                {
                    // Frame i occupies rows i * frameHeight to (i + 1) * frameHeight of the strip,
                    // the layout renderStrip produces.
                    auto frame = image.getClippedImage ({ 0, i * entry->frameHeight, entry->width, entry->frameHeight });
                    g.drawImage (frame, { fx, area.getY() + 4.0f, cellW, cellH }, juce::RectanglePlacement::stretchToFit);
                    fx += cellW + 4.0f;
                }
                x = (int) area.getRight() + 6;
                // A row stops adding themes once it passes within 50 pixels of the right edge, so
                // wide strips may show fewer than three.
                if (x > width - 50)
                    break;
            }

            y += (int) cellH + 8;
        }

        file.deleteFile();
        juce::FileOutputStream out (file);
        // The sheet is written with JUCE's own PNG writer, not writePng, because it is only for
        // viewing.
        juce::PNGImageFormat().writeImageToStream (sheet, out);
    }
}

int main (int argc, char** argv)
{
    // The default output folder comes from a macro set at build time, and any plain path argument
    // replaces it.
    juce::File folder (VOREX_RESOURCES_DIR);
    juce::Array<int> wanted;
    juce::File sheetFile, previewFolder;
    float sheetCell = 90.0f;
    bool drawNothing = false, outlines = false;
    juce::Array<std::pair<const ImageTable::Entry*, juce::Image>> drawn;

    // Arguments may come in any order. Anything that is neither an option, "none" nor all digits
    // is taken as the output folder, relative to the working directory, and the last such argument
    // wins.
    for (int i = 1; i < argc; ++i)
    {
        juce::String arg (argv[i]);
        if (arg.startsWith ("--sheet="))
            sheetFile = juce::File::getCurrentWorkingDirectory().getChildFile (arg.fromFirstOccurrenceOf ("=", false, false));
        else if (arg.startsWith ("--cell="))
            sheetCell = (float) arg.fromFirstOccurrenceOf ("=", false, false).getIntValue();
        else if (arg.startsWith ("--preview="))
            previewFolder = juce::File::getCurrentWorkingDirectory().getChildFile (arg.fromFirstOccurrenceOf ("=", false, false));
        else if (arg == "--outlines")
            outlines = true;
        else if (arg == "none")
            drawNothing = true;
        else if (arg.containsOnly ("0123456789"))
            wanted.add (arg.getIntValue());
        else
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
    }

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // failures decides the exit code. Every image that is refused, has no painter, comes out the
    // wrong size or fails to write adds one.
    int failures = 0;
    juce::int64 total = 0;

    // The backgrounds print nothing under a control.
    int overlaps = PanelArt::checkPanelLabels (PanelArt::labels, PanelArt::screws, PanelArt::rules, PanelArt::controlLabels,
                                               [] (const PanelArt::Overlap& o)
    {
        std::cerr << "printed under a control: " << o.what << " / " << o.under << "\n";
    });

    for (auto& label : PanelArt::labels)
        if (! art::labelFits (label))
        {
            std::cerr << "label wider than its box: " << label.text << " (" << art::labelWidth (label) << ")\n";
            ++overlaps;
        }

    for (auto& entry : ImageTable::entries())
    {
        // With "none" every image is skipped. With a list of numbers only those are drawn; with no
        // list every entry is drawn.
        if (drawNothing || (! wanted.isEmpty() && ! wanted.contains (entry.number)))
            continue;

        // While any label problem remains, images the size of the whole panel are not drawn and
        // count as failures, so a stored background never shows the faults. Other images are still
        // drawn.
        if (overlaps > 0 && entry.width == (int) PanelLayout::designWidth && entry.height == (int) PanelLayout::designHeight)
        {
            std::cerr << "not drawn: image " << entry.number << "\n";
            ++failures;
            continue;
        }

        auto painter = painterFor (entry.number);
        if (! painter)
        {
            std::cerr << "no painter for image " << entry.number << "\n";
            ++failures;
            continue;
        }

        auto image = painter (entry);
        auto file = folder.getChildFile ("image_" + juce::String (entry.number) + ".png");

        juce::String note;
        // An image whose size differs from its table entry is refused before anything is written,
        // so a stored file always has the size the table promises.
        if (image.getWidth() != entry.width || image.getHeight() != entry.height || ! writePng (image, file, note))
        {
            std::cerr << "failed: image " << entry.number << "\n";
            ++failures;
            continue;
        }

        total += file.getSize();
        // Images are kept for the contact sheet only when one was asked for.
        if (sheetFile != juce::File())
            drawn.add ({ &entry, juce::ImageFileFormat::loadFrom (file) }); // as stored, after any palette reduction
        std::cout << "image_" << entry.number << ".png " << entry.width << "x" << entry.height
                  << " " << file.getSize() / 1024 << " KiB  " << entry.what << ", " << note << "\n";
    }

    // Sizes are reported in whole KiB, rounded down.
    std::cout << "total " << total / 1024 << " KiB\n";

    if (sheetFile != juce::File())
        writeSheet (drawn, sheetFile, sheetCell);

    // Previews are made after all drawing and read from the output folder, so they show the files
    // just written together with any that were not redrawn.
    if (previewFolder != juce::File())
        failures += writePreviews (folder, previewFolder, outlines);

    // The exit code is 0 only when no image and no preview failed.
    return failures == 0 ? 0 : 1;
}
