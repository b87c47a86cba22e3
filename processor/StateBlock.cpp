#include "processor/BaseProcessor.h"

#include <algorithm>
#include <cmath>

namespace TKA
{

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
const juce::Identifier parameterType { "PARAM" };

constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!"

// The framework's XML reader, the value tree and their destructors recurse
// once per nested element. An element can only start at a '<' that is not
// followed by '/', '!' or '?', so capping the count of those caps the
// recursion for any text. A saved block of this processor holds seven.
constexpr int maxElementOpenings = 256;

// The reader copies an attribute value once for every entity in it, which
// grows with the square of the value's length. Capping entities times text
// length keeps a hostile block from stalling the host's thread.
constexpr juce::int64 maxEntityWork = (juce::int64) 1 << 34;

// Runs on the decoded text, as the reader sees it: an over-long sequence can
// stand for '<'.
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
// A parameter that the block does not name keeps its value. Left alone, the
// framework would give it a child without "value", and so its default; a
// child that carries the current value keeps it, and the next save writes it.
void addMissingParameters (juce::ValueTree& root, juce::AudioProcessorValueTreeState& state)
{
    juce::StringArray missing;

    for (auto* p : state.processor.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;

        bool named = false;
        for (const auto& child : root)
            named = named || child[idProperty].toString() == ranged->paramID;

        if (! named)
            missing.add (ranged->paramID);
    }

    // The order in which the framework appends them.
    std::sort (missing.begin(), missing.end(),
               [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });

    for (const auto& id : missing)
        if (auto* raw = state.getRawParameterValue (id))
            root.appendChild (juce::ValueTree (parameterType, { { idProperty, id }, { valueProperty, raw->load() } }),
                              nullptr);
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

    // The framework's reader steps over a broken sequence by its lead byte
    // alone, past the end of the text when the text ends in one.
    const int textBytes = juce::jmin (storedLength, sizeInBytes - 8);
    if (! juce::CharPointer_UTF8::isValidString (bytes + 8, textBytes))
        return;

    if (! isTextSafeToParse (juce::String::fromUTF8 (bytes + 8, textBytes)))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (valueTreeState.state.getType().toString()))
        return;

    auto newState = juce::ValueTree::fromXml (*xml);
    replaceNotANumberValues (newState, valueTreeState);
    addMissingParameters (newState, valueTreeState);
    valueTreeState.replaceState (newState);

    // A host may send its program change while it restores a session; that
    // one must not overwrite the values just restored.
    ignoreNextProgramChange.store (true, std::memory_order_relaxed);
}

} // namespace TKA
