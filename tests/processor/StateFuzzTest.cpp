// Thousands of damaged, random and hostile blocks thrown at a restore: none
// may crash or stall it, a refused one changes nothing, and an accepted one
// leaves every parameter finite and in range.

#include "tests/processor/StateTestSupport.h"

#include <cmath>
#include <random>

namespace TKA::test
{
namespace
{

// Keeps one processor through a whole test and sorts each block into accepted or refused. A
// refused block must leave the values alone, and an accepted one is followed by a return to the
// baseline. That lets thousands of blocks share one processor without one block's outcome becoming
// the next one's starting point.
class Restorer
{
public:
    Restorer() : processor (makeProcessor())
    {
        // Away from the defaults, so a restore that resets anything shows.
        moveEverything (*processor);
        // Taken after the move, so the reference holds the moved values. The mutation test also
        // uses it as one of its seeds.
        baseline = save (*processor);
    }

    // Feeds one block; true when it was accepted. Failures are counted, and
    // the first few described, rather than reported one by one.
    bool feed (const std::string& bytes, const std::string& what)
    {
        const auto before = allValues (*processor);
        // Copying a ValueTree copies a handle to the same shared tree. Holding it here also keeps
        // the old tree alive through the restore, so a new tree can't turn up at the old one's
        // address and pass for it.
        const auto tree = processor->valueTreeState.state;

        restore (*processor, bytes);

        // ValueTree's == asks whether both handles refer to the same tree, not whether their
        // contents match. A block therefore counts as accepted when the restore put another tree
        // in place, even if that one holds equal values.
        if (processor->valueTreeState.state == tree)
        {
            ++refused;
            // Exact equality on purpose: a refused block must not have touched the values, not
            // even by a rounding step.
            if (allValues (*processor) != before)
                fail ("refused block changed a value: " + what);
            return false;
        }

        ++accepted;
        // isfinite is needed beside the range test because both comparisons are false for NaN,
        // which would otherwise pass as being in range.
        for (auto value : allValues (*processor))
            if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
                fail ("value out of range after: " + what);

        // Whatever was accepted can be written and read again. (Not always to
        // the same bytes: the framework folds duplicate attributes.)
        restore (*processor, save (*processor));
        for (auto value : allValues (*processor))
            if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
                fail ("value out of range after a second round of: " + what);

        // Without this, values left by an accepted block would be the start of the next one, and a
        // failure would depend on the blocks before it. Comparing the saved bytes also shows that
        // nothing of the accepted block lingers in what gets saved.
        restore (*processor, baseline);
        if (save (*processor) != baseline)
            fail ("baseline did not come back after: " + what);

        return true;
    }

    // The counter is read before it is raised, so counts 0 to 4 are reported and later ones only
    // add up. The tests compare failures with 0 at the end, which covers the silent ones too.
    void fail (const std::string& message)
    {
        if (failures++ < 5)
            ADD_FAILURE() << message;
    }

