/*
 * Builds the stereo test signals the guide renders: sines, bursts that jump in level, a drum loop,
 * a detuned pad, phrases of a voice with optional hiss, and kicks, with helpers to sum buffers and
 * set their RMS. Each starts from silence(), sized by samplesOf at GuideSignals::rate, and sets or
 * adds samples; add() drops writes outside the buffer so tails can run past the end. Noise comes
 * from an integer xorshift with fixed seeds, so the samples do not depend on the standard
 * library's generators.
 */
#include "GuideSignals.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    // A fixed noise: the same numbers on every machine and library,
    // uniform in -1..1.
    class Noise
    {
    public:
        explicit Noise (std::uint32_t seed) : state (seed) {}

        double next()
        {
            // Unsigned 32-bit shifts and xors, which wrap the same way on every platform.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Maps 0..2^32-1 onto -1 up to just under 1; 2^31 maps to 0.
            return (double) state / 2147483648.0 - 1.0;
        }

    private:
        std::uint32_t state;
    };

    // A second-order band-pass around `hz` (constant peak gain 0 dB).
    class BandPass
    {
    public:
        // Coefficients are divided by a0 so process() needs no division; the b1 term is zero for
        // this band-pass and is left out.
        BandPass (double hz, double q)
        {
            const auto w = twoPi * hz / GuideSignals::rate;
            const auto alpha = std::sin (w) / (2.0 * q);
            const auto a0 = 1.0 + alpha;
            b0 = alpha / a0;
            b2 = -alpha / a0;
            a1 = -2.0 * std::cos (w) / a0;
            a2 = (1.0 - alpha) / a0;
        }

        double process (double x)
        {
            // Direct form with the two previous inputs and outputs.
            const auto y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1; x1 = x;
            y2 = y1; y1 = y;
            return y;
        }

    private:
        double b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    // -6 dB gives about 0.501.
    double gainOf (double decibels) { return std::pow (10.0, decibels / 20.0); }

    juce::AudioBuffer<float> silence (double seconds)
    {
        juce::AudioBuffer<float> buffer (2, GuideSignals::samplesOf (seconds));
        buffer.clear();
        return buffer;
    }

    void add (juce::AudioBuffer<float>& buffer, int channel, int index, double value)
    {
        // Out-of-range indices are ignored, so a hit near the end is cut off.
        if (index >= 0 && index < buffer.getNumSamples())
            buffer.setSample (channel, index, buffer.getSample (channel, index) + (float) value);
    }

    // A kick drum on both channels from `start`: a pitch falling from 150 to
    // 50 Hz under an exponential decay of `decaySeconds`.
    void addKick (juce::AudioBuffer<float>& buffer, int start, double lengthSeconds, double decaySeconds)
    {
        constexpr auto rate = GuideSignals::rate;
        double phase = 0.0;
        // The phase is accumulated because the frequency changes each sample.
        for (int i = 0; i < GuideSignals::samplesOf (lengthSeconds); ++i)
        {
            const auto t = i / rate;
            // 150 Hz at t = 0, about 87 Hz after 30 ms, settling towards 50 Hz.
            phase += twoPi * (50.0 + 100.0 * std::exp (-t / 0.03)) / rate;
            const auto x = 0.8 * std::exp (-t / decaySeconds) * std::sin (phase);
            add (buffer, 0, start + i, x);
            add (buffer, 1, start + i, x);
        }
    }
}

juce::AudioBuffer<float> GuideSignals::sine (double hz, double peakDb, double seconds, bool antiPhase)
{
    auto buffer = silence (seconds);
    const auto a = gainOf (peakDb);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto x = a * std::sin (twoPi * hz * i / rate);
        buffer.setSample (0, i, (float) x);
        // Right is the left negated, so the mid cancels and the signal is all side.
        buffer.setSample (1, i, (float) (antiPhase ? -x : x));
    }
    return buffer;
}

juce::AudioBuffer<float> GuideSignals::burst (double hz, double quietDb, double loudDb, double before, double seconds)
{
    auto buffer = silence (seconds);
    const auto start = samplesOf (before);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto a = gainOf (i < start ? quietDb : loudDb);
        // Phase counts from the jump, so the loud part starts at a zero crossing.
        const auto x = a * std::sin (twoPi * hz * (i - start) / rate);
        buffer.setSample (0, i, (float) x);
        buffer.setSample (1, i, (float) x);
    }
    return buffer;
}

