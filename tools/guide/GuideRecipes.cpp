/*
 * Renders a fixed list of recipes, each a set of controls changed from the Default preset with its
 * own measuring function, and records what each one does to a test signal as figures keyed
 * "recipe.<name>.<figure>", taken between 1 s and 6 s of the render. measure() first rejects any
 * setting that equals its default. It then measures every recipe and uses effects() to re-measure
 * once per setting with that setting left out, so that a control which barely changes the output
 * is reported. Only after all recipes pass does it run the optional further functions. check()
 * runs one recipe, with extra settings merged in, and prints its figures and effects.
 */
#include "GuideRecipes.h"

#include "GuideSignals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace
{
    using S = GuideSignals;
    using R = GuideRender;

    // Every signal rendered by the recipe functions is this long, and to marks its end in samples,
    // so each figure covers 5 s of settled output.
    constexpr double seconds = 6.0;
    constexpr double rate = GuideSignals::rate;

    // Figures are taken after the first second, once the envelopes have settled.
    const int from = S::samplesOf (1.0);
    const int to = S::samplesOf (seconds);

    // A null sideChain renders with no external key signal; only ducking passes one.
    R::Result render (const R::Settings& settings, const juce::AudioBuffer<float>& main,
                      const juce::AudioBuffer<float>* sideChain = nullptr)
    {
        R::Input input;
        input.main = &main;
        input.sideChain = sideChain;
        input.rate = rate;
        return R::run (settings, input);
    }

    // The RMS level over the given spans of a buffer, together.
    double rmsOver (const juce::AudioBuffer<float>& buffer, const std::vector<std::pair<int, int>>& spans)
    {
        // count goes up once per channel-sample, so the result is the mean square over every
        // channel and span together. Spans are cut off at the buffer's end, and an empty or silent
        // selection gives -200. For example, samples all at 0.5 give 10·log10(0.25) ≈ -6.0 dB.
        double sum = 0.0;
        int count = 0;
        for (auto [start, end] : spans)
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = start; i < juce::jmin (end, buffer.getNumSamples()); ++i, ++count)
                    sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
        return count > 0 && sum > 0.0 ? 10.0 * std::log10 (sum / count) : -200.0;
    }

    // Peak minus RMS in dB over the settled span; a steady sine gives about 3.0 dB.
    double crest (const juce::AudioBuffer<float>& buffer) { return R::peakDb (buffer, from, to) - R::rmsDb (buffer, from, to); }

    // For example, key ("busGlue", "meanGr") gives "recipe.busGlue.meanGr".
    juce::String key (const char* recipe, const char* figure) { return juce::String ("recipe.") + recipe + "." + figure; }
}

//==============================================================================
const std::vector<GuideRecipes::Recipe>& GuideRecipes::recipes()
{
    // Each entry holds a name, a signal name, its settings, a measuring function and, for
    // sibilance and colourOnly, a further function. The signal name is only written to the output,
    // because each measuring function builds its own signal. The order of entries is the order in
    // which they are measured and reported.
    static const std::vector<Recipe> list {
        { "busGlue", "drumsAndPad",
          { { "trshld", -20.0f }, { "ratio", 2.0f }, { "attck", 0.08f }, { "rls", 0.5f }, { "knee", 18.0f },
            { "cw_k27_kneetype_btn", 1.0f }, { "hpass", 80.0f } },
          busGlue },
        { "parallel", "drums",
          { { "trshld", -36.0f }, { "ratio", 10.0f }, { "attck", 0.0001f }, { "mixpos", 1.0f },
            { "masvol", 18.0f }, { "mix", 0.5f }, { "mixingrule", 2.0f } },
          parallel },
        { "vocalLevelling", "vocal",
          { { "trshld", -22.0f }, { "ratio", 4.0f }, { "knee", 14.0f }, { "cw_k27_kneetype_btn", 1.0f },
            { "autoat", 1.0f }, { "autorl", 1.0f } },
          vocalLevelling },
        { "sibilance", "vocalWithSibilants",
          { { "trshld", -16.0f }, { "ratio", 10.0f }, { "attck", 0.0005f }, { "rls", 0.02f }, { "hpass", 1000.0f },
            { "sceq2onoff", 1.0f }, { "scbandsw2", 1.0f }, { "schpbellgain", 1.2f } },
          sibilance, sibilanceLowerThreshold },
        { "ducking", "padWithKicks",
          { { "sidechain", 1.0f }, { "trshld", -24.0f }, { "ratio", 4.0f }, { "attck", 0.001f }, { "rls", 0.4f } },
          ducking },
        { "sideWidth", "drumsAndPad",
          { { "msbtn", 2.0f }, { "trshld", -24.0f }, { "ratio", 4.0f }, { "attck", 0.01f }, { "rls", 0.2f } },
          sideWidth },
        { "loudness", "drums",
          { { "invol", 6.0f }, { "clipper", -6.0f }, { "masvol", 6.0f }, { "brickbtn", 1.0f }, { "brickthreshold", -1.0f } },
          loudness },
        { "colourOnly", "drumsAndPad",
          { { "inclass", 1.0f }, { "invol", 6.0f }, { "o2", 0.3f }, { "outvol", -6.0f } },
          colourOnly, colourOnlyOversampling },
    };
    return list;
}

