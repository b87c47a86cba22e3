// Damaged VST3 states, as a host hands them back from a damaged project: the
// framework's VST3 wrapper ends every component chunk with a private-data
// trailer (a zero int64, the private data, its size as an int64, then
// "JUCEPrivateData"). However the trailer is broken, the host neither crashes
// nor hangs; the plug-in's own block is read or refused as the plug-in's
// reader decides, and a refused block changes nothing, bypass included.

#include "hosted/HostedPlugin.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace TKA::test
{
namespace
{

constexpr const char* trailerName = "JUCEPrivateData";
constexpr size_t nameBytes = 15;
constexpr size_t sizeFieldBytes = 8;

// Where the trailer's size field starts in a chunk.
size_t sizeFieldOffset (const juce::MemoryBlock& chunk)
{
    return chunk.getSize() - nameBytes - sizeFieldBytes;
}

juce::int64 trailerDataSize (const juce::MemoryBlock& chunk)
{
    return (juce::int64) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (chunk.getData())
                                                             + sizeFieldOffset (chunk));
}

void setTrailerDataSize (juce::MemoryBlock& chunk, juce::int64 size)
{
    auto* field = static_cast<char*> (chunk.getData()) + sizeFieldOffset (chunk);
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian ((juce::uint64) size);
    std::memcpy (field, &littleEndian, sizeFieldBytes);
}

// The plug-in's own block: its length field plus the header and the zero byte.
size_t pluginBlockSize (const juce::MemoryBlock& chunk)
{
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (chunk.getData()) + 4) + 9u;
}

// The component chunk inside a state saved by the framework's VST3 host.
juce::MemoryBlock componentChunk (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (xml != nullptr)
        if (const auto* component = xml->getChildByName ("IComponent"))
            chunk.fromBase64Encoding (component->getAllSubText());

    return chunk;
}

// The host's state with its component chunk replaced.
juce::MemoryBlock withComponentChunk (const juce::MemoryBlock& hostState, const juce::MemoryBlock& chunk)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock result;

    if (xml != nullptr)
        if (auto* component = xml->getChildByName ("IComponent"))
        {
            component->deleteAllTextElements();
            component->addTextElement (chunk.toBase64Encoding());
            juce::AudioProcessor::copyXmlToBinary (*xml, result);
        }

    return result;
}

void apply (juce::AudioPluginInstance& plugin, const ControlValues& v, bool bypassed)
{
    setControlValues (plugin, v);

    if (auto* bypass = plugin.getBypassParameter())
        bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

    processSilentBlock (plugin);
}

bool isBypassed (juce::AudioPluginInstance& plugin)
{
    const auto* bypass = plugin.getBypassParameter();
    return bypass != nullptr && bypass->getValue() >= 0.5f;
}

// One instance holding the current values, with a clean way back to them
// between cases.
class Vst3Fixture
{
public:
    Vst3Fixture()
    {
        source = instantiate (Format::vst3, 48000.0, 256);
        target = instantiate (Format::vst3, 48000.0, 256);

        if (source == nullptr || target == nullptr)
            return;

        apply (*source, savedValues, false);
        savedState = saveState (*source);
        apply (*source, savedValues, true);
        savedBypassedState = saveState (*source);

        apply (*target, currentValues, false);
        currentState = saveState (*target);
    }

    bool loaded() const { return target != nullptr && componentChunk (savedState).getSize() > 0; }

    juce::MemoryBlock savedChunk() const { return componentChunk (savedState); }
    juce::MemoryBlock savedBypassedChunk() const { return componentChunk (savedBypassedState); }

    // Back to the current values, then the damaged chunk in the saved state's
    // host wrapping.
    void restoreChunk (const juce::MemoryBlock& chunk)
    {
        restoreState (*target, currentState);
        processSilentBlock (*target);
        ASSERT_TRUE (holdsControlValues (*target, currentValues));
        ASSERT_FALSE (isBypassed (*target));

        const auto hostState = withComponentChunk (savedState, chunk);
        ASSERT_GT (hostState.getSize(), 0u);
        restoreState (*target, hostState);
        processSilentBlock (*target);
    }

    void expectOutcome (RestoreOutcome outcome, bool bypassed = false)
    {
        EXPECT_TRUE (holdsControlValues (*target, outcome == RestoreOutcome::restored ? savedValues : currentValues));
        EXPECT_EQ (isBypassed (*target), bypassed);

        // Still a working instance: it saves a block that reads back.
        const auto again = componentChunk (saveState (*target));
        EXPECT_GT (again.getSize(), pluginBlockSize (again));
    }

