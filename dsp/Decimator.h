#pragma once

#include <cstddef>
#include <vector>

// Windowed-sinc FIR low-pass that brings an oversampled signal back down by
// an integer factor, computing only the samples it keeps. Its history carries
// over between blocks, so a signal may arrive in blocks of any size.
//
// Output j is the sum over k of taps[k] x the k-th oldest of the numTaps
// inputs up to its newest, added in the order of k starting from 0. The
// inputs are kept split by phase (every factor-th one), so that each tap
// meets a straight run of samples and a whole block of outputs takes one
// tap at a time, in vector lanes; every output still adds its terms one
// after another in that order, so the result is the plain sum's to the bit.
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

    // Outputs computed per pass over the taps; longer blocks go in pieces.
    static constexpr std::size_t outputsPerPiece = 256;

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
    void decimatePiece (const SampleType* input, SampleType* output, std::size_t count) noexcept;
    void keepLead (std::size_t count) noexcept;

    std::vector<SampleType> taps;   // zero-padded at the front to a multiple of factor
    std::size_t numTaps = 0;

    // Phase r holds every factor-th input from the r-th on: first the lead
    // inputs of that phase from before the piece, then the piece's own.
    std::vector<std::vector<SampleType>> phases;
    std::size_t lead = 0;           // numTaps / factor - 1
    std::vector<const SampleType*> sources; // where each tap reads for a piece's first output
    std::size_t centreIndex = 0;
};