std::vector<GuideRecipes::Effect> GuideRecipes::effects (const Recipe& recipe, const R::Settings& settings, const GuideFigures& result)
{
    std::vector<Effect> list;

    // Each setting costs one more full measure of the recipe, so a recipe with n settings is
    // rendered n + 1 times.
    for (size_t k = 0; k < settings.size(); ++k)
    {
        // Every render starts from the Default preset: leaving a setting out
        // puts that control back to its default.
        auto without = settings;
        // Leaving a setting out puts that control back to its Default value, not to any value
        // given by an earlier entry.
        without.erase (without.begin() + (std::ptrdiff_t) k);

        GuideFigures other;
        // This uses the same recipe name, so the keys in other match those in result.
        // result.measured().at() throws if the left-out run produces a figure the full run did
        // not.
        recipe.measure (recipe.name, without, other);

        // What is heard: a control that only moves a meter does not count.
        double change = 0.0;
        // change is the largest absolute difference over the audible figures. For example, if
        // levelChange goes from -2.3 to -2.0 and peakChange from -1.1 to -1.6, change is 0.5.
        for (const auto& [name, value] : other.measured())
            if (! other.isReading (name))
                change = juce::jmax (change, std::abs (result.measured().at (name) - value));

        // Entries stay in the order of settings, which measure() relies on when it pairs moved[k]
        // with recipe.settings[k].
        list.push_back ({ settings[k].id, change });
    }
    return list;
}

juce::var GuideRecipes::measure (GuideFigures& figures)
{
    // The returned var takes ownership of result, and each entry var takes ownership of its own
    // object.
    auto* result = new juce::DynamicObject();
    bool allMatter = true;

    for (const auto& recipe : recipes())
    {
        // A recipe lists what it changes from the Default preset, nothing more.
        for (const auto& setting : recipe.settings)
            if (R::textOf (setting.id, setting.value) == R::defaultTextOf (setting.id))
            {
                std::cerr << "recipe " << recipe.name << " sets " << setting.id << " to its default" << std::endl;
                std::exit (1);
            }

        // The recipe's figures go straight into the shared figures; effects() then compares its
        // left-out runs against them.
        recipe.measure (recipe.name, recipe.settings, figures);
        const auto moved = effects (recipe, recipe.settings, figures);

        auto* entry = new juce::DynamicObject();
        entry->setProperty ("signal", recipe.signal);
        juce::Array<juce::var> settings;
        for (size_t k = 0; k < recipe.settings.size(); ++k)
        {
            const auto& setting = recipe.settings[k];
            auto* s = new juce::DynamicObject();
            s->setProperty ("id", setting.id);
            s->setProperty ("value", setting.value);
            s->setProperty ("text", R::textOf (setting.id, setting.value));
            // The change written to the output is rounded to one decimal place. The comparison
            // against margin below uses the unrounded value.
            s->setProperty ("change", GuideFigures::rounded (moved[k].change, 1));
            settings.add (juce::var (s));

            if (moved[k].change < margin)
            {
                std::cerr << "recipe " << recipe.name << " names " << setting.id << ", which moves its figures by only "
                          << moved[k].change << " dB (less than " << margin << " dB) at its settings" << std::endl;
                // The run does not exit here, so every weak setting in every recipe is reported
                // before the exit below.
                allMatter = false;
            }
        }
        entry->setProperty ("settings", settings);
        result->setProperty (recipe.name, juce::var (entry));
    }

    if (! allMatter)
        std::exit (1);

    // The further functions run only once every named setting has passed. Their variant figures
    // are never checked by effects().
    for (const auto& recipe : recipes())
        if (recipe.beyond != nullptr)
            recipe.beyond (recipe.name, recipe.settings, figures);

    // Records the margin itself, so the guide can quote the threshold that every recipe setting
    // passed.
    figures.add ("recipe.margin", margin, "dB", 1, "the least change of a recipe's figures of what comes out (not its meter readings) when a control it names is put back to its default");
    return juce::var (result);
}

