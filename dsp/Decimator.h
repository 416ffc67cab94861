#pragma once

#include <cstddef>
#include <vector>

// Windowed-sinc FIR low-pass that brings an oversampled signal back down by
// an integer factor, computing only the samples it keeps. The ring and its
// position carry over between blocks, so a signal may arrive in blocks of
// any size.
template <typename SampleType>
class Decimator
{
public:
    // Designs the filter for an output rate of sampleRate and clears the
    // history. The sinc's cutoff lies halfway between `cutoff` and the output
    // rate's Nyquist frequency; an odd order is rounded up to even. Allocates.
    void initialize (double sampleRate, double cutoff, unsigned factor, unsigned order);

    // Clears the history; the design is kept.
    void reset() noexcept;

    // Reads factor x count input samples and writes count output samples.
    // Does nothing before initialize.
    void decimate (const SampleType* input, SampleType* output, std::size_t count) noexcept;

    double getSampleRate() const noexcept            { return sampleRate; }
    double getOversampledRate() const noexcept       { return oversampledRate; }
    unsigned getFactor() const noexcept              { return factor; }
    std::size_t getNumTaps() const noexcept          { return numTaps; }
    const std::vector<SampleType>& getTaps() const noexcept { return taps; }

    // Index of the centre tap, which lies this many input samples behind the
    // newest input: numTaps - 1 - centreIndex.
    std::size_t getCentreIndex() const noexcept      { return centreIndex; }

private:
    double sampleRate = 0.0;
    double oversampledRate = 0.0;
    unsigned factor = 1;
    std::vector<SampleType> taps;   // zero-padded at the front to a multiple of factor
    std::size_t numTaps = 0;
    std::vector<SampleType> history;
    std::size_t writeIndex = 0;
    std::size_t centreIndex = 0;
};
