// The saved state block: its exact bytes, what a restore accepts and refuses,
// and what survives from one save to the next.

#include "tests/processor/StateTestSupport.h"

#include <cmath>

namespace TKA::test
{
namespace
{

TEST (StateSave, FreshProcessorWritesTheKnown270Bytes)
{
    auto p = makeProcessor();
    ASSERT_NE (p, nullptr);

    // The block is 8 header bytes, the text and one closing zero: 8 + 261 + 1 = 270. Both sizes
    // are asserted first so that the header comparison below has bytes to read.
    ASSERT_EQ (freshStateText.size(), 261u);
    const auto expected = block (freshStateText);
    ASSERT_EQ (expected.size(), 270u);

    // Four fixed bytes, then the text length as a little-endian 32-bit number: 0x05 + 0x01 * 256 =
    // 261. The length does not count the closing zero.
    const unsigned char header[] { 0x56, 0x43, 0x32, 0x21, 0x05, 0x01, 0x00, 0x00 };
    EXPECT_EQ (std::memcmp (expected.data(), header, 8), 0);

    const auto first = save (*p);
    EXPECT_EQ (first, expected);
    EXPECT_EQ (save (*p), first) << "a second save gives the same bytes";
    EXPECT_EQ (first.back(), '\0');
}

TEST (StateSave, GainAtOneHalfShortensTheText)
{
    auto p = makeProcessor();
    parameter (*p, "Gain").setValueNotifyingHost (0.5f);

    const auto saved = save (*p);
    // "0.2349999994039536" has 18 characters and "0.5" has 3, so the text shrinks by 15, from 261
    // to 246. The whole block is 9 bytes longer than its text, which gives 255.
    EXPECT_EQ (storedLengthOf (saved), 246u);
    EXPECT_EQ (saved.size(), 255u);

    auto expectedText = freshStateText;
    const std::string oldGain = "value=\"0.2349999994039536\"";
    // The search includes the value, so it finds Gain's attribute in the fresh text. If the
    // default were written differently, find would return npos and replace would throw.
    expectedText.replace (expectedText.find (oldGain), oldGain.size(), "value=\"0.5\"");
    EXPECT_EQ (textOf (saved), expectedText);
}

TEST (StateSave, ValueTextsOfTypicalFloats)
{
    auto p = makeProcessor();

    // Values are written as doubles widened from the float, with at most 16 significant digits,
    // which is why 0.235f does not become "0.235". Whole numbers keep their ".0", and of the two
    // small values 0.0001 stays in decimal form while 0.000001 switches to an exponent.
    const std::pair<float, const char*> rows[] {
        { 0.0f, "0.0" },
        { 1.0f, "1.0" },
        { 0.5f, "0.5" },
        { 0.235f, "0.2349999994039536" },
        { 0.45f, "0.449999988079071" },
        { 0.0001f, "0.00009999999747378752" },
        { 0.000001f, "9.999999974752427e-7" },
    };

    for (const auto& [value, expected] : rows)
    {
        SCOPED_TRACE (value);
        parameter (*p, "PeakRedc").setValueNotifyingHost (value);
        expectSavedTextHolds (*p, "<PARAM id=\"PeakRedc\" value=\"" + std::string (expected) + "\"/>");
    }
}

TEST (StateRestore, FreshBlockSetsGainBack)
{
    auto p = makeProcessor();
    parameter (*p, "Gain").setValueNotifyingHost (0.5f);

    restore (*p, block (freshStateText));
    // The shortened decimal text still rounds back to exactly the same float, so a save and
    // restore loses nothing.
    EXPECT_EQ (parameter (*p, "Gain").getValue(), 0.235f);
    EXPECT_EQ (text (*p, "Gain"), "2.35");
    EXPECT_EQ (save (*p), block (freshStateText));
}

TEST (StateRestore, EveryValueComesBackIntoAFreshProcessor)
{
    auto first = makeProcessor();
    moveEverything (*first);
    const auto saved = save (*first);

    auto second = makeProcessor();
    restore (*second, saved);
    EXPECT_EQ (allValues (*second), allValues (*first));
    EXPECT_EQ (save (*second), saved);
    // A restore brings back control values and leaves the program number at its initial 0.
    EXPECT_EQ (second->getCurrentProgram(), 0);
}

TEST (StateRestore, RefusedBlocksChangeNothing)
{
    // Blocks that would move every control if they were read.
    const auto loud = param ("Gain", "0.9") + param ("Mode", "1.0") + param ("PeakRedc", "0.1") + param ("Power", "1.0")
                    + param ("VULevel", "0.0");
    const auto good = blockWithChildren (loud);

    // Both helpers take the block by value, so each row below damages its own copy and "good"
    // stays intact for the final check. The length field starts at byte 4.
    auto withByte = [] (std::string bytes, size_t at, char value) { bytes[at] = value; return bytes; };
    auto withLength = [] (std::string bytes, juce::uint32 length) { putLittleEndian (bytes, 4, length); return bytes; };

    // The length is treated as signed, so all ones means -1 and is refused instead of being cut to
    // the block's size. "O" and "OKAY" make sure that the root is compared as a whole and not by
    // its beginning.
    const std::pair<const char*, std::string> refused[] {
        { "empty", std::string() },
        { "one byte", good.substr (0, 1) },
        { "8 bytes", good.substr (0, 8) },
        { "first byte differs", withByte (good, 0, 0x57) },
        { "last magic byte differs", withByte (good, 3, 0x20) },
        { "L = 0", withLength (good, 0) },
        { "L = -1", withLength (good, 0xffffffffu) },
        { "L = INT_MIN", withLength (good, 0x80000000u) },
        { "not XML", block ("this is no markup at all") },
        { "text cut inside an element", withLength (good, 80) },
        { "unterminated attribute", block ("<OK><PARAM id=\"Gain\" value=\"0.9/></OK>") },
        { "malformed declaration", block ("<?xml version=\"1.0\" <OK>" + loud + "</OK>") },
        { "root NO", blockWithChildren (loud, "NO") },
        { "root OKAY", blockWithChildren (loud, "OKAY") },
        { "root PARAM", blockWithChildren (loud, "PARAM") },
        { "root O", blockWithChildren (loud, "O") },
        { "zero byte before the root", block (std::string ("<?xml version=\"1.0\"?> ") + '\0' + "<OK>" + loud + "</OK>") },
    };

    for (const auto& [what, bytes] : refused)
    {
        SCOPED_TRACE (what);
        auto p = makeProcessor();
        // Moving the controls off their defaults first means that a refusal which reset them would
        // fail here, just like one that read the block.
        moveEverything (*p);
        const auto valuesBefore = allValues (*p);
        const auto savedBefore = save (*p);
        // Copying a ValueTree copies a reference to the same node, and == compares that identity.
        // The check below therefore detects a replaced tree, while the comparison of saved bytes
        // covers its content.
        const auto treeBefore = p->valueTreeState.state;

        restore (*p, bytes);

        EXPECT_EQ (allValues (*p), valuesBefore);
        EXPECT_TRUE (p->valueTreeState.state == treeBefore) << "the state tree was replaced";
        EXPECT_EQ (save (*p), savedBefore);
    }

    // The same children under an accepted root do move the controls.
    auto p = makeProcessor();
    // Shows that these children can be read, so the refusals above come from the damage and not
    // from the children.
    restore (*p, good);
    EXPECT_EQ (parameter (*p, "Gain").getValue(), 0.9f);
    EXPECT_EQ (text (*p, "Mode"), "Limit");
}

TEST (StateRestore, StoredLengthBeyondTheBlockIsCut)
{
    const auto bytes = blockWithChildren (param ("Gain", "0.7"));

    // The correct length is the size minus 9. These values run past it by 1, by 9, by 1009 and up
    // to the largest signed int, where adding the 8 header bytes would overflow. All must be cut
    // to what the block holds.
    for (juce::uint32 length : { (juce::uint32) bytes.size() - 8, (juce::uint32) bytes.size(), (juce::uint32) bytes.size() + 1000,
                                 0x7fffffffu })
    {
        SCOPED_TRACE (length);
        auto p = makeProcessor();
        auto longer = bytes;
        putLittleEndian (longer, 4, length);
        restore (*p, longer);
        EXPECT_EQ (parameter (*p, "Gain").getValue(), 0.7f);
    }

    // Without the closing zero byte too.
    auto p = makeProcessor();
    // The stored length never counted the zero, so it now matches the remaining bytes exactly. The
    // reader has to stop by length, because no terminator follows the text.
    auto noZero = bytes.substr (0, bytes.size() - 1);
    restore (*p, noZero);
    EXPECT_EQ (parameter (*p, "Gain").getValue(), 0.7f);
}

TEST (StateRestore, RootTagInAnyLetterCaseIsAcceptedAndKept)
{
    for (const char* tag : { "ok", "Ok", "oK" })
    {
        SCOPED_TRACE (tag);
        auto p = makeProcessor();
        restore (*p, blockWithChildren (param ("Gain", "0.8") + param ("VULevel", "2.0"), tag));

        EXPECT_EQ (parameter (*p, "Gain").getValue(), 0.8f);
        EXPECT_EQ (text (*p, "VULevel"), "Input");
        // The restored tree keeps the tag as it was spelled, and the next save writes that
        // spelling instead of "OK".
        EXPECT_EQ (p->valueTreeState.state.getType().toString(), tag);

        const auto savedText = textOf (save (*p));
        // Calling rfind with position 0 can match only at the very start, so a result of 0 means
        // that the text begins with this string.
        EXPECT_EQ (savedText.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + std::string (tag) + "><PARAM", 0), 0u)
            << savedText;
        EXPECT_NE (savedText.find ("</" + std::string (tag) + ">"), std::string::npos);

        // A later block under "OK" is still read.
        restore (*p, blockWithChildren (param ("Gain", "0.1")));
        // The live tree's type is now "ok", "Ok" or "oK", so a block under "OK" is accepted only
        // if the comparison ignores case on both sides.
        EXPECT_EQ (parameter (*p, "Gain").getValue(), 0.1f);
    }
}

TEST (StateRestore, UnknownChildSurvivesTheNextSave)
{
    auto p = makeProcessor();
    // Three things the processor does not know: a PARAM with a foreign id, an extra attribute on
    // it, and an element that is not a PARAM.
    const auto children = param ("Gain", "0.5") + "<PARAM id=\"Extra\" value=\"3.0\" note=\"kept\"/>" + "<Other/>";
    restore (*p, blockWithChildren (children));

    EXPECT_EQ (parameter (*p, "Gain").getValue(), 0.5f);
    EXPECT_EQ (text (*p, "Mode"), "Compress");

    // The two are searched for as one string, so they must also stay next to each other and in
    // their order.
    expectSavedTextHolds (*p, "<PARAM id=\"Extra\" value=\"3.0\" note=\"kept\"/><Other/>");

    // And it stays through a second round.
    expectASecondRoundKeepsTheBlock (*p);
}

TEST (StateRestore, ChildrenStandInTheOrderOfTheRestoredBlock)
{
    auto p = makeProcessor();
    // All six parameters are present, so the restore has no child to add, and the values are
    // already written the way a save writes them. The saved text can then be compared as a whole.
    const auto children = param ("VULevel", "0.0") + param ("Power", "0.0") + param ("PeakRedc", "0.5") + param ("Mode", "1.0")
                        + param ("Gain Reduction", "0.0") + param ("Gain", "0.5");
    restore (*p, blockWithChildren (children));

    EXPECT_EQ (textOf (save (*p)), "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OK>" + children + "</OK>");
}

TEST (StateRestore, ValuesAreReadAsNumbersAndLimited)
{
    // Expected values are raw, so the choice "7" ends at 2.0, the top of VULevel's range, and not
    // at 1.0.
    const struct
    {
        const char* id;
        const char* value;
        float expectedRaw;
    } rows[] {
        { "Gain", "abc", 0.0f },    // not a number reads as 0
        { "Gain", "0.5 dB", 0.5f }, // the leading number
        { "Gain", "5.0", 1.0f },    // limited to the range
        { "Gain", "-2", 0.0f },
        { "Gain", "inf", 1.0f },
        { "Gain", "nan", 0.0f },
        { "VULevel", "7", 2.0f },
        { "VULevel", "0.4", 0.0f }, // nearest choice
        { "VULevel", "1.6", 2.0f },
        { "Power", "-1", 0.0f },
        { "Gain Reduction", "0.75", 0.75f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.id) + " = " + row.value);
        auto p = makeProcessor();
        // Starts the control in the middle, so that a Gain or VULevel row ending at a limit cannot
        // pass just because the restore did nothing.
        parameter (*p, row.id).setValueNotifyingHost (0.5f);
        restore (*p, blockWithChildren (param (row.id, row.value)));
        EXPECT_EQ (raw (*p, row.id), row.expectedRaw);
        EXPECT_TRUE (std::isfinite (parameter (*p, row.id).getValue()));
    }

