#include "GuideRecipes.h"

#include "GuideSignals.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace
{
    using S = GuideSignals;
    using R = GuideRender;

    constexpr double seconds = 6.0;
    constexpr double rate = GuideSignals::rate;

    // Figures are taken after the first second, once the envelopes have settled.
    const int from = S::samplesOf (1.0);
    const int to = S::samplesOf (seconds);

    R::Result render (const R::Settings& settings, const juce::AudioBuffer<float>& main,
                      const juce::AudioBuffer<float>* sideChain = nullptr)
    {
        R::Input input;
        input.main = &main;
        input.sideChain = sideChain;
        input.rate = rate;
        return R::run (settings, input);
    }

    juce::AudioBuffer<float> drumsAndPad() { return S::sum (S::drums (seconds), S::pad (seconds, -22.0)); }

    // The RMS level over the given spans of a buffer, together.
    double rmsOver (const juce::AudioBuffer<float>& buffer, const std::vector<std::pair<int, int>>& spans)
    {
        double sum = 0.0;
        int count = 0;
        for (auto [start, end] : spans)
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = start; i < juce::jmin (end, buffer.getNumSamples()); ++i, ++count)
                    sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
        return count > 0 && sum > 0.0 ? 10.0 * std::log10 (sum / count) : -200.0;
    }

    double crest (const juce::AudioBuffer<float>& buffer) { return R::peakDb (buffer, from, to) - R::rmsDb (buffer, from, to); }

    juce::String key (const char* recipe, const char* figure) { return juce::String ("recipe.") + recipe + "." + figure; }
}

//==============================================================================
const std::vector<GuideRecipes::Recipe>& GuideRecipes::recipes()
{
    static const std::vector<Recipe> list {
        { "busGlue", "drumsAndPad",
          { { "trshld", -20.0f }, { "ratio", 2.0f }, { "attck", 0.03f }, { "rls", 0.2f }, { "knee", 6.0f },
            { "cw_k27_kneetype_btn", 1.0f }, { "link", 1.0f }, { "hpass", 80.0f } } },
        { "parallel", "drums",
          { { "trshld", -36.0f }, { "ratio", 10.0f }, { "attck", 0.0001f }, { "rls", 0.1f }, { "mixpos", 1.0f },
            { "masvol", 18.0f }, { "mix", 0.5f }, { "mixingrule", 2.0f } } },
        { "vocalLevelling", "vocal",
          { { "trshld", -28.0f }, { "ratio", 4.0f }, { "knee", 10.0f }, { "cw_k27_kneetype_btn", 1.0f },
            { "autoat", 1.0f }, { "autorl", 1.0f } } },
        { "sibilance", "vocalWithSibilants",
          { { "trshld", -15.0f }, { "ratio", 6.0f }, { "attck", 0.0005f }, { "rls", 0.05f }, { "hpass", 1000.0f },
            { "sceq2onoff", 1.0f }, { "scbandsw2", 1.0f }, { "schpbellgain", 1.2f }, { "schpbellfreq", 7000.0f } } },
        { "ducking", "padWithKicks",
          { { "sidechain", 1.0f }, { "trshld", -24.0f }, { "ratio", 4.0f }, { "attck", 0.001f }, { "rls", 0.15f } } },
        { "sideWidth", "drumsAndPad",
          { { "msbtn", 2.0f }, { "trshld", -24.0f }, { "ratio", 4.0f }, { "attck", 0.01f }, { "rls", 0.2f } } },
        { "loudness", "drums",
          { { "invol", 6.0f }, { "clipper", -4.0f }, { "cw_k27_clipperrls_sldr", 1.0f }, { "masvol", 5.0f },
            { "brickbtn", 1.0f }, { "brickthreshold", -1.0f } } },
        { "colourOnly", "drumsAndPad",
          { { "inclass", 1.0f }, { "invol", 6.0f }, { "o2", 0.3f }, { "outclass", 2.0f },
            { "outvol", -6.0f } } },
    };
    return list;
}

juce::var GuideRecipes::measure (GuideFigures& figures)
{
    auto* result = new juce::DynamicObject();

    for (const auto& recipe : recipes())
    {
        const auto name = juce::String (recipe.name);

        // A recipe lists what it changes from the Default preset, nothing more.
        for (const auto& setting : recipe.settings)
            if (R::textOf (setting.id, setting.value) == R::defaultTextOf (setting.id))
            {
                std::cerr << "recipe " << recipe.name << " sets " << setting.id << " to its default" << std::endl;
                std::exit (1);
            }

        if (name == "busGlue")             busGlue (recipe, figures);
        else if (name == "parallel")       parallel (recipe, figures);
        else if (name == "vocalLevelling") vocalLevelling (recipe, figures);
        else if (name == "sibilance")      sibilance (recipe, figures);
        else if (name == "ducking")        ducking (recipe, figures);
        else if (name == "sideWidth")      sideWidth (recipe, figures);
        else if (name == "loudness")       loudness (recipe, figures);
        else if (name == "colourOnly")     colourOnly (recipe, figures);

        auto* entry = new juce::DynamicObject();
        entry->setProperty ("signal", recipe.signal);
        juce::Array<juce::var> settings;
        for (const auto& setting : recipe.settings)
        {
            auto* s = new juce::DynamicObject();
            s->setProperty ("id", setting.id);
            s->setProperty ("value", setting.value);
            s->setProperty ("text", R::textOf (setting.id, setting.value));
            settings.add (juce::var (s));
        }
        entry->setProperty ("settings", settings);
        result->setProperty (name, juce::var (entry));
    }

    return juce::var (result);
}

