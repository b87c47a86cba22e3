// The needle meter: clamping, the skipped repaint of an unchanged level, the
// optional label, and where the needle is drawn.

#include "tests/editor/EditorTestSupport.h"

#include "dsp/ApproximatelyEqual.h"

namespace TKA::test
{
namespace
{
// The product's needle meter, counting its paints and the repaints it asks
// for; its size is the product's, its place the origin of the window of its
// own it is shown in.
struct CountingNeedle : NeedleMeter
{
    CountingNeedle() : NeedleMeter ({ 368, 38, 196, 109 })
    {
        setTopLeftPosition (0, 0);
        setCachedComponentImage (requests); // owned by the component
    }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        NeedleMeter::paint (g);
    }

    RepaintRequests* requests = new RepaintRequests (*this);
    int paints = 0;
};

// The counting needle in a window of its own at the origin, past the first
// exposure (which paints it once of its own accord).
struct ShownNeedle
{
    ShownNeedle() { EXPECT_TRUE (drawnAfter (0)) << "the window never drew the meter"; }

    // Lets the window draw until the meter has been painted more than the
    // given number of times. The window waits for the display to finish each
    // paint before it starts the next, so under load this takes a while; it
    // gives up only after several seconds of that.
    bool drawnAfter (int paints)
    {
        for (int i = 0; i < 400 && meter.paints <= paints; ++i)
            window.flushRepaints();

        return meter.paints > paints;
    }

    // Sets a level; returns the number of repaints the meter asked for, once
    // the window has drawn what they asked for.
    int repaintsFor (double level)
    {
        const int requestsBefore = meter.requests->count;
        const int paintsBefore = meter.paints;
        meter.setLevel (level);
        const int requests = meter.requests->count - requestsBefore;

        if (requests > 0)
        {
            EXPECT_TRUE (drawnAfter (paintsBefore)) << "the window never drew the level " << level;
        }

        return requests;
    }

    CountingNeedle meter;
    OnDesktop window { meter };
};

TEST (Meters, StartsAtZeroInItsBounds)
{
    NeedleMeter meter ({ 368, 38, 196, 109 });

    EXPECT_EQ (meter.getLevel(), 0.0);
    EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (368, 38, 196, 109));
    EXPECT_EQ (meter.needleColour, juce::Colour (0xff000000));
    EXPECT_EQ (meter.shadowColour, juce::Colour (0xc3777a7d));
    EXPECT_EQ (meter.valueLabel, nullptr);
    EXPECT_FALSE ((bool) meter.valueFormatter);
}

TEST (Meters, LevelsOutsideTheRangeAreClamped)
{
    NeedleMeter meter ({ 0, 0, 196, 109 });
    const std::pair<double, double> cases[] = {
        { 1.7, 1.0 },
        { -0.2, 0.0 },
        { 0.25, 0.25 },
        { 1.0, 1.0 },
        { 0.0, 0.0 },
        { std::numeric_limits<double>::infinity(), 1.0 },
        { -std::numeric_limits<double>::infinity(), 0.0 },
    };

    for (const auto& [given, stored] : cases)
    {
        meter.setLevel (given);
        EXPECT_EQ (meter.getLevel(), stored) << given;
    }
}