// Returns false for an unknown name. Otherwise it returns true only if every setting, extras
// included, moves the figures by at least margin. Unlike measure(), it does not reject settings
// that equal their defaults.
bool GuideRecipes::check (const juce::String& name, const R::Settings& more)
{
    for (const auto& recipe : recipes())
    {
        if (name != recipe.name)
            continue;

        auto settings = recipe.settings;
        for (const auto& extra : more)
        {
            // An extra whose id is already present replaces that value, and any other extra is
            // appended. Either way it takes part in the effects check.
            auto same = std::find_if (settings.begin(), settings.end(), [&extra] (const auto& s) { return juce::String (s.id) == extra.id; });
            if (same != settings.end())
                same->value = extra.value;
            else
                settings.push_back (extra);
        }

        GuideFigures result;
        recipe.measure (recipe.name, settings, result);
        for (const auto& [figure, value] : result.measured())
            std::cout << figure << " " << value << std::endl;

        bool allMatter = true;
        for (const auto& effect : effects (recipe, settings, result))
        {
            const auto matters = effect.change >= margin;
            std::cout << effect.id << " " << effect.change << " dB" << (matters ? "" : " (less than the margin)") << std::endl;
            allMatter = allMatter && matters;
        }
        return allMatter;
    }

    std::cerr << "no recipe " << name << std::endl;
    return false;
}

//==============================================================================
void GuideRecipes::busGlue (const char* name, const R::Settings& settings, GuideFigures& figures)
{
    const auto in = S::drumsAndPad (seconds);
    // Only the main input is given, so the compressor keys from the drums-and-pad signal itself.
    const auto out = render (settings, in);

    figures.add (key (name, "meanGr"), out.meanGainReduction (from, to), 1, "mean gain reduction on the meter");
    figures.add (key (name, "mostGr"), out.largestGainReduction (from, to), 1, "largest gain reduction on the meter");
    // Output RMS minus input RMS, so a negative figure means the recipe made the signal quieter.
    figures.add (key (name, "levelChange"), R::rmsDb (out.output, from, to) - R::rmsDb (in, from, to), "dB", 1, "RMS level change");
    figures.add (key (name, "peakChange"), R::peakDb (out.output, from, to) - R::peakDb (in, from, to), "dB", 1, "peak level change");
}

void GuideRecipes::parallel (const char* name, const R::Settings& settings, GuideFigures& figures)
{
    const auto in = S::drums (seconds);
    const auto mixed = render (settings, in);

    // The hits (the first 20 ms of each beat) and what lies between them
    // (from 150 ms after a beat to the next).
    std::vector<std::pair<int, int>> hits, between;
    // Beats are taken every 0.5 s from the first second, as long as a whole beat fits before the
    // end. From 1 s to 6 s this gives ten starts, 1.0 through 5.5 s.
    for (int start = from; start + S::samplesOf (0.5) <= to; start += S::samplesOf (0.5))
    {
        hits.push_back ({ start, start + S::samplesOf (0.02) });
        between.push_back ({ start + S::samplesOf (0.15), start + S::samplesOf (0.5) });
    }

    figures.add (key (name, "meanGr"), mixed.meanGainReduction (from, to), 1, "mean gain reduction on the meter");
    // Comparing the same spans in the input and the output isolates how much the hits and the gaps
    // between them move relative to each other.
    figures.add (key (name, "hitsChange"), rmsOver (mixed.output, hits) - rmsOver (in, hits), "dB", 1, "level change of the first 20 ms of each beat");
    figures.add (key (name, "betweenChange"), rmsOver (mixed.output, between) - rmsOver (in, between), "dB", 1, "level change between the hits");
    figures.add (key (name, "peakChange"), R::peakDb (mixed.output, from, to) - R::peakDb (in, from, to), "dB", 1, "peak level change");
}

