#include "processor/BaseProcessor.h"

#include <cmath>
#include <cstring>

namespace TKA
{

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!"

// The framework's XML reader, the value tree and their destructors recurse
// once per nested element. An element can only start at a '<' that is not
// followed by '/', '!' or '?', so capping the count of those caps the
// recursion for any text. A saved block of this processor holds seven.
constexpr int maxElementOpenings = 256;

// The reader copies an attribute value once for every entity in it, which
// grows with the square of the value's length. Capping entities times text
// length keeps a hostile block from stalling the host's thread.
constexpr juce::int64 maxEntityWork = (juce::int64) 1 << 28;

// The framework's reading of the text: up to the first zero byte of the first
// min (L, size - 8) bytes after the header, decoded as it decodes UTF-8.
// Decoding first matters: a broken or over-long sequence can stand for '<'.
bool isTextSafeToParse (const juce::String& text)
{
    int openings = 0;
    juce::int64 entities = 0;
    const auto length = (juce::int64) text.length();

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '&' && ++entities * length > maxEntityWork)
            return false;

        if (c != '<')
            continue;

        const auto next = p[1];
        if (next != '/' && next != '!' && next != '?' && ++openings > maxElementOpenings)
            return false;
    }

    // Entities of a document type declaration expand recursively and without
    // bound. A saved state never has one.
    return ! text.contains ("<!DOCTYPE");
}

// The framework reads "nan" as a number; a parameter must never take it.
void replaceNotANumberValues (juce::ValueTree& root, juce::AudioProcessorValueTreeState& state)
{
    for (auto child : root)
    {
        if (! child.hasProperty (valueProperty) || state.getParameter (child[idProperty].toString()) == nullptr)
            continue;

        if (std::isnan ((float) child[valueProperty]))
            child.setProperty (valueProperty, 0.0, nullptr);
    }
}
} // namespace

void BaseProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = valueTreeState.copyState();

    // After a restore, a parameter that the block did not name has a child
    // without "value" until it next changes; writing it so would reset the
    // parameter to its default at the next restore.
    for (auto child : state)
    {
        if (child.hasProperty (valueProperty))
            continue;

        const auto id = child[idProperty].toString();
        if (id.isEmpty())
            continue;

        if (auto* raw = valueTreeState.getRawParameterValue (id))
            child.setProperty (valueProperty, raw->load(), nullptr);
    }

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void BaseProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return;

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (storedLength <= 0)
        return;

    // The framework's UTF-8 reader looks up to three bytes past the text when
    // it ends in a broken sequence; a zero tail keeps it inside the copy.
    constexpr int tail = 4;
    juce::HeapBlock<char> padded ((size_t) sizeInBytes + tail, true);
    std::memcpy (padded.get(), bytes, (size_t) sizeInBytes);

    const auto text = juce::String::fromUTF8 (padded.get() + 8, juce::jmin (storedLength, sizeInBytes - 8));
    if (! isTextSafeToParse (text))
        return;

    const auto xml = getXmlFromBinary (padded.get(), sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (valueTreeState.state.getType().toString()))
        return;

    auto newState = juce::ValueTree::fromXml (*xml);
    replaceNotANumberValues (newState, valueTreeState);
    valueTreeState.replaceState (newState);
}

} // namespace TKA
