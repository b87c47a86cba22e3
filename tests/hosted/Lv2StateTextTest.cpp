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

void apply (juce::AudioPluginInstance& plugin, const ControlValues& v)
{
    setControlValues (plugin, v);
    processSilentBlock (plugin);
}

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

        apply (*source, savedValues);
        savedState = saveState (*source);

        apply (*target, currentValues);
        currentState = saveState (*target);
    }

    bool loaded() const { return target != nullptr && stateText (savedState).isNotEmpty(); }

    juce::String savedText() const { return stateText (savedState); }

    // Back to the current values, then the damaged text in the saved state.
    void restoreText (const juce::String& text)
    {
        restoreState (*target, currentState);
        processSilentBlock (*target);
        ASSERT_TRUE (holdsControlValues (*target, currentValues));

        const auto hostState = withStateText (savedState, text);
        ASSERT_EQ (stateText (hostState), text);
        restoreState (*target, hostState);
        processSilentBlock (*target);
    }

    void expectOutcome (RestoreOutcome outcome)
    {
        EXPECT_TRUE (holdsControlValues (*target, outcome == RestoreOutcome::restored ? savedValues : currentValues));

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
    RestoreOutcome outcome;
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
        { "as saved", [] (auto& c, auto& d) { return c + "." + d; }, RestoreOutcome::restored },

        // Negative counts threw std::bad_alloc out of the restore; huge ones
        // allocated gigabytes.
        { "negative one", [] (auto&, auto& d) { return "-1." + d; }, RestoreOutcome::unchanged },
        { "negated", [] (auto& c, auto& d) { return "-" + c + "." + d; }, RestoreOutcome::unchanged },
        { "most negative", [] (auto&, auto& d) { return "-2147483648." + d; }, RestoreOutcome::unchanged },
        { "two billion", [] (auto&, auto& d) { return "2000000000." + d; }, RestoreOutcome::unchanged },
        { "largest int", [] (auto&, auto& d) { return "2147483647." + d; }, RestoreOutcome::unchanged },
        { "past the int range", [] (auto&, auto& d) { return "99999999999." + d; }, RestoreOutcome::unchanged },
        { "wraps round to the count", [&] (auto&, auto& d) { return juce::String (4294967296LL + count.getLargeIntValue()) + "." + d; },
          RestoreOutcome::unchanged },
        { "twenty digits", [] (auto&, auto& d) { return "18446744073709551615." + d; }, RestoreOutcome::unchanged },

        // Counts the data does not match.
        { "one more than the data", [&] (auto&, auto& d) { return countPlus (1) + "." + d; }, RestoreOutcome::unchanged },
        { "far more than the data", [] (auto&, auto& d) { return "100000." + d; }, RestoreOutcome::unchanged },
        { "one less than the data", [&] (auto&, auto& d) { return countPlus (-1) + "." + d; }, RestoreOutcome::unchanged },
        { "zero", [] (auto&, auto& d) { return "0." + d; }, RestoreOutcome::unchanged },
        { "zero and no data", [] (auto&, auto&) { return juce::String ("0."); }, RestoreOutcome::unchanged },
        { "no data", [] (auto& c, auto&) { return c + "."; }, RestoreOutcome::unchanged },

        // Counts that are not numbers.
        { "no count", [] (auto&, auto& d) { return "." + d; }, RestoreOutcome::unchanged },
        { "letters", [] (auto&, auto& d) { return "abc." + d; }, RestoreOutcome::unchanged },
        { "a letter inside", [&] (auto& c, auto& d) { return c.substring (0, 1) + "O" + c.substring (2) + "." + d; },
          RestoreOutcome::unchanged },
        { "a plus sign", [] (auto& c, auto& d) { return "+" + c + "." + d; }, RestoreOutcome::unchanged },
        { "a space before", [] (auto& c, auto& d) { return " " + c + "." + d; }, RestoreOutcome::unchanged },
        { "hexadecimal", [] (auto& c, auto& d) { return "0x" + juce::String::toHexString (c.getIntValue()) + "." + d; },
          RestoreOutcome::unchanged },
        { "a fraction", [] (auto& c, auto& d) { return c + ".5." + d; }, RestoreOutcome::unchanged },
        { "no dot", [] (auto& c, auto& d) { return c + d; }, RestoreOutcome::unchanged },
        { "only the data", [] (auto&, auto& d) { return d; }, RestoreOutcome::unchanged },
        { "empty", [] (auto&, auto&) { return juce::String(); }, RestoreOutcome::unchanged },

        // Data that is not what the count says.
        { "one character more", [] (auto& c, auto& d) { return c + "." + d + "A"; }, RestoreOutcome::unchanged },
        { "one character less", [] (auto& c, auto& d) { return c + "." + d.dropLastCharacters (1); }, RestoreOutcome::unchanged },
        { "a character outside the encoding", [] (auto& c, auto& d) { return c + "." + d.replaceSection (20, 1, "-"); },
          RestoreOutcome::unchanged },
        { "a space inside", [] (auto& c, auto& d) { return c + "." + d.replaceSection (20, 1, " "); }, RestoreOutcome::unchanged },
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
        f.expectOutcome (RestoreOutcome::unchanged);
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
        f.expectOutcome (RestoreOutcome::restored);
    }

    {
        // The block's header damaged: the reader refuses it.
        SCOPED_TRACE ("a damaged block");
        auto damaged = block;
        ASSERT_EQ (damaged[0], 'V');
        damaged[0] = 'W';
        f.restoreText (damaged.toBase64Encoding());
        f.expectOutcome (RestoreOutcome::unchanged);
    }

    {
        // The block cut short but properly counted: the reader refuses it.
        SCOPED_TRACE ("a short block");
        f.restoreText (juce::MemoryBlock (block.getData(), block.getSize() / 2).toBase64Encoding());
        f.expectOutcome (RestoreOutcome::unchanged);
    }

    {
        SCOPED_TRACE ("an empty block");
        f.restoreText (juce::MemoryBlock().toBase64Encoding());
        f.expectOutcome (RestoreOutcome::unchanged);
    }

    {
        // After all that, the saved text still restores.
        SCOPED_TRACE ("the saved text again");
        f.restoreText (valid);
        f.expectOutcome (RestoreOutcome::restored);
    }
}

} // namespace
} // namespace TKA::test
