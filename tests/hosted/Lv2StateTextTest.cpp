// Damaged LV2 states, as a host hands them back from a damaged project: the
// framework's LV2 wrapper stores the plug-in's block as one text property, the
// block's size in bytes, a ".", then the bytes in the framework's base64.
// However that text is broken, the host neither crashes nor runs out of
// memory: a broken text restores nothing, and a well-formed one is read or
// refused as the plug-in's reader decides.

#include "hosted/HostedPlugin.h"

#include <cmath>
#include <functional>

namespace TKA::test
{
namespace
{

// The state property as the host writes it in its saved state.
const juce::String textProperty = ":StateString> \"";

juce::String hostText (const juce::MemoryBlock& hostState)
{
    return juce::String::fromUTF8 (static_cast<const char*> (hostState.getData()), (int) hostState.getSize());
}

// The plug-in's text inside a state saved by the framework's LV2 host.
juce::String stateText (const juce::MemoryBlock& hostState)
{
    const auto text = hostText (hostState);
    const auto start = text.indexOf (textProperty);

    if (start < 0)
        return {};

    const auto from = start + textProperty.length();
    const auto end = text.indexOfChar (from, '"');
    return end < 0 ? juce::String() : text.substring (from, end);
}

// The host's state with the plug-in's text replaced.
juce::MemoryBlock withStateText (const juce::MemoryBlock& hostState, const juce::String& replacement)
{
    const auto text = hostText (hostState);
    const auto from = text.indexOf (textProperty) + textProperty.length();
    const auto end = text.indexOfChar (from, '"');
    const auto result = text.substring (0, from) + replacement + text.substring (end);
    return { result.toRawUTF8(), result.getNumBytesAsUTF8() };
}

struct Values
{
    float power, gain, peakRedc, mode, vuLevel;
};

constexpr Values saved { 0.0f, 0.5f, 0.37f, 1.0f, 1.0f };
constexpr Values current { 1.0f, 0.9f, 0.05f, 0.0f, 0.0f };

// The LV2 host learns restored values from the next block.
void processOneBlock (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

void apply (juce::AudioPluginInstance& plugin, const Values& v)
{
    const std::pair<const char*, float> settings[] {
        { "Power", v.power },
        { "Gain", v.gain },
        { "PeakRedc", v.peakRedc },
        { "Mode", v.mode },
        { "VULevel", v.vuLevel },
    };

    for (const auto& [name, value] : settings)
        if (auto* p = findParameter (plugin, name))
            p->setValueNotifyingHost (value);

    processOneBlock (plugin);
}

bool holds (juce::AudioPluginInstance& plugin, const Values& v)
{
    const std::pair<const char*, float> settings[] {
        { "Power", v.power },
        { "Gain", v.gain },
        { "PeakRedc", v.peakRedc },
        { "Mode", v.mode },
        { "VULevel", v.vuLevel },
    };

    for (const auto& [name, value] : settings)
    {
        const auto* p = findParameter (plugin, name);
        if (p == nullptr || std::abs (p->getValue() - value) > 1.0e-6f)
            return false;
    }

    return true;
}

enum class Outcome
{
    restored,  // the plug-in's reader took its block
    unchanged, // it refused it, or never saw it
};

// One instance holding the current values, with a clean way back to them
// between cases.
class Lv2Fixture
{
public:
    Lv2Fixture()
    {
        source = instantiate (Format::lv2, 48000.0, 256);
        target = instantiate (Format::lv2, 48000.0, 256);

        if (source == nullptr || target == nullptr)
            return;

        apply (*source, saved);
        savedState = saveState (*source);

        apply (*target, current);
        currentState = saveState (*target);
    }

    bool loaded() const { return target != nullptr && stateText (savedState).isNotEmpty(); }

    juce::String savedText() const { return stateText (savedState); }

    // Back to the current values, then the damaged text in the saved state.
    void restoreText (const juce::String& text)
    {
        restoreState (*target, currentState);
        processOneBlock (*target);
        ASSERT_TRUE (holds (*target, current));

        const auto hostState = withStateText (savedState, text);
        ASSERT_EQ (stateText (hostState), text);
        restoreState (*target, hostState);
        processOneBlock (*target);
    }

    void expectOutcome (Outcome outcome)
    {
        EXPECT_TRUE (holds (*target, outcome == Outcome::restored ? saved : current));

        // Still a working instance: it saves a block that reads back.
        juce::MemoryBlock block;
        EXPECT_TRUE (block.fromBase64Encoding (stateText (saveState (*target))));
        EXPECT_GT (block.getSize(), 9u);
    }

    std::unique_ptr<juce::AudioPluginInstance> source, target;
    juce::MemoryBlock savedState, currentState;
};

struct TextCase
{
    const char* name;
    std::function<juce::String (const juce::String& count, const juce::String& data)> text;
    Outcome outcome;
};

TEST (HostedLv2StateText, DamagedCountsRestoreNothing)
{
    Lv2Fixture f;
    ASSERT_TRUE (f.loaded());

    const auto valid = f.savedText();
    const auto count = valid.upToFirstOccurrenceOf (".", false, false);
    const auto data = valid.fromFirstOccurrenceOf (".", false, false);
    ASSERT_GT (count.getIntValue(), 9);
    ASSERT_EQ (data.length(), (count.getIntValue() * 8 + 5) / 6);

    const auto countPlus = [&] (int n) { return juce::String (count.getIntValue() + n); };

    const TextCase cases[] {
        { "as saved", [] (auto& c, auto& d) { return c + "." + d; }, Outcome::restored },

        // Negative counts threw std::bad_alloc out of the restore; huge ones
        // allocated gigabytes.
        { "negative one", [] (auto&, auto& d) { return "-1." + d; }, Outcome::unchanged },
        { "negated", [] (auto& c, auto& d) { return "-" + c + "." + d; }, Outcome::unchanged },
        { "most negative", [] (auto&, auto& d) { return "-2147483648." + d; }, Outcome::unchanged },
        { "two billion", [] (auto&, auto& d) { return "2000000000." + d; }, Outcome::unchanged },
        { "largest int", [] (auto&, auto& d) { return "2147483647." + d; }, Outcome::unchanged },
        { "past the int range", [] (auto&, auto& d) { return "99999999999." + d; }, Outcome::unchanged },
        { "wraps round to the count", [&] (auto&, auto& d) { return juce::String (4294967296LL + count.getLargeIntValue()) + "." + d; },
          Outcome::unchanged },
        { "twenty digits", [] (auto&, auto& d) { return "18446744073709551615." + d; }, Outcome::unchanged },

        // Counts the data does not match.
        { "one more than the data", [&] (auto&, auto& d) { return countPlus (1) + "." + d; }, Outcome::unchanged },
        { "far more than the data", [] (auto&, auto& d) { return "100000." + d; }, Outcome::unchanged },
        { "one less than the data", [&] (auto&, auto& d) { return countPlus (-1) + "." + d; }, Outcome::unchanged },
        { "zero", [] (auto&, auto& d) { return "0." + d; }, Outcome::unchanged },
        { "zero and no data", [] (auto&, auto&) { return juce::String ("0."); }, Outcome::unchanged },
        { "no data", [] (auto& c, auto&) { return c + "."; }, Outcome::unchanged },

        // Counts that are not numbers.
        { "no count", [] (auto&, auto& d) { return "." + d; }, Outcome::unchanged },
        { "letters", [] (auto&, auto& d) { return "abc." + d; }, Outcome::unchanged },
        { "a letter inside", [&] (auto& c, auto& d) { return c.substring (0, 1) + "O" + c.substring (2) + "." + d; },
          Outcome::unchanged },
        { "a plus sign", [] (auto& c, auto& d) { return "+" + c + "." + d; }, Outcome::unchanged },
        { "a space before", [] (auto& c, auto& d) { return " " + c + "." + d; }, Outcome::unchanged },
        { "hexadecimal", [] (auto& c, auto& d) { return "0x" + juce::String::toHexString (c.getIntValue()) + "." + d; },
          Outcome::unchanged },
        { "a fraction", [] (auto& c, auto& d) { return c + ".5." + d; }, Outcome::unchanged },
        { "no dot", [] (auto& c, auto& d) { return c + d; }, Outcome::unchanged },
        { "only the data", [] (auto&, auto& d) { return d; }, Outcome::unchanged },
        { "empty", [] (auto&, auto&) { return juce::String(); }, Outcome::unchanged },

        // Data that is not what the count says.
        { "one character more", [] (auto& c, auto& d) { return c + "." + d + "A"; }, Outcome::unchanged },
        { "one character less", [] (auto& c, auto& d) { return c + "." + d.dropLastCharacters (1); }, Outcome::unchanged },
        { "a character outside the encoding", [] (auto& c, auto& d) { return c + "." + d.replaceSection (20, 1, "-"); },
          Outcome::unchanged },
        { "a space inside", [] (auto& c, auto& d) { return c + "." + d.replaceSection (20, 1, " "); }, Outcome::unchanged },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        f.restoreText (c.text (count, data));
        f.expectOutcome (c.outcome);
    }
}

TEST (HostedLv2StateText, TruncatedTextsRestoreNothing)
{
    Lv2Fixture f;
    ASSERT_TRUE (f.loaded());

    const auto valid = f.savedText();

    // Cut anywhere, in the count or in the data.
    for (int length = 0; length < valid.length(); ++length)
    {
        SCOPED_TRACE ("cut to " + std::to_string (length) + " of " + std::to_string (valid.length()));
        f.restoreText (valid.substring (0, length));
        f.expectOutcome (Outcome::unchanged);
    }
}

// A well-formed text still goes to the plug-in's reader, which decides.
TEST (HostedLv2StateText, WellFormedTextsReachThePluginsReader)
{
    Lv2Fixture f;
    ASSERT_TRUE (f.loaded());

    const auto valid = f.savedText();
    juce::MemoryBlock block;
    ASSERT_TRUE (block.fromBase64Encoding (valid));
    ASSERT_EQ (block.toBase64Encoding(), valid);

    {
        SCOPED_TRACE ("the saved text");
        f.restoreText (valid);
        f.expectOutcome (Outcome::restored);
    }

    {
        // The block's header damaged: the reader refuses it.
        SCOPED_TRACE ("a damaged block");
        auto damaged = block;
        ASSERT_EQ (damaged[0], 'V');
        damaged[0] = 'W';
        f.restoreText (damaged.toBase64Encoding());
        f.expectOutcome (Outcome::unchanged);
    }

    {
        // The block cut short but properly counted: the reader refuses it.
        SCOPED_TRACE ("a short block");
        f.restoreText (juce::MemoryBlock (block.getData(), block.getSize() / 2).toBase64Encoding());
        f.expectOutcome (Outcome::unchanged);
    }

    {
        SCOPED_TRACE ("an empty block");
        f.restoreText (juce::MemoryBlock().toBase64Encoding());
        f.expectOutcome (Outcome::unchanged);
    }

    {
        // After all that, the saved text still restores.
        SCOPED_TRACE ("the saved text again");
        f.restoreText (valid);
        f.expectOutcome (Outcome::restored);
    }
}

} // namespace
} // namespace TKA::test