//==============================================================================
void GuideRecipes::busGlue (const Recipe& r, GuideFigures& figures)
{
    const auto in = drumsAndPad();
    const auto out = render (r.settings, in);

    figures.add (key (r.name, "meanGr"), out.meanGainReduction (from, to), "dB", 1, "mean gain reduction on the meter");
    figures.add (key (r.name, "mostGr"), out.largestGainReduction (from, to), "dB", 1, "largest gain reduction on the meter");
    figures.add (key (r.name, "levelChange"), R::rmsDb (out.output, from, to) - R::rmsDb (in, from, to), "dB", 1, "RMS level change");
    figures.add (key (r.name, "peakChange"), R::peakDb (out.output, from, to) - R::peakDb (in, from, to), "dB", 1, "peak level change");
}

void GuideRecipes::parallel (const Recipe& r, GuideFigures& figures)
{
    const auto in = S::drums (seconds);
    const auto mixed = render (r.settings, in);

    // The hits (the first 20 ms of each beat) and what lies between them
    // (from 150 ms after a beat to the next).
    std::vector<std::pair<int, int>> hits, between;
    for (int start = from; start + S::samplesOf (0.5) <= to; start += S::samplesOf (0.5))
    {
        hits.push_back ({ start, start + S::samplesOf (0.02) });
        between.push_back ({ start + S::samplesOf (0.15), start + S::samplesOf (0.5) });
    }

    figures.add (key (r.name, "meanGr"), mixed.meanGainReduction (from, to), "dB", 1, "mean gain reduction on the meter");
    figures.add (key (r.name, "hitsChange"), rmsOver (mixed.output, hits) - rmsOver (in, hits), "dB", 1, "level change of the first 20 ms of each beat");
    figures.add (key (r.name, "betweenChange"), rmsOver (mixed.output, between) - rmsOver (in, between), "dB", 1, "level change between the hits");
    figures.add (key (r.name, "peakChange"), R::peakDb (mixed.output, from, to) - R::peakDb (in, from, to), "dB", 1, "peak level change");
}

void GuideRecipes::vocalLevelling (const Recipe& r, GuideFigures& figures)
{
    const auto in = S::vocal (seconds, false);
    const auto out = render (r.settings, in);

    // The middle of each phrase after the first second, loud and quiet apart.
    std::vector<std::pair<int, int>> loud, quiet;
    for (int k = 0; S::phraseStart (k) + S::phraseLength() <= to; ++k)
        if (S::phraseStart (k) >= from)
            (k % 2 == 0 ? loud : quiet).push_back ({ S::phraseStart (k) + S::samplesOf (0.1), S::phraseStart (k) + S::phraseLength() - S::samplesOf (0.05) });

    figures.add (key (r.name, "spreadIn"), rmsOver (in, loud) - rmsOver (in, quiet), "dB", 1, "loud against quiet phrases at the input");
    figures.add (key (r.name, "spreadOut"), rmsOver (out.output, loud) - rmsOver (out.output, quiet), "dB", 1, "loud against quiet phrases at the output");
    figures.add (key (r.name, "mostGr"), out.largestGainReduction (from, to), "dB", 1, "largest gain reduction on the meter");
}

void GuideRecipes::sibilance (const Recipe& r, GuideFigures& figures)
{
    const auto in = S::vocal (seconds, true);
    const auto out = render (r.settings, in);

    std::vector<std::pair<int, int>> hiss, voice;
    for (int k = 0; S::phraseStart (k) + S::phraseLength() <= to; ++k)
        if (S::phraseStart (k) >= from)
        {
            hiss.push_back ({ S::phraseStart (k), S::phraseStart (k) + S::sibilantLength() });
            voice.push_back ({ S::phraseStart (k) + S::samplesOf (0.2), S::phraseStart (k) + S::phraseLength() - S::samplesOf (0.05) });
        }

    figures.add (key (r.name, "hissChange"), rmsOver (out.output, hiss) - rmsOver (in, hiss), "dB", 1, "level change of the phrases' hissing starts");
    figures.add (key (r.name, "voiceChange"), rmsOver (out.output, voice) - rmsOver (in, voice), "dB", 1, "level change of the rest of the phrases");
    figures.add (key (r.name, "mostGr"), out.largestGainReduction (from, to), "dB", 1, "largest gain reduction on the meter");
}