    std::unique_ptr<juce::AudioPluginInstance> source, target;
    juce::MemoryBlock savedState, savedBypassedState, currentState;
};

struct SizeCase
{
    const char* name;
    std::function<juce::int64 (juce::int64 room)> size; // room: the bytes before the size field
    RestoreOutcome outcome;
};

TEST (HostedStateTrailer, DamagedSizesAreIgnoredAndThePluginsBlockIsStillRead)
{
    Vst3Fixture f;
    ASSERT_TRUE (f.loaded());

    const auto chunk = f.savedChunk();
    const auto room = (juce::int64) sizeFieldOffset (chunk);
    ASSERT_EQ (trailerDataSize (chunk), room - 8 - (juce::int64) pluginBlockSize (chunk));

    const SizeCase cases[] {
        { "as saved", [&] (juce::int64) { return trailerDataSize (chunk); }, RestoreOutcome::restored },
        { "one less", [&] (juce::int64) { return trailerDataSize (chunk) - 1; }, RestoreOutcome::restored },
        { "one more", [&] (juce::int64) { return trailerDataSize (chunk) + 1; }, RestoreOutcome::restored },
        { "zero", [] (juce::int64) { return (juce::int64) 0; }, RestoreOutcome::restored },
        { "reaches the start", [] (juce::int64 r) { return r - 8; }, RestoreOutcome::restored },
        { "just past the end", [] (juce::int64 r) { return r - 7; }, RestoreOutcome::restored },
        { "the whole room", [] (juce::int64 r) { return r; }, RestoreOutcome::restored },
        { "past the block", [] (juce::int64 r) { return r + 23; }, RestoreOutcome::restored },
        { "too large", [] (juce::int64) { return (juce::int64) 0x7fffffff; }, RestoreOutcome::restored },
        { "largest", [] (juce::int64) { return std::numeric_limits<juce::int64>::max(); }, RestoreOutcome::restored },
        { "4 GB", [] (juce::int64) { return (juce::int64) 0x100000000; }, RestoreOutcome::restored },
        { "negative one", [] (juce::int64) { return (juce::int64) -1; }, RestoreOutcome::restored },
        { "negative", [] (juce::int64) { return (juce::int64) -29; }, RestoreOutcome::restored },
        { "most negative", [] (juce::int64) { return std::numeric_limits<juce::int64>::min(); }, RestoreOutcome::restored },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto damaged = chunk;
        setTrailerDataSize (damaged, c.size (room));
        f.restoreChunk (damaged);
        f.expectOutcome (c.outcome);
    }
}

TEST (HostedStateTrailer, TruncatedTrailersLeaveThePluginsReaderToDecide)
{
    Vst3Fixture f;
    ASSERT_TRUE (f.loaded());

    const auto chunk = f.savedChunk();
    const auto block = pluginBlockSize (chunk);

    // Cut anywhere inside the trailer: the plug-in's block is whole.
    for (auto length = block; length < chunk.getSize(); ++length)
    {
        SCOPED_TRACE ("cut to " + std::to_string (length) + " of " + std::to_string (chunk.getSize()));
        f.restoreChunk (juce::MemoryBlock (chunk.getData(), length));
        f.expectOutcome (RestoreOutcome::restored);
    }

    // Cut at the block's zero byte: the text is whole.
    {
        SCOPED_TRACE ("cut to the text");
        f.restoreChunk (juce::MemoryBlock (chunk.getData(), block - 1));
        f.expectOutcome (RestoreOutcome::restored);
    }

    // Cut deep into the block itself: it no longer parses.
    for (auto length : { block - 20, block / 2, (size_t) 9, (size_t) 8, (size_t) 1 })
    {
        SCOPED_TRACE ("cut to " + std::to_string (length));
        f.restoreChunk (juce::MemoryBlock (chunk.getData(), length));
        f.expectOutcome (RestoreOutcome::unchanged);
    }

    // The trailer's name cut short at the end of the block, ending in a byte
    // that starts a UTF-8 sequence.
    auto ending = chunk;
    static_cast<char*> (ending.getData())[ending.getSize() - 1] = (char) 0xf0;
    SCOPED_TRACE ("lead byte at the end");
    f.restoreChunk (ending);
    f.expectOutcome (RestoreOutcome::restored);
}