void GuideRecipes::vocalLevelling (const char* name, const R::Settings& settings, GuideFigures& figures)
{
    const auto in = S::vocal (seconds, false);
    const auto out = render (settings, in);

    // The middle of each phrase after the first second, loud and quiet
    // apart, and the first 50 ms of the loud ones, which the attack shapes.
    std::vector<std::pair<int, int>> loud, quiet, onsets;
    // Phrases are stepped through until one no longer fits before the end, and only those starting
    // at or after the first second are kept. Even-numbered phrases are loud and odd-numbered ones
    // are quiet. Each middle skips the phrase's first 100 ms and last 50 ms.
    for (int k = 0; S::phraseStart (k) + S::phraseLength() <= to; ++k)
        if (S::phraseStart (k) >= from)
        {
            (k % 2 == 0 ? loud : quiet).push_back ({ S::phraseStart (k) + S::samplesOf (0.1), S::phraseStart (k) + S::phraseLength() - S::samplesOf (0.05) });
            if (k % 2 == 0)
                onsets.push_back ({ S::phraseStart (k), S::phraseStart (k) + S::samplesOf (0.05) });
        }

    figures.add (key (name, "spreadIn"), rmsOver (in, loud) - rmsOver (in, quiet), "dB", 1, "loud against quiet phrases at the input");
    figures.add (key (name, "spreadOut"), rmsOver (out.output, loud) - rmsOver (out.output, quiet), "dB", 1, "loud against quiet phrases at the output");
    // A negative onsetOut means the start of a loud phrase comes out quieter than its middle,
    // which is the attack at work.
    figures.add (key (name, "onsetOut"), rmsOver (out.output, onsets) - rmsOver (out.output, loud), "dB", 1,
                 "the first 50 ms of the loud phrases against their middle, at the output");
    figures.add (key (name, "mostGr"), out.largestGainReduction (from, to), 1, "largest gain reduction on the meter");
}

void GuideRecipes::sibilance (const char* name, const R::Settings& settings, GuideFigures& figures)
{
    const auto in = S::vocal (seconds, true);
    const auto out = render (settings, in);

    // What the compressor takes away: against the same settings at RATIO
    // 1:1, where it does nothing (SOUL's own small level change is the same
    // in both).
    auto uncompressed = settings;
    uncompressed.push_back ({ "ratio", 1.0f });
    // The reference renders the same input, so out minus reference leaves only what the compressor
    // does.
    const auto reference = render (uncompressed, in).output;

    // Each phrase after the first second: its hissing start, and its body
    // after the hiss (up to 50 ms before its end), the loud phrases and the
    // quiet ones, 12 dB lower, apart.
    using Spans = std::vector<std::pair<int, int>>;
    // Both arrays are indexed by k % 2: index 0 holds the loud phrases and index 1 the quiet ones.
    Spans hiss[2], body[2];
    for (int k = 0; S::phraseStart (k) + S::phraseLength() <= to; ++k)
        if (S::phraseStart (k) >= from)
        {
            const auto start = S::phraseStart (k);
            hiss[k % 2].push_back ({ start, start + S::sibilantLength() });
            body[k % 2].push_back ({ start + S::sibilantLength(), start + S::phraseLength() - S::samplesOf (0.05) });
        }

    // Negative values are losses against the reference.
    const auto change = [&] (const Spans& spans) { return rmsOver (out.output, spans) - rmsOver (reference, spans); };

    // The largest loss in any 10 ms of the spans.
    const auto mostLoss = [&] (const Spans& spans)
    {
        // Each span is cut into whole 10 ms pieces, and a leftover shorter than 10 ms is skipped.
        // Because most starts at 0, a result of 0 means no piece lost level.
        const auto piece = S::samplesOf (0.01);
        double most = 0.0;
        for (auto [start, end] : spans)
            for (int at = start; at + piece <= end; at += piece)
                most = juce::jmax (most, -change ({ { at, at + piece } }));
        return most;
    };

    const char* levels[] = { "loud", "quiet" };
    for (int level = 0; level < 2; ++level)
    {
        const auto what = juce::String (" of the ") + levels[level] + " phrases, against RATIO 1:1";
        // This yields keys such as "recipe.sibilance.hissChange.loud" and
        // "recipe.sibilance.bodyChange.quiet".
        figures.add (key (name, (juce::String ("hissChange.") + levels[level]).toRawUTF8()), change (hiss[level]), "dB", 1,
                     "level change of the hissing starts" + what);
        figures.add (key (name, (juce::String ("bodyChange.") + levels[level]).toRawUTF8()), change (body[level]), "dB", 1,
                     "level change of the rest" + what);
    }
    figures.add (key (name, "bodyMostLoss.loud"), mostLoss (body[0]), "dB", 1,
                 "largest loss in any 10 ms of the rest of the loud phrases, against RATIO 1:1");
    figures.add (key (name, "mostGr"), out.largestGainReduction (from, to), 1, "largest gain reduction on the meter");
}

