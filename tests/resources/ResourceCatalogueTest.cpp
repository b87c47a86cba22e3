/*
 * Checks the shared and product sets of embedded resources from the name hash up to the decoded
 * pixels. The first tests pin the hash and the lookups: known names give their data and size,
 * while unknown names, near misses and names that merely share a hash give null and a size of 0.
 * The later tests walk a table of images, decode each through the same lookups, and compare size,
 * frame layout and transparency with the table. Adding, removing or resizing a resource therefore
 * means updating the expected counts or the image table here.
 */
#include <gtest/gtest.h>

#include "ProductResources.h"
#include "ResourceNameHash.h"
#include "SharedResources.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <cstring>
#include <set>

namespace
{
// The same rule the embedder uses to pick the switch constants.
static_assert (TKA::resourceNameHash ("") == 0);
// Each step multiplies the sum by 31 and adds the next byte: 97, then 31 * 97 + 98 = 3105, then 31
// * 3105 + 99 = 96354.
static_assert (TKA::resourceNameHash ("abc") == 96354);
// The byte 0xc3 is 195 unsigned but 195 - 256 = -61 signed. This fails to compile if bytes are
// ever read as unsigned.
static_assert (TKA::resourceNameHash ("\xc3") == -61);

using Lookup = const char* (*) (const char*, int&);

// One generated resource namespace seen as data, so that the same checks can loop over both sets.
struct Set
{
    const char* name;
    Lookup lookup;
    const char** names;
    int numNames;
};

const Set sets[] = {
    { "SharedResources", SharedResources::getNamedResource, SharedResources::namedResourceList, SharedResources::namedResourceListSize },
    { "ProductResources", ProductResources::getNamedResource, ProductResources::namedResourceList, ProductResources::namedResourceListSize },
};

bool startsWithPngSignature (const char* data, int size)
{
    static const unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    // The size is tested first, so memcmp doesn't read beyond data shorter than the 8 signature
    // bytes.
    return size >= 8 && std::memcmp (data, signature, sizeof (signature)) == 0;
}
} // namespace

TEST (ResourceNameHash, WrapsOn32BitsAndReadsBytesAsSigned)
{
    EXPECT_EQ (TKA::resourceNameHash ("abc"), 96354);
    EXPECT_EQ (TKA::resourceNameHash ("\xc3"), -61);
    EXPECT_EQ (TKA::resourceNameHash ("a\xc3"), 31 * 97 - 61);
    EXPECT_EQ (TKA::resourceNameHash ("\xff\xff"), 31 * -1 - 1);

    // Names long enough to wrap: the same sum taken in 64 bits, reduced modulo 2^32.
    for (const char* name : { "KnobPeakReduction_png", "source_sans_pro_otf", "Power_png", "\x80\x81\xfe\xffzzzzzzzz" })
    {
        // The mask keeps h below 2^32, so 31 * h fits easily in 64 bits. A negative sum also comes
        // out as its value modulo 2^32: a first byte of 0x80 gives -128, which is stored as
        // 4294967168.
        int64_t h = 0;

        for (const char* c = name; *c != 0; ++c)
            h = (31 * h + (int64_t) (signed char) *c) & 0xffffffff;

        // Maps the upper half of the range back to negative numbers, as a signed 32-bit result has
        // them: 4294967168 - 4294967296 = -128.
        EXPECT_EQ (TKA::resourceNameHash (name), (int32_t) (h >= 0x80000000 ? h - 0x100000000 : h)) << name;
    }
}