void GuideRecipes::ducking (const Recipe& r, GuideFigures& figures)
{
    const auto pad = S::pad (seconds, -18.0);
    const auto kicks = S::kicks (seconds);
    const auto out = render (r.settings, pad, &kicks);

    // Just after each kick, and just before the next.
    std::vector<std::pair<int, int>> onKick, beforeNext;
    for (int start = from; start + S::samplesOf (0.5) <= to; start += S::samplesOf (0.5))
    {
        onKick.push_back ({ start + S::samplesOf (0.01), start + S::samplesOf (0.1) });
        beforeNext.push_back ({ start + S::samplesOf (0.4), start + S::samplesOf (0.5) });
    }

    figures.add (key (r.name, "onKick"), rmsOver (out.output, onKick) - rmsOver (pad, onKick), "dB", 1, "pad level change in the 90 ms after each kick");
    figures.add (key (r.name, "beforeNext"), rmsOver (out.output, beforeNext) - rmsOver (pad, beforeNext), "dB", 1, "pad level change in the 100 ms before the next kick");
    figures.add (key (r.name, "mostGr"), out.largestGainReduction (from, to), "dB", 1, "largest gain reduction on the meter");
}

void GuideRecipes::sideWidth (const Recipe& r, GuideFigures& figures)
{
    const auto in = drumsAndPad();
    const auto out = render (r.settings, in);

    const auto level = [] (const juce::AudioBuffer<float>& b, float sign) { return R::rmsDb (R::half (b, sign), from, to); };
    figures.add (key (r.name, "sideChange"), level (out.output, -1.0f) - level (in, -1.0f), "dB", 1, "level change of the side");
    figures.add (key (r.name, "midChange"), level (out.output, 1.0f) - level (in, 1.0f), "dB", 1, "level change of the mid");
    figures.add (key (r.name, "meanGr"), out.meanGainReduction (from, to), "dB", 1, "mean gain reduction on the meter");
}

void GuideRecipes::loudness (const Recipe& r, GuideFigures& figures)
{
    const auto in = S::drums (seconds);
    const auto out = render (r.settings, in);

    figures.add (key (r.name, "levelChange"), R::rmsDb (out.output, from, to) - R::rmsDb (in, from, to), "dB", 1, "RMS level change");
    figures.add (key (r.name, "peakIn"), R::peakDb (in, from, to), "dBFS", 1, "input peak");
    figures.add (key (r.name, "peakOut"), R::peakDb (out.output, from, to), "dBFS", 2, "output peak");
    figures.add (key (r.name, "crestIn"), crest (in), "dB", 1, "input crest factor");
    figures.add (key (r.name, "crestOut"), crest (out.output), "dB", 1, "output crest factor");
    figures.add (key (r.name, "mostClip"), out.largestClipReduction (from, to), "dB", 1, "largest reading of the clip meter");

    double limiter = 0.0;
    for (size_t k = (size_t) (from / out.blockSize); k < out.limiterReduction.size(); ++k)
        limiter = juce::jmax (limiter, (double) out.limiterReduction[k]);
    figures.add (key (r.name, "mostLimit"), limiter, "dB", 1, "largest reading of the limiter meter");

    // Pushed 12 dB harder into the limiter: how far single samples pass its threshold.
    constexpr float harderBy = 12.0f;
    auto harder = r.settings;
    for (auto& setting : harder)
        if (juce::String (setting.id) == "masvol")
            setting.value += harderBy;
    const auto pushed = render (harder, in);
    figures.add (key (r.name, "pushedBy"), harderBy, "dB", 0, "how much higher MASTER is set for the next figure");
    figures.add (key (r.name, "pushedPeakOut"), R::peakDb (pushed.output, from, to), "dBFS", 2, "output peak with MASTER that much higher");
}

void GuideRecipes::colourOnly (const Recipe& r, GuideFigures& figures)
{
    const auto in = drumsAndPad();
    const auto out = render (r.settings, in);
    figures.add (key (r.name, "levelChange"), R::rmsDb (out.output, from, to) - R::rmsDb (in, from, to), "dB", 1, "RMS level change");
    figures.add (key (r.name, "meanGr"), out.meanGainReduction (from, to), "dB", 1, "mean gain reduction on the meter");

    // Harmonics of a 100 Hz sine at -12 dBFS, with the recipe and with the defaults.
    const auto sine = S::sine (100.0, -12.0, 2.0);
    const auto n = sine.getNumSamples();
    for (auto [settings, name] : { std::pair { r.settings, "" }, std::pair { R::Settings {}, "Default" } })
    {
        const auto result = render (settings, sine);
        const auto h1 = R::tone (result.output, 0, 100.0, rate, n / 2, n).amplitudeDb;
        const auto what = juce::String (name[0] != 0 ? " with the default settings" : " with the recipe");
        figures.add (key (r.name, (juce::String ("h2") + name).toRawUTF8()), R::tone (result.output, 0, 200.0, rate, n / 2, n).amplitudeDb - h1, "dB", 1,
                     "second harmonic of a 100 Hz sine at -12 dBFS against its fundamental" + what);
        figures.add (key (r.name, (juce::String ("h3") + name).toRawUTF8()), R::tone (result.output, 0, 300.0, rate, n / 2, n).amplitudeDb - h1, "dB", 1,
                     "third harmonic of a 100 Hz sine at -12 dBFS against its fundamental" + what);
    }
}