void GuideRecipes::sibilanceLowerThreshold (const char* name, const R::Settings& settings, GuideFigures& figures)
{
    // THRESHOLD as much lower as the quiet phrases are: what reaching their
    // "s" costs the loud phrases.
    constexpr float lowerBy = 12.0f;
    // With the recipe's -16 dB THRESHOLD, the variant runs at -28 dB.
    auto lower = settings;
    for (auto& setting : lower)
        if (juce::String (setting.id) == "trshld")
            setting.value -= lowerBy;

    const auto variant = juce::String (name) + ".lower";
    figures.add (key (variant.toRawUTF8(), "by"), lowerBy, "dB", 0, "how much lower THRESHOLD is set for the figures of this variant");
    // The variant's figures land under "recipe.sibilance.lower." and reuse every measurement of
    // sibilance.
    sibilance (variant.toRawUTF8(), lower, figures);
}

void GuideRecipes::ducking (const char* name, const R::Settings& settings, GuideFigures& figures)
{
    const auto pad = S::pad (seconds, -18.0);
    const auto kicks = S::kicks (seconds);
    // The pad goes to the main input and the kicks to the side-chain, so any change in the pad's
    // level comes from the kicks alone.
    const auto out = render (settings, pad, &kicks);

    // Just after each kick, and just before the next.
    std::vector<std::pair<int, int>> onKick, beforeNext;
    for (int start = from; start + S::samplesOf (0.5) <= to; start += S::samplesOf (0.5))
    {
        // Each beat gives a window from 10 ms to 100 ms after the kick and another over its last
        // 100 ms, just before the next kick.
        onKick.push_back ({ start + S::samplesOf (0.01), start + S::samplesOf (0.1) });
        beforeNext.push_back ({ start + S::samplesOf (0.4), start + S::samplesOf (0.5) });
    }

    figures.add (key (name, "onKick"), rmsOver (out.output, onKick) - rmsOver (pad, onKick), "dB", 1, "pad level change in the 90 ms after each kick");
    figures.add (key (name, "beforeNext"), rmsOver (out.output, beforeNext) - rmsOver (pad, beforeNext), "dB", 1, "pad level change in the 100 ms before the next kick");
    figures.add (key (name, "mostGr"), out.largestGainReduction (from, to), 1, "largest gain reduction on the meter");
}

void GuideRecipes::sideWidth (const char* name, const R::Settings& settings, GuideFigures& figures)
{
    const auto in = S::drumsAndPad (seconds);
    const auto out = render (settings, in);

    // Sign -1 gives the figure reported as the side and +1 the figure reported as the mid, each
    // measured over the settled span.
    const auto level = [] (const juce::AudioBuffer<float>& b, float sign) { return R::rmsDb (R::half (b, sign), from, to); };
    figures.add (key (name, "sideChange"), level (out.output, -1.0f) - level (in, -1.0f), "dB", 1, "level change of the side");
    figures.add (key (name, "midChange"), level (out.output, 1.0f) - level (in, 1.0f), "dB", 1, "level change of the mid");
    figures.add (key (name, "meanGr"), out.meanGainReduction (from, to), 1, "mean gain reduction on the meter");
}