TEST (ResourceCatalogue, KnobStripIsInTheProductSetOnly)
{
    int size = -1;
    const char* data = ProductResources::getNamedResource ("KnobGain_png", size);
    ASSERT_NE (data, nullptr);
    // Both sides are const char*, so this compares addresses: the lookup must hand out the
    // symbol's own data and not a copy.
    EXPECT_EQ (data, ProductResources::KnobGain_png);
    EXPECT_EQ (size, ProductResources::KnobGain_pngSize);
    EXPECT_TRUE (startsWithPngSignature (data, size));

    size = -1;
    EXPECT_EQ (SharedResources::getNamedResource ("KnobGain_png", size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (ResourceCatalogue, UnknownNullAndEmptyNamesGiveNullAndZero)
{
    // Near misses in punctuation, case, length and a trailing byte, then the empty name and null.
    // A lookup that trusted the hash alone or compared just a prefix could let one of them
    // through.
    const char* names[] = { "KnobGain.png", "background_png", "knobgain_png", "KnobGain_png ", "KnobGain_pn",
                            "banner_png\xc3", "", nullptr };

    for (const auto& set : sets)
    {
        for (const char* name : names)
        {
            SCOPED_TRACE (std::string (set.name) + " / " + (name != nullptr ? "\"" + std::string (name) + "\"" : "null"));
            // A starting value that isn't 0 shows that a failed lookup writes the size rather than
            // leaving it as it was.
            int size = 12345;
            EXPECT_EQ (set.lookup (name, size), nullptr);
            EXPECT_EQ (size, 0);
        }
    }

    int size = 1;
    EXPECT_EQ (ProductResources::getNamedResource ("banner_png", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_NE (SharedResources::getNamedResource ("banner_png", size), nullptr);
    EXPECT_EQ (size, SharedResources::banner_pngSize);
}

TEST (ResourceCatalogue, EveryNameFindsItsOwnDataFollowedByAZeroByte)
{
    for (const auto& set : sets)
    {
        // Declared inside the loop, so hashes must be unique within a set but may repeat between
        // the two. Two equal ones in a set would clash as switch constants.
        std::set<int32_t> hashes;

        for (int i = 0; i < set.numNames; ++i)
        {
            const char* name = set.names[i];
            SCOPED_TRACE (std::string (set.name) + "::" + name);

            EXPECT_TRUE (hashes.insert (TKA::resourceNameHash (name)).second) << "hash shared with another name";

            int size = 0;
            const char* data = set.lookup (name, size);
            ASSERT_NE (data, nullptr);
            ASSERT_GT (size, 0);
            // The zero byte lies just past the reported size and isn't counted in it.
            EXPECT_EQ (data[size], 0);

            // A name that differs only in its last byte is not found.
            std::string other (name);
            // Picks a replacement that differs from the present last byte: "KnobGain_png" becomes
            // "KnobGain_pnG", and "source_sans_pro_otf" becomes "source_sans_pro_otg".
            other.back() = other.back() == 'g' ? 'G' : 'g';
            int otherSize = 1;
            EXPECT_EQ (set.lookup (other.c_str(), otherSize), nullptr);
            EXPECT_EQ (otherSize, 0);
        }
    }

    EXPECT_EQ (SharedResources::namedResourceListSize, 3);
    EXPECT_EQ (ProductResources::namedResourceListSize, 8);
}

TEST (ResourceCatalogue, ANameThatOnlySharesTheHashFindsNothing)
{
    for (const auto& set : sets)
    {
        for (int i = 0; i < set.numNames; ++i)
        {
            const std::string name (set.names[i]);
            SCOPED_TRACE (std::string (set.name) + "::" + name);
            ASSERT_GE (name.size(), 2u);

            // One more in the first byte and 31 less in the second leave the
            // sum unchanged ("KnobGain_png" gives "LOobGain_png").
            auto twin = name;
            // The first byte weighs 31 times as much as the second, so + 1 there and - 31 here
            // cancel out. For "KnobGain_png", K (75) becomes L (76) and n (110) becomes O (79).
            twin[0] = (char) (twin[0] + 1);
            twin[1] = (char) (twin[1] - 31);
            ASSERT_EQ (TKA::resourceNameHash (twin.c_str()), TKA::resourceNameHash (name.c_str())) << twin;

            // Tried in both sets, as the twin must not be taken for a resource in the set it
            // didn't come from either.
            for (const auto& other : sets)
            {
                int size = 1;
                EXPECT_EQ (other.lookup (twin.c_str(), size), nullptr) << twin << " in " << other.name;
                EXPECT_EQ (size, 0);
            }
        }
    }

    int size = 0;
    EXPECT_EQ (ProductResources::getNamedResource ("LOobGain_png", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_NE (ProductResources::getNamedResource ("KnobGain_png", size), nullptr);
    EXPECT_EQ (size, ProductResources::KnobGain_pngSize);
}

TEST (ResourceCatalogue, DataSymbolsMatchTheLookups)
{
    // Ties a name to the generated symbol it should lead to, so that a lookup returning some other
    // resource's data is caught.
    struct Symbol
    {
        Lookup lookup;
        const char* name;
        const char* data;
        int size;
    };
    const Symbol symbols[] = {
        { SharedResources::getNamedResource, "source_sans_pro_otf", SharedResources::source_sans_pro_otf, SharedResources::source_sans_pro_otfSize },
        { ProductResources::getNamedResource, "About_png", ProductResources::About_png, ProductResources::About_pngSize },
        { ProductResources::getNamedResource, "Background_png", ProductResources::Background_png, ProductResources::Background_pngSize },
    };

    for (const auto& s : symbols)
    {
        SCOPED_TRACE (s.name);
        int size = 0;
        EXPECT_EQ (s.lookup (s.name, size), s.data);
        EXPECT_EQ (size, s.size);
        EXPECT_EQ (s.data[s.size], 0);
    }
}

TEST (ResourceCatalogue, FontIsSourceSansProRegularInOpenTypeWithCffOutlines)
{
    const char* data = SharedResources::source_sans_pro_otf;
    ASSERT_GE (SharedResources::source_sans_pro_otfSize, 4);
    EXPECT_EQ (std::string (data, 4), "OTTO"); // CFF outlines, not TrueType

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) SharedResources::source_sans_pro_otfSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Source Sans Pro");
    EXPECT_EQ (typeface->getStyle(), "Regular");

    juce::Font font (typeface);
    // A loose lower bound: 23 characters at height 14 must come to more than 100 pixels, which a
    // font without usable glyph widths would miss.
    EXPECT_GT (font.withHeight (14.0f).getStringWidthFloat ("VERSION 3.0.0 BUILD 332"), 100.0f);
}

//==============================================================================
// Every image against the catalogue: pixel size, frame layout, transparency.
namespace
{
// What the transparency test demands of an image: full alpha in every pixel, zero alpha in the
// four corners of each frame, or nothing.
enum class Alpha
{
    opaque,
    transparentCorners,
    any
};

// Width and height are those of the whole strip, whose frames are stacked from top to bottom.
// KnobGain_png has 101 frames, so each is 32724 / 101 = 324 high.
struct ImageEntry
{
    const char* name;
    Lookup lookup;
    int width, height, frames;
    Alpha alpha;
};

const ImageEntry images[] = {
    { "banner_png", SharedResources::getNamedResource, 342, 108, 2, Alpha::any },
    { "settings_png", SharedResources::getNamedResource, 46, 108, 2, Alpha::transparentCorners },
    { "About_png", ProductResources::getNamedResource, 1866, 508, 1, Alpha::any },
    { "Background_png", ProductResources::getNamedResource, 1866, 508, 1, Alpha::opaque },
    { "CompSwitch_png", ProductResources::getNamedResource, 142, 520, 2, Alpha::transparentCorners },
    { "KnobGain_png", ProductResources::getNamedResource, 308, 32724, 101, Alpha::transparentCorners },
    { "KnobPeakReduction_png", ProductResources::getNamedResource, 308, 32724, 101, Alpha::transparentCorners },
    { "Power_png", ProductResources::getNamedResource, 140, 324, 2, Alpha::transparentCorners },
    { "PowerSwitch_png", ProductResources::getNamedResource, 150, 520, 2, Alpha::transparentCorners },
    { "VUSwitch_png", ProductResources::getNamedResource, 158, 780, 3, Alpha::transparentCorners },
};

juce::Image decode (const ImageEntry& entry)
{
    int size = 0;
    const char* data = entry.lookup (entry.name, size);
    // A failed lookup gives an invalid image, which the callers catch with isValid before they
    // touch its pixels.
    return data == nullptr ? juce::Image() : juce::ImageCache::getFromMemory (data, size);
}

juce::Rectangle<int> frameBounds (const ImageEntry& e, int frame)
{
    // Frame 2 of VUSwitch_png is 780 / 3 = 260 high and starts at row 520.
    const int frameHeight = e.height / e.frames;
    return { 0, frame * frameHeight, e.width, frameHeight };
}

// Walks both areas by the size of a, so they must be equally large, and stops at the first pixel
// that differs.
bool framesDiffer (const juce::Image& image, juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (bits.getPixelColour (a.getX() + x, a.getY() + y) != bits.getPixelColour (b.getX() + x, b.getY() + y))
                return true;

    return false;
}
} // namespace

TEST (ResourceCatalogue, EveryImageHasItsSizeAndFrameLayout)
{
    for (const auto& e : images)
    {
        SCOPED_TRACE (e.name);
        const auto image = decode (e);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), e.width);
        EXPECT_EQ (image.getHeight(), e.height);
        // frameBounds divides in whole numbers, so a remainder would shift the later frames and
        // leave rows at the bottom that belong to none.
        EXPECT_EQ (image.getHeight() % e.frames, 0) << "frames of unequal height";

        // Each frame shows a different state.
        for (int f = 1; f < e.frames; ++f)
            EXPECT_TRUE (framesDiffer (image, frameBounds (e, f - 1), frameBounds (e, f))) << "frames " << f - 1 << " and " << f << " are identical";
    }
}

TEST (ResourceCatalogue, BackgroundIsOpaqueAndControlsAreCutOut)
{
    for (const auto& e : images)
    {
        if (e.alpha == Alpha::any)
            continue;

        SCOPED_TRACE (e.name);
        const auto image = decode (e);
        ASSERT_TRUE (image.isValid());
        const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);

        if (e.alpha == Alpha::opaque)
        {
            int translucent = 0;

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    translucent += bits.getPixelColour (x, y).getAlpha() != 0xff ? 1 : 0;

            EXPECT_EQ (translucent, 0);
            continue;
        }

        // A control is drawn over the background: every frame's corners are clear.
        ASSERT_TRUE (image.hasAlphaChannel());

        for (int f = 0; f < e.frames; ++f)
        {
            const auto r = frameBounds (e, f);

            // A rectangle's right and bottom edges lie one past its last pixel, hence the steps
            // back by one: a frame 142 wide has its right corner pixels at x = 141.
            for (auto p : { r.getTopLeft(), r.getTopRight().translated (-1, 0),
                            r.getBottomLeft().translated (0, -1), r.getBottomRight().translated (-1, -1) })
                ASSERT_EQ (bits.getPixelColour (p.x, p.y).getAlpha(), 0) << "frame " << f << " at " << p.toString();
        }
    }
}
