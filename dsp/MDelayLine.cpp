/*
 * Delays each channel of a double buffer by a whole number of samples through a per-channel ring.
 * prepare allocates the ring once for the largest delay plus one block; setDelayInSamples then
 * uses only delay plus block of it and clears it. process walks the buffer in pieces, writing each
 * piece into the ring and reading the delayed samples back over it, with one writePos shared by
 * all channels.
 */
#include "dsp/MDelayLine.h"

namespace
{
    // n is never above the ring length, so a copy wraps at most once.
    void writeToRing (double* ring, int ringLength, int pos, const double* source, int n) noexcept
    {
        const auto first = juce::jmin (n, ringLength - pos);
        juce::FloatVectorOperations::copy (ring + pos, source, first);
        juce::FloatVectorOperations::copy (ring, source + first, n - first);
    }

    void readFromRing (const double* ring, int ringLength, int pos, double* dest, int n) noexcept
    {
        const auto first = juce::jmin (n, ringLength - pos);
        juce::FloatVectorOperations::copy (dest, ring + pos, first);
        juce::FloatVectorOperations::copy (dest + first, ring, n - first);
    }
}

void MDelayLine::prepare (const juce::dsp::ProcessSpec& newSpec, int maxDelayInSamples)
{
    spec = newSpec;
    maxDelaySamples = juce::jmax (0, maxDelayInSamples);
    delaySamples = 0;
    ringLength = (int) spec.maximumBlockSize;
    ring.setSize ((int) spec.numChannels, maxDelaySamples + (int) spec.maximumBlockSize);
    ring.clear();
    writePos = 0;
}

void MDelayLine::reset() noexcept
{
    ring.clear();
    writePos = 0;
}

void MDelayLine::setDelayInSamples (int n) noexcept
{
    n = juce::jlimit (0, maxDelaySamples, n);

    if (n == delaySamples)
        return;

    bypass = n < 1;
    delaySamples = n;
    // Example: a delay of 100 with 512-sample blocks uses 612 of the ring, never beyond the
    // prepared size.
    ringLength = n + (int) spec.maximumBlockSize;
    ring.clear();
    writePos = 0;
}

void MDelayLine::process (juce::AudioBuffer<double>& buffer) noexcept
{
    // With ringLength = delay + block, a piece of at most one block never
    // overwrites the samples it still has to read.
    const auto maxPiece = ringLength - delaySamples;

    if (bypass || maxPiece <= 0)
        return;

    jassert (buffer.getNumChannels() <= ring.getNumChannels());
    const auto numChannels = juce::jmin (buffer.getNumChannels(), ring.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    for (int offset = 0; offset < numSamples;)
    {
        const auto n = juce::jmin (maxPiece, numSamples - offset);
        // Wraps a negative position too: writePos 2, delay 5, ringLength 9 gives (-3 % 9 + 9) % 9
        // = 6.
        const auto readPos = ((writePos - delaySamples) % ringLength + ringLength) % ringLength;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* data = buffer.getWritePointer (ch, offset);
            auto* ringData = ring.getWritePointer (ch);
            // The write must come first: the read overwrites data, and when the delay is shorter
            // than the piece it reads samples this write just stored.
            writeToRing (ringData, ringLength, writePos, data, n);
            readFromRing (ringData, ringLength, readPos, data, n);
        }

        writePos = (writePos + n) % ringLength;
        offset += n;
    }
}