void GuideRecipes::loudness (const char* name, const R::Settings& settings, GuideFigures& figures)
{
    const auto in = S::drums (seconds);
    const auto out = render (settings, in);

    figures.add (key (name, "levelChange"), R::rmsDb (out.output, from, to) - R::rmsDb (in, from, to), "dB", 1, "RMS level change");
    figures.add (key (name, "peakIn"), R::peakDb (in, from, to), "dBFS", 1, "input peak");
    // The output peak keeps two decimals so that how closely it sits against the limiter's ceiling
    // shows.
    figures.add (key (name, "peakOut"), R::peakDb (out.output, from, to), "dBFS", 2, "output peak");
    figures.add (key (name, "crestIn"), crest (in), "dB", 1, "input crest factor");
    figures.add (key (name, "crestOut"), crest (out.output), "dB", 1, "output crest factor");
    figures.add (key (name, "mostClip"), out.largestClipReduction (from, to), 1, "largest reading of the clip meter");

    figures.add (key (name, "mostLimit"), out.largestLimiterReduction (from, to), 1, "largest reading of the limiter meter");

    // Pushed 12 dB harder into the limiter: how far single samples pass its threshold.
    constexpr float harderBy = 12.0f;
    // The recipe's MASTER of 6 dB becomes 18 dB. Only the pushed peak is recorded from this
    // render.
    auto harder = settings;
    for (auto& setting : harder)
        if (juce::String (setting.id) == "masvol")
            setting.value += harderBy;
    const auto pushed = render (harder, in);
    figures.add (key (name, "pushedBy"), harderBy, "dB", 0, "how much higher MASTER is set for the next figure");
    figures.add (key (name, "pushedPeakOut"), R::peakDb (pushed.output, from, to), "dBFS", 2, "output peak with MASTER that much higher");
}

void GuideRecipes::colourOnly (const char* name, const R::Settings& settings, GuideFigures& figures)
{
    const auto in = S::drumsAndPad (seconds);
    const auto out = render (settings, in);
    figures.add (key (name, "levelChange"), R::rmsDb (out.output, from, to) - R::rmsDb (in, from, to), "dB", 1, "RMS level change");
    figures.add (key (name, "meanGr"), out.meanGainReduction (from, to), 1, "mean gain reduction on the meter");

    // Harmonics of a 100 Hz sine at -12 dBFS, with the recipe and with the defaults.
    const auto w = SteadyWindows::standard();
    // This sine lasts as long as the standard windows need, not the 6 s used above.
    const auto sine = S::sine (100.0, -12.0, w.seconds);
    // Two passes are made: the recipe's settings with no key suffix, then empty Settings, which
    // means all defaults, with the suffix "Default". The first character of variant tells the two
    // apart when choosing the description.
    for (auto [rendered, variant] : { std::pair { settings, "" }, std::pair { R::Settings {}, "Default" } })
    {
        const auto result = render (rendered, sine);
        const auto level = [&] (double hz) { return R::toneDb (result.output, hz, rate, w); };
        const auto what = juce::String (variant[0] != 0 ? " with the default settings" : " with the recipe");
        // Both harmonics are measured against the fundamental on the same windows, so the tone's
        // own level cancels out.
        figures.add (key (name, (juce::String ("h2") + variant).toRawUTF8()), w, level (200.0) - level (100.0), "dB", 1,
                     "second harmonic of a 100 Hz sine at -12 dBFS against its fundamental" + what);
        figures.add (key (name, (juce::String ("h3") + variant).toRawUTF8()), w, level (300.0) - level (100.0), "dB", 1,
                     "third harmonic of a 100 Hz sine at -12 dBFS against its fundamental" + what);
    }
}

void GuideRecipes::colourOnlyOversampling (const char* name, const R::Settings& recipeSettings, GuideFigures& figures)
{
    // The recipe leaves OS off. What each OS type would clean: the aliases
    // of high sines through the recipe, and with SOUL at 0, since SOUL and
    // O2 run at the session's rate whatever OS does.
    const auto w = SteadyWindows::standard();

    // Each of the two frequencies is rendered with and without SOUL at 0 through every OS mode,
    // which makes four renders per mode.
    for (auto hz : { 7000.0, 11000.0 })
    {
        const auto sine = S::sine (hz, -12.0, w.seconds);
        for (auto soul : { false, true })
            for (const auto& os : R::osModes())
            {
                auto settings = recipeSettings;
                if (soul)
                    settings.push_back ({ "soul", 0.0f });
                // R::withOs applies the OS mode to the recipe's settings for this render.
                const auto out = render (R::withOs (os, settings), sine).output;
                const auto aliases = R::aliasesDb (out, hz, rate, w);
                // This gives labels such as "7k" and "11k", and keys such as
                // "recipe.colourOnly.aliasesSoul0.11k." followed by the mode's key.
                const auto kHz = juce::String ((int) (hz / 1000.0)) + "k";
                figures.add (key (name, ((soul ? "aliasesSoul0." : "aliases.") + kHz + "." + os.key).toRawUTF8()), w, aliases, "dB", 1,
                             "power of the aliases against the tone, " + kHz + "Hz sine at -12 dBFS through the recipe"
                                 + (soul ? juce::String (" with SOUL 0") : juce::String()) + ", OS " + os.name);
            }
    }
}