    // A later child for the same parameter wins.
    auto p = makeProcessor();
    // Children are applied in their order, so 0.2 is overwritten by 0.9.
    restore (*p, blockWithChildren (param ("Gain", "0.2") + param ("Gain", "0.9")));
    EXPECT_EQ (parameter (*p, "Gain").getValue(), 0.9f);
}

TEST (StateRestore, BrokenUtf8IsRefusedAndWellFormedUtf8Kept)
{
    // The junk goes into an attribute that no parameter reads, next to a valid Gain of 0.4. An
    // unchanged save therefore means that the whole block was refused, not just one value.
    const auto bytesOf = [] (const std::string& junk) { return blockWithChildren ("<PARAM id=\"Gain\" value=\"0.4\" note=\"" + junk + "\"/>"); };

    // The framework's reader would step over these by their lead bytes.
    for (const std::string junk : { "\xff", "\xc3", "\xe2\x82", "\x80", "\xf8\x88\x80\x80\x80", "\xf4\x90\x80\x80" })
    {
        auto p = makeProcessor();
        const auto before = save (*p);
        restore (*p, bytesOf (junk));
        EXPECT_EQ (save (*p), before) << juce::String::toHexString (junk.data(), (int) junk.size());
    }

    // A block that ends in a lead byte, with no zero after it.
    std::string cut = bytesOf ("x");
    // The closing zero is replaced by the lead byte, and the length is raised by one to size - 8
    // so that this byte counts as text. A decoder that trusts the lead byte would read past the
    // end of the block.
    cut.back() = '\xf0';
    putLittleEndian (cut, 4, (juce::uint32) cut.size() - 8);
    auto p = makeProcessor();
    restore (*p, cut);
    // The default 0.235 instead of the block's 0.4 shows the refusal.
    EXPECT_EQ (parameter (*p, "Gain").getValue(), 0.235f);

    // Well-formed characters of every length are kept and written back.
    auto q = makeProcessor();
    restore (*q, bytesOf ("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\x9a"));
    EXPECT_EQ (parameter (*q, "Gain").getValue(), 0.4f);
    // Characters beyond ASCII come back as decimal character references, so the saved text differs
    // from the restored one but means the same.
    expectSavedTextHolds (*q, "note=\"a&#233;&#8364;&#127898;\"");
    expectASecondRoundKeepsTheBlock (*q);
}