TEST (Meters, NotANumberKeepsTheLastLevel)
{
    NeedleMeter meter ({ 0, 0, 196, 109 });
    meter.setLevel (0.4);
    meter.setLevel (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (meter.getLevel(), 0.4);
}

TEST (Meters, AnUnchangedLevelIsNotRepainted)
{
    ShownNeedle needle;

    EXPECT_EQ (needle.repaintsFor (0.5), 1);
    EXPECT_EQ (needle.repaintsFor (0.5), 0) << "same value";
    EXPECT_EQ (needle.repaintsFor (0.5 * (1.0 + 1.0e-17)), 0) << "one part in 1e17";
    EXPECT_EQ (needle.repaintsFor (std::nextafter (0.5, 1.0)), 0) << "one step of the double";
    EXPECT_EQ (needle.repaintsFor (0.5 + 1.0e-12), 1);

    // Clamped values compare against what was stored: 1.7 then 1.7 again
    // repaints each time, since 1.7 is never equal to the stored 1.
    EXPECT_EQ (needle.repaintsFor (1.7), 1);
    EXPECT_EQ (needle.repaintsFor (1.7), 1);
    EXPECT_EQ (needle.repaintsFor (1.0), 0);
}

TEST (Meters, EqualityIsRelativeToTheLargerMagnitude)
{
    // The framework of this build calls two values equal when they differ by
    // less than epsilon in absolute terms; the meter's rule scales epsilon
    // with the values, so a tiny change of a small level still counts.
    ShownNeedle needle;

    EXPECT_EQ (needle.repaintsFor (0.001), 1);
    EXPECT_EQ (needle.repaintsFor (0.001 + 1.0e-16), 1);
    EXPECT_EQ (needle.meter.getLevel(), 0.001 + 1.0e-16);

    // Below the smallest normal double every difference is equal.
    EXPECT_EQ (needle.repaintsFor (0.0), 1);
    EXPECT_EQ (needle.repaintsFor (1.0e-310), 0);
    EXPECT_EQ (needle.meter.getLevel(), 0.0);
}

TEST (Meters, TheApproximateEqualityRule)
{
    const double eps = std::numeric_limits<double>::epsilon();
    const double tiny = std::numeric_limits<double>::min();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    EXPECT_TRUE (approximatelyEqual (1.0, 1.0 + eps));
    EXPECT_FALSE (approximatelyEqual (1.0, 1.0 + 4.0 * eps));
    EXPECT_TRUE (approximatelyEqual (1.0e6, 1.0e6 + 1.0e-10));
    EXPECT_FALSE (approximatelyEqual (1.0e-3, 1.0e-3 + 1.0e-16));
    EXPECT_TRUE (approximatelyEqual (0.0, tiny));
    EXPECT_FALSE (approximatelyEqual (0.0, 4.0 * tiny));
    EXPECT_TRUE (approximatelyEqual (inf, inf));
    EXPECT_FALSE (approximatelyEqual (inf, 1.0e308));
    EXPECT_FALSE (approximatelyEqual (nan, nan));
}

TEST (Meters, TheLabelShowsTheClampedLevel)
{
    NeedleMeter meter ({ 0, 0, 196, 109 });
    juce::Label label;
    meter.valueLabel = &label;

    meter.setLevel (1.7);
    EXPECT_EQ (label.getText(), juce::String (1.0));
    meter.setLevel (0.25);
    EXPECT_EQ (label.getText(), "0.25");

    meter.valueFormatter = [] (double level) { return juce::String (level * 100.0, 1) + " %"; };
    meter.setLevel (-3.0);
    EXPECT_EQ (label.getText(), "0.0 %");
    meter.setLevel (0.5);
    EXPECT_EQ (label.getText(), "50.0 %");

    meter.valueLabel = nullptr;
}

//==============================================================================
struct NeedleCase
{
    double level;
    double degreesFromVertical; // positive: to the right
};

class NeedleGeometry : public ::testing::TestWithParam<NeedleCase>
{
};

TEST_P (NeedleGeometry, TipSwingsAboutThePivotBelowTheMeter)
{
    NeedleMeter meter ({ 368, 38, 196, 109 });
    meter.setLevel (GetParam().level);

    const auto pivot = meter.getPivot();
    EXPECT_EQ (pivot, juce::Point<float> (99.0f, 137.0f));

    const auto tip = meter.getNeedleTip();
    const double dx = tip.x - pivot.x;
    const double dy = pivot.y - tip.y;
    EXPECT_NEAR (std::hypot (dx, dy), 110.0, 1.0e-4);
    EXPECT_NEAR (std::atan2 (dx, dy) * 180.0 / juce::MathConstants<double>::pi,
                 GetParam().degreesFromVertical, 1.0e-4);
}

INSTANTIATE_TEST_SUITE_P (Meters, NeedleGeometry,
                          ::testing::Values (NeedleCase { 0.0, -56.25 }, NeedleCase { 0.5, 0.0 },
                                             NeedleCase { 1.0, 56.25 }, NeedleCase { 0.061, -49.3875 },
                                             NeedleCase { 0.975, 53.4375 }, NeedleCase { 0.25, -28.125 }));

TEST (Meters, TipAtHalfIsStraightAboveThePivot)
{
    NeedleMeter meter ({ 0, 0, 196, 109 });
    meter.setLevel (0.5);
    EXPECT_EQ (meter.getNeedleTip(), juce::Point<float> (99.0f, 27.0f));
}

TEST (Meters, TipIsComputedInSinglePrecision)
{
    NeedleMeter meter ({ 0, 0, 196, 109 });
    meter.setLevel (0.0);

    const float a = (0.0f - 0.5f) * 3.1415927f * 112.5f / 180.0f;
    const auto tip = meter.getNeedleTip();
    EXPECT_EQ (tip.x, 99.0f + std::sin (a) * 110.0f);
    EXPECT_EQ (tip.y, 137.0f - std::cos (a) * 110.0f);
}

TEST (Meters, AMeterOfAnotherSizeKeepsTheNeedleLength)
{
    NeedleMeter meter ({ 0, 0, 300, 50 });
    meter.setLevel (0.5);
    EXPECT_EQ (meter.getPivot(), juce::Point<float> (151.0f, 78.0f));
    EXPECT_EQ (meter.getNeedleTip(), juce::Point<float> (151.0f, -32.0f));
}

// What is drawn: the needle, its shadow one pixel down and left, nothing else.
TEST (Meters, PaintsTheNeedleOverItsShadowAndNothingElse)
{
    NeedleMeter meter ({ 0, 0, 196, 109 });
    meter.setLevel (0.5);
    const auto image = render (meter);

    // The vertical needle from (99, 137) to (99, 27), 1.35 wide: columns 98 and 99.
    for (int y = 30; y < 105; y += 5)
    {
        const auto needle = image.getPixelAt (99, y);
        EXPECT_GT (needle.getAlpha(), 150) << y;
        EXPECT_LT (needle.getBrightness(), 0.3f) << y;
    }

    // The shadow's tip lies one pixel down and left: column 97 from row 28.
    EXPECT_GT (image.getPixelAt (97, 28).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (97, 27).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (99, 26).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 60).getAlpha(), 0) << "nothing right of the needle";
    EXPECT_EQ (image.getPixelAt (99, 20).getAlpha(), 0) << "nothing beyond the tip";

    int painted = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                ++painted;
                EXPECT_TRUE (x >= 96 && x <= 100) << x << ", " << y;
            }
    EXPECT_GT (painted, 2 * 80);

    // At level 0 the needle leans left: a point 60 pixels along it is drawn.
    meter.setLevel (0.0);
    const auto leaning = render (meter);
    const float a = -56.25f * juce::MathConstants<float>::pi / 180.0f;
    const auto along = juce::Point<float> (99.0f + std::sin (a) * 60.0f, 137.0f - std::cos (a) * 60.0f);
    EXPECT_GT (leaning.getPixelAt ((int) along.x, (int) along.y).getAlpha(), 0);
    EXPECT_EQ (leaning.getPixelAt (99, 60).getAlpha(), 0);
}

} // namespace
} // namespace TKA::test
