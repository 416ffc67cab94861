/*
 * Turns XML into the framework's binary blob and back, and reads and writes such blobs as files;
 * toXml stops null or empty input before the framework parses it, readFile is a load followed by
 * toXml, and writeFile writes into a hidden temporary beside the target, checks its size and only
 * then renames it over the target.
 */
#include "StateBlob.h"

juce::MemoryBlock StateBlob::fromXml (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

std::unique_ptr<juce::XmlElement> StateBlob::toXml (const void* data, int sizeInBytes)
{
    // A null pointer or a size of zero or less gives nullptr.
    if (data == nullptr || sizeInBytes <= 0)
        return {};

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

std::unique_ptr<juce::XmlElement> StateBlob::readFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return {};

    return toXml (bytes.getData(), (int) bytes.getSize());
}

bool StateBlob::writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (bytes.isEmpty() || file.isDirectory())
        return false;

    if (! file.getParentDirectory().createDirectory())
        return false;

    // The temporary lies in the target's folder, so the final rename stays on one file system.
    juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temp.getFile());
        if (out.failedToOpen())
            return false;

        if (! out.write (bytes.getData(), bytes.getSize()))
            return false;

        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // A short write, such as one cut off by a file size limit, fails here and the target keeps its
    // old bytes.
    if (temp.getFile().getSize() != (juce::int64) bytes.getSize())
        return false;

    // A temporary that was not moved is deleted when temp goes out of scope.
    return temp.overwriteTargetFileWithTemporary();
}