//==============================================================================
// A block with no child for a parameter.

TEST (StateRestore, MissingChildKeepsTheValueAndTheNextSaveCarriesIt)
{
    auto p = makeProcessor();
    // "Limit" is not the default, so the test can tell a kept value from one that was reset.
    parameter (*p, "Mode").setValueNotifyingHost (1.0f);

    const auto withoutMode = param ("Gain", "0.5") + param ("Gain Reduction", "0.0") + param ("PeakRedc", "0.0")
                           + param ("Power", "1.0") + param ("VULevel", "1.0");
    restore (*p, blockWithChildren (withoutMode));

    EXPECT_EQ (text (*p, "Mode"), "Limit");
    EXPECT_EQ (parameter (*p, "Gain").getValue(), 0.5f);

    // The tree got a new "Mode" child, at the end.
    const auto& tree = p->valueTreeState.state;
    // Five children came with the block and one was added. The assertion stops the test before
    // child 5 is read from a shorter tree.
    ASSERT_EQ (tree.getNumChildren(), 6);
    EXPECT_EQ (tree.getChild (5)["id"].toString(), "Mode");

    // The saved block still holds the value, so the round trip keeps "Limit".
    const auto saved = save (*p);
    // The added child must carry its value. Without one, the next restore would read it as the
    // default, "Compress", as the test after this one shows.
    EXPECT_EQ (textOf (saved), "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OK>" + withoutMode + param ("Mode", "1.0") + "</OK>");

    auto q = makeProcessor();
    // This processor starts at "Compress", so "Limit" can only come from the saved block.
    restore (*q, saved);
    EXPECT_EQ (text (*q, "Mode"), "Limit");

    // Saving twice in a row does not change the live tree's reading either.
    EXPECT_EQ (save (*p), saved);
    restore (*p, save (*p));
    EXPECT_EQ (text (*p, "Mode"), "Limit");
}

