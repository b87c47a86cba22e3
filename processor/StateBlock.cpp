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

// The framework's XML reader and the value tree recurse once per nested
// element. Every element needs a '<' of its own, so capping the count of '<'
// caps the recursion for any text, well formed or not. A saved block of this
// processor holds eight.
constexpr int maxMarkupOpenings = 256;

// Checks the text that the framework's reader would see: up to the first zero
// byte of the first min (L, size - 8) bytes after the header.
bool isTextSafeToParse (const char* text, int numBytes)
{
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, (size_t) numBytes)))
        numBytes = (int) (zero - text);

    // A lead byte without its continuation bytes makes the reader step over
    // the end of the text.
    if (! juce::CharPointer_UTF8::isValidString (text, numBytes))
        return false;

    int openings = 0;
    for (int i = 0; i < numBytes; ++i)
        if (text[i] == '<' && ++openings > maxMarkupOpenings)
            return false;

    // Entities from a document type declaration expand without bound. A saved
    // state never has one.
    static constexpr char doctype[] = "<!doctype";
    constexpr int doctypeLength = (int) sizeof (doctype) - 1;

    for (int i = 0; i + doctypeLength <= numBytes; ++i)
    {
        int k = 0;
        while (k < doctypeLength && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) text[i + k]) == doctype[k])
            ++k;

        if (k == doctypeLength)
            return false;
    }

    return true;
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

    if (! isTextSafeToParse (bytes + 8, juce::jmin (storedLength, sizeInBytes - 8)))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (valueTreeState.state.getType().toString()))
        return;

    auto newState = juce::ValueTree::fromXml (*xml);
    replaceNotANumberValues (newState, valueTreeState);
    valueTreeState.replaceState (newState);
}

} // namespace TKA
