#pragma once

// State blocks in the framework's binary XML form: a magic, a length, the
// text and a zero byte.

#include "tests/processor/ParameterTestSupport.h"

#include <cstring>
#include <string>

namespace TKA::test
{

// What a freshly created processor saves.
inline const std::string freshStateText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OK>"
    "<PARAM id=\"Gain\" value=\"0.2349999994039536\"/>"
    "<PARAM id=\"Gain Reduction\" value=\"0.0\"/>"
    "<PARAM id=\"Mode\" value=\"0.0\"/>"
    "<PARAM id=\"PeakRedc\" value=\"0.0\"/>"
    "<PARAM id=\"Power\" value=\"1.0\"/>"
    "<PARAM id=\"VULevel\" value=\"1.0\"/>"
    "</OK>";

inline void putLittleEndian (std::string& bytes, size_t offset, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + (size_t) i] = (char) ((value >> (8 * i)) & 0xff);
}

// A block around the text; the stored length is the text's unless given.
inline std::string block (const std::string& text, juce::int64 storedLength = -1, juce::uint32 magic = 0x21324356)
{
    std::string bytes (8, '\0');
    putLittleEndian (bytes, 0, magic);
    putLittleEndian (bytes, 4, (juce::uint32) (storedLength < 0 ? (juce::int64) text.size() : storedLength));
    bytes += text;
    bytes.push_back ('\0');
    return bytes;
}

// A block with only the given children inside the root.
inline std::string blockWithChildren (const std::string& children, const std::string& tag = "OK")
{
    return block ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + tag + ">" + children + "</" + tag + ">");
}

inline std::string param (const std::string& id, const std::string& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

inline std::string save (BaseProcessor& p)
{
    juce::MemoryBlock data;
    p.getStateInformation (data);
    return std::string (static_cast<const char*> (data.getData()), data.getSize());
}

inline void restore (BaseProcessor& p, const std::string& bytes)
{
    p.setStateInformation (bytes.data(), (int) bytes.size());
}

inline std::string textOf (const std::string& savedBlock)
{
    return savedBlock.size() >= 9 ? savedBlock.substr (8, savedBlock.size() - 9) : std::string();
}

inline juce::uint32 storedLengthOf (const std::string& savedBlock)
{
    return juce::ByteOrder::littleEndianInt (savedBlock.data() + 4);
}

// The saved block's text holds the fragment.
inline void expectSavedTextHolds (BaseProcessor& p, const std::string& fragment)
{
    const auto savedText = textOf (save (p));
    EXPECT_NE (savedText.find (fragment), std::string::npos) << savedText;
}

// A fresh processor given the saved block saves the same block back.
inline void expectASecondRoundKeepsTheBlock (BaseProcessor& p)
{
    auto q = makeProcessor();
    restore (*q, save (p));
    EXPECT_EQ (save (*q), save (p));
}

// Moves every parameter, the meter included, away from its default.
inline void moveEverything (BaseProcessor& p)
{
    parameter (p, "Gain Reduction").setValueNotifyingHost (0.25f);
    parameter (p, "Power").setValueNotifyingHost (0.0f);
    parameter (p, "Gain").setValueNotifyingHost (0.5f);
    parameter (p, "PeakRedc").setValueNotifyingHost (0.75f);
    parameter (p, "Mode").setValueNotifyingHost (1.0f);
    parameter (p, "VULevel").setValueNotifyingHost (1.0f);
}

} // namespace TKA::test