    std::unique_ptr<QuorvelProcessor> processor;
    std::string baseline;
    int accepted = 0, refused = 0, failures = 0;
};

// Gives the full size but at most the first 48 bytes in hex, so that a failure message stays
// readable for a large block and for bytes that can't be printed.
std::string describe (const std::string& bytes)
{
    return std::to_string (bytes.size()) + " bytes: "
         + juce::String::toHexString (bytes.data(), juce::jmin ((int) bytes.size(), 48)).toStdString();
}

// Pieces that steer the reader into its less travelled paths.
// clang-format off
const char* const tokens[] {
    "<", ">", "</", "/>", "<!--", "-->", "<![CDATA[", "]]>", "<?", "?>", "\"", "'", "=", "&", ";", "&amp;", "&lt;",
    "&#60;", "&#x3c;", "&#99999999999;", "&#x7fffffff;", "&#;", "&unknown;", "&<a>;", "<!DOCTYPE", "<!doctype",
    "<PARAM id=\"Gain\" value=\"0.9\"/>", "<PARAM id=\"Mode\"/>", "<PARAM id=\"VULevel\" value=\"nan\"/>",
    "base64:value=\"AAAA\"", "\xc0\xbc", "\xe0\x80\xbc", "\xc3\xa9", "\xff", "\x80", " ", "\t\r\n", std::string (1, '\0').c_str(),
};
// clang-format on

void mutate (std::string& bytes, std::mt19937& random)
{
    // Gives 0 to n - 1. An empty range gives 0, which avoids a modulo by zero and draws nothing
    // from the generator.
    auto below = [&random] (size_t n) { return n == 0 ? size_t (0) : (size_t) (random() % n); };

    // Nine outcomes for eight kinds of damage: 7 and 8 both reach the default, so a markup token
    // goes in about twice as often as any other kind.
    switch (random() % 9)
    {
        case 0: // bit flips
            // The count, 1 to 8, is drawn once in the loop header. The emptiness test matters
            // because an earlier mutation may have removed every byte, and below (0) would then
            // index a byte that doesn't exist.
            for (int i = 0, n = 1 + (int) below (8); i < n && ! bytes.empty(); ++i)
                bytes[below (bytes.size())] ^= (char) (1 << below (8));
            break;
        case 1: // random bytes
            for (int i = 0, n = 1 + (int) below (4); i < n && ! bytes.empty(); ++i)
                bytes[below (bytes.size())] = (char) random();
            break;
        case 2: // truncation
            // The + 1 lets the cut fall anywhere from 0, which empties the block, to the full
            // size, which leaves it as it is.
            bytes.resize (below (bytes.size() + 1));
            break;
        case 3: // insertion of random bytes
            bytes.insert (below (bytes.size() + 1), std::string (1 + below (16), (char) random()));
            break;
        case 4: // deletion of a range
            if (! bytes.empty())
            {
                const auto at = below (bytes.size());
                // Removes at least one byte and never reaches past the end: with 10 bytes and at =
                // 7, it takes 1 to 3 of them.
                bytes.erase (at, 1 + below (bytes.size() - at));
            }
            break;
        case 5: // another stored length
            if (bytes.size() >= 8)
            {
                // Values around the limits: zero, tiny, both sides of the sign bit, the maximum,
                // the text with its zero byte (size - 8), the text alone (size - 9) and a length
                // past the end. For a block of exactly 8 bytes, size - 9 wraps round to
                // 0xffffffff.
                const juce::uint32 lengths[] { 0u, 1u, 8u, 0x7fffffffu, 0x80000000u, 0xffffffffu, (juce::uint32) random(),
                                               (juce::uint32) bytes.size() - 8u, (juce::uint32) bytes.size() - 9u,
                                               (juce::uint32) bytes.size() + 100u };
                putLittleEndian (bytes, 4, lengths[below (std::size (lengths))]);
            }
            break;
        case 6: // a repeated slice
            if (! bytes.empty())
            {
                const auto at = below (bytes.size());
                // substr stops at the end of the block, so a slice taken near it is shorter than
                // the 1 to 64 bytes asked for. With at most 8 copies, one call adds no more than
                // 512 bytes.
                const auto slice = bytes.substr (at, 1 + below (64));
                for (int i = 0, n = 1 + (int) below (8); i < n; ++i)
                    bytes.insert (at, slice);
            }
            break;
        default: // a markup token
        {
            const std::string token = tokens[below (std::size (tokens))];
            bytes.insert (below (bytes.size() + 1), token.empty() ? std::string (1, '\0') : token);
            break;
        }
    }
}

// Puts the stored length back to the text's, so the damage reaches the parser.
void fixLength (std::string& bytes)
{
    // Takes off the 8 header bytes and the closing zero byte: a block of 100 bytes gets the length
    // 91. Below 9 bytes the subtraction would wrap, so such a block is left alone.
    if (bytes.size() >= 9)
        putLittleEndian (bytes, 4, (juce::uint32) bytes.size() - 9u);
}

TEST (StateFuzz, MutatedBlocksNeverHurt)
{
    Restorer restorer;
    // A fixed seed gives the same sequence in each run, so the index in a failure message leads
    // back to the same block.
    std::mt19937 random (20240611);

    std::vector<std::string> seeds {
        block (freshStateText),
        restorer.baseline,
        blockWithChildren (param ("Gain", "0.5") + "<PARAM id=\"Extra\" value=\"3.0\"/>", "ok"),
        blockWithChildren (param ("Mode", "1.0") + param ("Mode", "0.0") + "<Other a=\"&amp;&lt;\"><x/></Other>"),
    };

    for (int i = 0; i < 6000; ++i)
    {
        auto bytes = seeds[(size_t) i % seeds.size()];
        // Runs 1 to 4 times, as n is lowered before it is tested. Mutations stack up on the same
        // copy of the seed.
        for (int n = 1 + (int) (random() % 4); --n >= 0;)
            mutate (bytes, random);
        // About half of the blocks keep whatever length the damage left, which exercises the
        // header checks; the others get a matching one.
        if (random() % 2 == 0)
            fixLength (bytes);

        restorer.feed (bytes, "mutation " + std::to_string (i) + ", " + describe (bytes));
    }

    EXPECT_EQ (restorer.failures, 0);
    // Guards the test itself: if nearly all blocks ended up on one side, the other path would go
    // untested while the failure count stayed at 0.
    EXPECT_GT (restorer.accepted, 300) << "mutations should still be read now and then";
    EXPECT_GT (restorer.refused, 300);
}

TEST (StateFuzz, RandomBlocksNeverHurt)
{
    Restorer restorer;
    std::mt19937 random (77);

    for (int i = 0; i < 3000; ++i)
    {
        std::string bytes (random() % 600, '\0');
        for (auto& b : bytes)
            b = (char) random();

        // Most with a valid header, so the text gets read.
        if (bytes.size() >= 8 && i % 4 != 0)
        {
            putLittleEndian (bytes, 0, 0x21324356);
            // Where i is a multiple of 3 the length is random too; otherwise it covers everything
            // after the header.
            putLittleEndian (bytes, 4, (juce::uint32) (i % 3 == 0 ? random() : bytes.size() - 8));
        }

        const bool accepted = restorer.feed (bytes, "random " + std::to_string (i) + ", " + describe (bytes));
        // Eight bytes hold the magic and the length at most, leaving no text to read, so accepting
        // such a block is an error in itself.
        EXPECT_FALSE (accepted && bytes.size() <= 8);
    }

    EXPECT_EQ (restorer.failures, 0);
}

TEST (StateFuzz, HostileBlocksAreRefusedOrReadSafely)
{
    Restorer restorer;
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    auto repeat = [] (const std::string& s, int n) {
        std::string out;
        out.reserve (s.size() * (size_t) n);
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };

    auto nested = [&] (int depth, const std::string& open, const std::string& close) { return block (header + "<OK>" + param ("Gain", "0.9") + repeat (open, depth) + repeat (close, depth) + "</OK>"); };

    // A mebibyte of digits, so that behind "0.9" it still reads as one very long number.
    const std::string giant (1 << 20, '7');

    const struct
    {
        const char* what;
        std::string bytes;
        int expected; // 1 accepted, 0 refused, -1 either
    } rows[] {
        // Nesting: a few hundred levels are read, deeper ones refused before the reader recurses.
        { "nested 200", nested (200, "<a>", "</a>"), 1 },
        { "nested 100000", nested (100000, "<a>", "</a>"), 0 },
        { "nested, never closed", nested (100000, "<a>", ""), 0 },
        { "nested with blanks", nested (100000, "< a >", ""), 0 },
        { "nested by over-long '<'", nested (100000, "\xc0\xbc"
                                                     "a>",
                                             ""),
          0 },
        { "a run of '<'", block (header + "<OK>" + std::string (1 << 20, '<')), 0 },
        { "many closings", block (header + "<OK>" + repeat ("</a>", 100000) + "</OK>"), -1 },
        { "many comments", block (header + "<OK>" + repeat ("<!-- c -->", 100000) + param ("Gain", "0.9") + "</OK>"), 1 },
        { "many unknown children", blockWithChildren (repeat ("<PARAM id=\"x\" value=\"1\"/>", 200) + param ("Gain", "0.9")), 1 },
        { "thousands of children", blockWithChildren (repeat ("<PARAM id=\"x\"/>", 10000)), 0 },

        // Giant values are read; entity floods are refused.
        { "giant value", blockWithChildren ("<PARAM id=\"Gain\" value=\"0.9" + giant + "\"/>"), 1 },
        { "giant unknown attribute", blockWithChildren ("<PARAM id=\"Gain\" value=\"0.9\" x=\"" + giant + "\"/>"), 1 },
        { "giant id", blockWithChildren ("<PARAM id=\"" + giant + "\" value=\"1\"/>"), 1 },
        { "giant tag", blockWithChildren ("<" + std::string (1 << 20, 'T') + "/>"), 1 },
        { "giant text", blockWithChildren (giant + param ("Gain", "0.9")), 1 },
        { "entity flood", blockWithChildren ("<PARAM id=\"Gain\" value=\"0.9\" x=\"" + repeat ("&amp;", 400000) + "\"/>"), 0 },
        { "a few entities", blockWithChildren ("<PARAM id=\"Gain\" value=\"0.9\" x=\"" + repeat ("&amp;", 100) + "\"/>"), 1 },
        { "numeric entities", blockWithChildren ("<PARAM id=\"Gain\" value=\"0.9\" x=\"&#99999999999;&#x7fffffff;&#0;&#x110000;&#;\"/>"), -1 },
        { "entity named with markup", blockWithChildren ("&<a><b><c>;" + param ("Gain", "0.9")), -1 },

        // Document types: their entities expand without bound.
        { "doctype with nested entities", block (header + "<!DOCTYPE OK [<!ENTITY a \"&a;&a;\">]><OK>&a;</OK>"), 0 },
        { "doctype laughs", block (header + "<!DOCTYPE OK [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                                            "<OK x=\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"/>"),
          0 },
        { "doctype without entities", block (header + "<!DOCTYPE OK><OK/>"), 0 },

        // Odd but well-formed pieces.
        { "binary value", blockWithChildren ("<PARAM id=\"Gain\" base64:value=\"AAAAAAAA\"/>"), 1 },
        { "duplicate attributes", blockWithChildren ("<PARAM id=\"Gain\" value=\"0.9\" value=\"0.1\" id=\"Mode\"/>"), 1 },
        { "text and CDATA children", blockWithChildren ("hello<![CDATA[<PARAM id=\"Gain\" value=\"0.1\"/>]]>" + param ("Gain", "0.9")), 1 },
        { "unterminated CDATA", blockWithChildren ("<![CDATA[" + param ("Gain", "0.9")), 0 },
        { "unterminated comment", blockWithChildren ("<!--" + param ("Gain", "0.9")), 0 },
        { "only a declaration", block (header), 0 },
        { "root without its end", block (header + "<OK>" + param ("Gain", "0.9")), 0 },
        { "trailing junk after the root", block (header + "<OK>" + param ("Gain", "0.9") + "</OK><junk"), 1 },
        { "empty root", block (header + "<OK/>"), 1 },
        { "children in the declaration", block ("<?xml " + param ("Gain", "0.9") + "?><OK/>"), 1 },
        { "values out of every range", blockWithChildren (param ("Gain", "1e300") + param ("PeakRedc", "-1e300") + param ("Mode", "nan") + param ("VULevel", "-nan") + param ("Power", "inf") + param ("Gain Reduction", "1e-320")), 1 },
        { "text that is all zero bytes", block (std::string (300, '\0')), 0 },
        { "non-UTF-8 everywhere", block (header + "<OK\xff><PARAM id=\"Gain\xfe\"/></OK>"), 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const bool accepted = restorer.feed (row.bytes, row.what);
        // Rows marked -1 have still been through feed, so its checks on values and baseline hold
        // for them; just the verdict is left open.
        if (row.expected >= 0)
        {
            EXPECT_EQ (accepted, row.expected == 1);
        }
    }

    EXPECT_EQ (restorer.failures, 0);
}

} // namespace
} // namespace TKA::test