juce::AudioBuffer<float> GuideSignals::drums (double seconds)
{
    auto buffer = silence (seconds);
    const auto n = buffer.getNumSamples();
    // A beat every half second.
    const auto beat = samplesOf (0.5);
    Noise noise (0x1234567u);

    for (int start = 0; start < n; start += beat)
    {
        const auto beatNumber = start / beat;

        if (beatNumber % 2 == 0)
        {
            // The 0.6 s kick runs 0.1 s into the next beat; add() sums the overlap.
            addKick (buffer, start, 0.6, 0.25); // under a quarter-second decay
        }
        else
        {
            // Snare: a noise burst over a short tone.
            for (int i = 0; i < samplesOf (0.4); ++i)
            {
                const auto t = i / rate;
                // One noise stream is shared by snares and hats, so the samples depend on this
                // loop's order.
                const auto x = 0.45 * std::exp (-t / 0.08) * noise.next()
                             + 0.35 * std::exp (-t / 0.05) * std::sin (twoPi * 180.0 * t);
                add (buffer, 0, start + i, x);
                add (buffer, 1, start + i, x);
            }
        }

        // Hi-hats on the beat and the eighth after it.
        for (auto hat : { start, start + beat / 2 })
        {
            double last = 0.0;
            for (int i = 0; i < samplesOf (0.1); ++i)
            {
                const auto t = i / rate;
                const auto white = noise.next();
                // The difference of successive noise values, which tilts the hats towards high
                // frequencies.
                const auto x = 0.25 * std::exp (-t / 0.015) * (white - last);
                last = white;
                add (buffer, 0, hat + i, x);
                // Right hats at 0.6 of the left, so they differ between the channels.
                add (buffer, 1, hat + i, 0.6 * x);
            }
        }
    }

    // Peaks at -3 dBFS.
    buffer.applyGain ((float) (gainOf (-3.0) / buffer.getMagnitude (0, n)));
    return buffer;
}

juce::AudioBuffer<float> GuideSignals::pad (double seconds, double rmsDb)
{
    auto buffer = silence (seconds);
    const double notes[] = { 110.0, 138.59, 164.81, 220.0, 277.18 };

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = i / rate;
        double left = 0.0, right = 0.0;
        for (auto hz : notes)
        {
            // Left is detuned down 0.3 % and right up 0.3 % with a 1 radian offset, so the
            // channels differ and drift apart.
            left += std::sin (twoPi * hz * 0.997 * t);
            right += std::sin (twoPi * hz * 1.003 * t + 1.0);
        }
        buffer.setSample (0, i, (float) left);
        buffer.setSample (1, i, (float) right);
    }
    return atRms (std::move (buffer), rmsDb);
}

juce::AudioBuffer<float> GuideSignals::vocal (double seconds, bool sibilants)
{
    auto buffer = silence (seconds);
    const auto n = buffer.getNumSamples();
    Noise noise (0x7654321u);
    BandPass hiss (7000.0, 2.0);

    for (int k = 0; phraseStart (k) < n; ++k)
    {
        // Even phrases at loudPhraseRmsDb, odd ones 12 dB quieter.
        const auto rms = gainOf (k % 2 == 0 ? loudPhraseRmsDb : loudPhraseRmsDb - 12.0);
        // The harmonics below sum to an RMS of 0.874 times the amplitude of one.
        const auto level = rms / 0.874;
        double phase = 0.0;

        // The hiss, band-passed noise, brought to its level below the voice.
        std::vector<double> s ((size_t) (sibilants ? sibilantLength() : 0));
        double sum = 0.0;
        for (auto& x : s)
        {
            // Filter and noise state continue from phrase to phrase.
            x = hiss.process (noise.next());
            sum += x * x;
        }
        // Sets the hiss's RMS sibilanceBelowVoiceDb below the phrase's; with no hiss the gain is
        // 0.
        const auto hissGain = s.empty() ? 0.0 : rms * gainOf (-sibilanceBelowVoiceDb) / std::sqrt (sum / (double) s.size());

        for (int i = 0; i < phraseLength(); ++i)
        {
            const auto t = i / rate;
            // Soft edges of 20 ms, so a phrase does not click.
            const auto edge = juce::jmin (1.0, t / 0.02, (phraseLength() - i) / rate / 0.02);
            // 180 Hz with a 5 Hz, ±1 % vibrato.
            phase += twoPi * 180.0 * (1.0 + 0.01 * std::sin (twoPi * 5.0 * t)) / rate;

            double x = 0.0;
            for (int h = 1; h <= 8; ++h)
                x += std::sin (h * phase) / h;
            x *= level * edge;

            // Hiss only over the phrase's first sibilantLength samples, under the same edge.
            if (i < (int) s.size())
                x += hissGain * edge * s[(size_t) i];

            add (buffer, 0, phraseStart (k) + i, x);
            add (buffer, 1, phraseStart (k) + i, x);
        }
    }
    return buffer;
}

juce::AudioBuffer<float> GuideSignals::kicks (double seconds)
{
    auto buffer = silence (seconds);

    // A kick every half second, shorter and faster-decaying than the drum loop's.
    for (int start = 0; start < buffer.getNumSamples(); start += samplesOf (0.5))
        addKick (buffer, start, 0.4, 0.12);
    return buffer;
}

juce::AudioBuffer<float> GuideSignals::sum (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    juce::AudioBuffer<float> result (a);
    const auto n = juce::jmin (a.getNumSamples(), b.getNumSamples());
    for (int ch = 0; ch < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++ch)
        result.addFrom (ch, 0, b, ch, 0, n);
    return result;
}

juce::AudioBuffer<float> GuideSignals::atRms (juce::AudioBuffer<float> buffer, double rmsDb)
{
    double sum = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);

    // At least 1, so an empty buffer gives no division by zero; a silent one is returned
    // unchanged.
    const auto count = juce::jmax (1, buffer.getNumChannels() * buffer.getNumSamples());
    const auto rms = std::sqrt (sum / count);
    if (rms > 0.0)
        buffer.applyGain ((float) (gainOf (rmsDb) / rms));
    return buffer;
}
