#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The one byte format the plug-in keeps: host state, preset files and the A/B
// slots. It is the framework's binary XML container: "VC2!", a little-endian
// text length (total size - 9), single-line UTF-8 XML, one zero byte.
struct StateBlob
{
    // The blob of the given element.
    static juce::MemoryBlock fromXml (const juce::XmlElement& xml);

    // The element held by a blob, or nullptr when the bytes are not a blob or
    // the text is not well-formed XML.
    static std::unique_ptr<juce::XmlElement> toXml (const void* data, int sizeInBytes);
    static std::unique_ptr<juce::XmlElement> readFile (const juce::File& file);

    // Writes the bytes whole through a temporary file and a rename, so a
    // failed or partial write never replaces the old file. An empty block is
    // never written. Returns true only when the file now holds the bytes.
    static bool writeFile (const juce::File& file, const juce::MemoryBlock& bytes);
};