TEST (StateRestore, OldBlockWithAValuelessChildGivesTheDefault)
{
    // Such blocks exist from earlier saves; they read as they always did.
    auto p = makeProcessor();
    // Both controls start away from their defaults, so falling back to a default is visible.
    parameter (*p, "Mode").setValueNotifyingHost (1.0f);
    parameter (*p, "Gain").setValueNotifyingHost (0.9f);

    // A child that is present but has no value resets its parameter to the default, unlike a
    // missing child, which leaves the parameter as it is.
    restore (*p, blockWithChildren (param ("Gain", "0.5") + "<PARAM id=\"Mode\"/>"));
    EXPECT_EQ (text (*p, "Mode"), "Compress");
    EXPECT_EQ (parameter (*p, "Gain").getValue(), 0.5f);

    restore (*p, blockWithChildren ("<PARAM id=\"Gain\"/>"));
    // Gain goes to its default of 0.235, not to the 0.5 restored just before and not to 0.
    EXPECT_EQ (text (*p, "Gain"), "2.35");
}

TEST (StateRestore, RestoredValuesReachTheDspAtTheNextBlock)
{
    auto p = makeProcessor();
    prepare (*p);
    // This first block brings the DSP up to date with the default values, so the checks after the
    // restore start from a known state.
    processOneBlock (*p);

    restore (*p, blockWithChildren (param ("Power", "0.0") + param ("Mode", "1.0")));
    // The parameters have changed, but the DSP still holds the old power state and the "Compress"
    // target, because a restore does not write to it directly.
    EXPECT_TRUE (productDsp (*p).powerOn.load());
    EXPECT_EQ (productDsp (*p).smoothedParams.target[Smoothed::modeResistance], 0.0);

    processOneBlock (*p);
    EXPECT_FALSE (productDsp (*p).powerOn.load());
    // Mode reaches the DSP although the same restore switched the power off.
    EXPECT_EQ (productDsp (*p).smoothedParams.target[Smoothed::modeResistance], QuorvelDsp::limitResistance);
}

} // namespace
} // namespace TKA::test
