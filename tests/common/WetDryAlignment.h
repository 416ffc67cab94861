#pragma once

// How closely the wet path lines up with the dry path, read from the two
// paths' impulse responses: the wet path's delay at a frequency (its phase
// delay) and the null of the two paths, the part of the wet response that is
// not the dry one at a matched level, over 20 Hz to 20 kHz. Shared by the
// processor's tests and the hosted plug-in's, with the bounds each
// oversampling mode meets at each rate.

#include <cmath>
#include <complex>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorex::test::alignment
{
    // The rates hosts commonly run.
    inline constexpr double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

    // The sum of h[i] e^(-jwi); h[0] is the sample the impulse went in at.
    inline std::complex<double> responseAt (const std::vector<double>& h, double frequency, double rate)
    {
        const auto step = std::polar (1.0, -2.0 * M_PI * frequency / rate);
        std::complex<double> sum, turn (1.0, 0.0);
        for (const auto x : h)
        {
            sum += x * turn;
            turn *= step;
        }
        return sum;
    }

    // Phase delay at a frequency in samples, unwrapped around `near`.
    inline double delayAt (const std::vector<double>& h, double frequency, double rate, double near)
    {
        const auto w = 2.0 * M_PI * frequency / rate;
        return near - std::arg (responseAt (h, frequency, rate) * std::polar (1.0, w * near)) / w;
    }

    struct Null
    {
        double depthDb; // what is left, against the dry path
        double gainDb;  // the level match taken out first
    };

    // The wet response against the dry one at every 20 Hz from 20 Hz to
    // 20 kHz, after matching the wet path's level to the dry path's at 1 kHz:
    // the energy of the difference against the matched dry path's, as white
    // noise in that band would show it. The match takes out a level
    // difference (SOUL's small level compensation), never a time difference.
    inline Null nullOf (const std::vector<double>& wet, const std::vector<double>& dry, double rate)
    {
        const auto dryAt1k = responseAt (dry, 1000.0, rate);
        const auto gain = (responseAt (wet, 1000.0, rate) * std::conj (dryAt1k)).real() / std::norm (dryAt1k);

        double left = 0.0, matched = 0.0;
        for (double f = 20.0; f <= 20000.0; f += 20.0)
        {
            const auto d = gain * responseAt (dry, f, rate);
            left += std::norm (responseAt (wet, f, rate) - d);
            matched += std::norm (d);
        }

        return { 10.0 * std::log10 (left / matched + 1.0e-30), 20.0 * std::log10 (std::abs (gain)) };
    }

    struct Expectation
    {
        double lead;                 // how far the wet path runs ahead of the latency, in samples
        double delayTolerance1k;     // the wet path's delay at 1 kHz is the latency minus the lead, within this
        double delayTolerance10k;    // and at 10 kHz
        double nullDb;               // the null reaches at least this depth
    };

    // Measured on the processor, with a margin of a decibel or two. "Vint."
    // holds and decimates gently and leads by half a sample, by design. The
    // 2x, 4x and 8x stages are linear-phase and their delay is whole, so
    // their null is what the filters' passband ripple leaves: at 44.1 kHz
    // the first stage's band edge, 19.8 kHz, falls inside the band; the 8x
    // stages of "HD" at 44.1 and 48 kHz add the ripple of their gentler
    // later stages (-56 and -64 dB against -57 and -74 for "Intel.").
    inline Expectation expectationFor (const std::string& mode, double rate)
    {
        struct Row { const char* mode; double rate; Expectation expected; };
        static const Row rows[] = {
            //                       lead  at 1 kHz  at 10 kHz  null dB
            { "off",    44100.0,  { 0.0, 0.001, 0.001, -120.0 } },
            { "off",    48000.0,  { 0.0, 0.001, 0.001, -120.0 } },
            { "off",    88200.0,  { 0.0, 0.001, 0.001, -120.0 } },
            { "off",    96000.0,  { 0.0, 0.001, 0.001, -120.0 } },
            { "off",    176400.0, { 0.0, 0.001, 0.001, -120.0 } },
            { "off",    192000.0, { 0.0, 0.001, 0.001, -120.0 } },
            { "Vint.",  44100.0,  { 0.5, 0.001, 0.001, -2.0 } },
            { "Vint.",  48000.0,  { 0.5, 0.001, 0.001, -2.5 } },
            { "Vint.",  88200.0,  { 0.5, 0.001, 0.001, -7.0 } },
            { "Vint.",  96000.0,  { 0.5, 0.001, 0.001, -7.5 } },
            { "Vint.",  176400.0, { 0.5, 0.001, 0.001, -12.5 } },
            { "Vint.",  192000.0, { 0.5, 0.001, 0.001, -13.0 } },
            { "Intel.", 44100.0,  { 0.0, 0.001, 0.001, -55.0 } },
            { "Intel.", 48000.0,  { 0.0, 0.001, 0.001, -72.5 } },
            { "Intel.", 88200.0,  { 0.0, 0.001, 0.001, -76.5 } },
            { "Intel.", 96000.0,  { 0.0, 0.001, 0.001, -76.5 } },
            { "Intel.", 176400.0, { 0.0, 0.001, 0.001, -73.5 } },
            { "Intel.", 192000.0, { 0.0, 0.001, 0.001, -73.0 } },
            { "HD",     44100.0,  { 0.0, 0.001, 0.001, -55.0 } },
            { "HD",     48000.0,  { 0.0, 0.001, 0.001, -63.0 } },
            { "HD",     88200.0,  { 0.0, 0.001, 0.001, -67.0 } },
            { "HD",     96000.0,  { 0.0, 0.001, 0.001, -67.0 } },
            { "HD",     176400.0, { 0.0, 0.001, 0.001, -73.5 } },
            { "HD",     192000.0, { 0.0, 0.001, 0.001, -73.0 } },
        };

        for (const auto& row : rows)
            if (mode == row.mode && rate == row.rate)
                return row.expected;

        throw std::invalid_argument ("no expectation for " + mode + " at " + std::to_string (rate));
    }
}