// The faults seen in the field, each a saved state with one trailer byte
// changed.
TEST (HostedStateTrailer, ReportedDamagedStatesNeitherCrashNorHang)
{
    // A block of 284 bytes, the size of the one reported.
    auto source = instantiate (Format::vst3, 48000.0, 256);
    ASSERT_NE (source, nullptr);
    apply (*source, { 1.0f, 0.235f, 0.3f, 0.0f, 0.5f }, false);
    const auto reportedState = saveState (*source);
    const auto reported = componentChunk (reportedState);
    ASSERT_EQ (pluginBlockSize (reported), 284u);
    ASSERT_EQ (reported.getSize(), 284u + 8 + 29 + 8 + 15);

    Vst3Fixture f;
    ASSERT_TRUE (f.loaded());

    {
        // Offset 322: 00 -> 2F, the size field's second byte. The framework
        // read 12 KB from before the block (a crash in the host).
        SCOPED_TRACE ("offset 322");
        ASSERT_EQ (sizeFieldOffset (reported) + 1, 322u);
        auto damaged = reported;
        ASSERT_EQ (damaged[322], 0);
        damaged[322] = 0x2f;
        restoreState (*f.target, f.currentState);
        processSilentBlock (*f.target);
        restoreState (*f.target, withComponentChunk (reportedState, damaged));
        processSilentBlock (*f.target);
        EXPECT_TRUE (holdsControlValues (*f.target, { 1.0f, 0.235f, 0.3f, 0.0f, 0.5f }));
        EXPECT_FALSE (isBypassed (*f.target));
    }

    const auto chunk = f.savedChunk();
    const auto data = sizeFieldOffset (chunk) - (size_t) trailerDataSize (chunk);

    {
        // The private data's property count read as four bytes: about two
        // billion properties, read for 46 s on the host's thread.
        SCOPED_TRACE ("property count");
        auto damaged = chunk;
        ASSERT_EQ (std::memcmp (static_cast<const char*> (damaged.getData()) + data, "JUCEPrivateData\0\x01\x01", 18), 0);
        damaged[data + 16] = 0x04;
        f.restoreChunk (damaged);
        f.expectOutcome (RestoreOutcome::restored);
    }

    {
        // A bypassed state whose own block is damaged: the trailer's bypass
        // came through (Bypass 0 -> 1) while the block was refused.
        SCOPED_TRACE ("bypass with a refused block");
        auto damaged = f.savedBypassedChunk();
        ASSERT_EQ (damaged[8 + 40], 'O');
        damaged[8 + 40] = 'X'; // the root tag "OK" becomes "XK"
        f.restoreChunk (damaged);
        f.expectOutcome (RestoreOutcome::unchanged, false);
    }
}

// What the trailer is for still works.
TEST (HostedStateTrailer, AnIntactTrailerStillRestoresBypass)
{
    Vst3Fixture f;
    ASSERT_TRUE (f.loaded());

    f.restoreChunk (f.savedBypassedChunk());
    f.expectOutcome (RestoreOutcome::restored, true);

    f.restoreChunk (f.savedChunk());
    f.expectOutcome (RestoreOutcome::restored, false);

    // A block equal to the current state is taken too, and so is its bypass.
    restoreState (*f.target, f.savedState);
    processSilentBlock (*f.target);
    ASSERT_FALSE (isBypassed (*f.target));
    restoreState (*f.target, f.savedBypassedState);
    processSilentBlock (*f.target);
    EXPECT_TRUE (holdsControlValues (*f.target, savedValues));
    EXPECT_TRUE (isBypassed (*f.target));
}

// Every byte of the trailer changed to a few telling values: whatever the
// damage, the host carries on and the plug-in holds one of the two states.
TEST (HostedStateTrailer, EveryTrailerByteChangedIsSurvived)
{
    Vst3Fixture f;
    ASSERT_TRUE (f.loaded());

    const auto chunk = f.savedChunk();
    const auto block = pluginBlockSize (chunk);
    int restored = 0;

    for (auto offset = block; offset < chunk.getSize(); ++offset)
        for (int value : { 0x00, 0x01, 0x04, 0x2f, 0x7f, 0x80, 0x84, 0xf0, 0xff })
        {
            if ((int) (juce::uint8) chunk[offset] == value)
                continue;

            SCOPED_TRACE ("offset " + std::to_string (offset) + " = " + std::to_string (value));
            auto damaged = chunk;
            damaged[offset] = (char) value;
            f.restoreChunk (damaged);

            const auto isSaved = holdsControlValues (*f.target, savedValues);
            EXPECT_TRUE (isSaved || holdsControlValues (*f.target, currentValues));
            restored += isSaved ? 1 : 0;
        }

    // Most changes leave the plug-in's block whole.
    EXPECT_GT (restored, 0);
}

} // namespace
} // namespace TKA::test
