// Draws every image of the Quorvel editor with juce::Graphics and writes them as PNG.
//
//   quorvel_art <repo>                      redraws resources/shared and resources/product
//   quorvel_art --contact-sheet <repo> OUT  composes the committed art into one sheet
//
// Everything is laid out in the editor's logical coordinates (933 x 254 for the art
// area) and rendered at twice that size, as the editor shows the art at half size.
// Light comes from the upper left throughout.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include "editor/Layout.h"

#include <functional>
#include <iostream>

using namespace juce;

namespace
{
// Art pixels per logical unit. A half unit in the drawing code is therefore one whole pixel in the
// PNG.
constexpr float artScale = 2.0f;
constexpr float pi = MathConstants<float>::pi;

//==============================================================================
// Palette
const Colour panelHigh (0xff3a4047);
const Colour panelLow (0xff272b30);
const Colour ink (0xffebe5d6); // lettering on the panel
const Colour inkDim (0xffa9a498);
const Colour copper (0xffc58d55);
const Colour copperDark (0xff7d5532);
// Centre and rim colours of the meter's backlit face.
const Colour faceLight (0xfff6edd6);
const Colour faceDark (0xffe0cfa6);
// Ink for the meter's marks below 0 dB; scaleRed takes over from 0 upwards.
const Colour scaleInk (0xff201d19);
const Colour scaleRed (0xffb23a2c);

//==============================================================================
struct Fonts
{
    // Empty until main has loaded both files. Lettering goes through these two faces, so nothing
    // may draw text before that.
    Typeface::Ptr regular, semibold;

    Font reg (float height, float tracking = 0.0f) const
    {
        // The tracking is a share of the font's height, added after each glyph: a height of 12.5
        // with 0.02 adds a quarter of a unit.
        return Font (regular).withHeight (height).withExtraKerningFactor (tracking);
    }

    Font semi (float height, float tracking = 0.0f) const
    {
        return Font (semibold).withHeight (height).withExtraKerningFactor (tracking);
    }

    // The font's height is ascent plus descent; lettering is specified by how
    // tall its capitals stand, measured on the glyph itself.
    static Font withCapHeight (Typeface::Ptr face, float capHeight, float tracking)
    {
        // H has a flat top and foot, so the height of its outline is the capital height without
        // overshoot.
        const Font probe = Font (face).withHeight (100.0f);
        GlyphArrangement ga;
        ga.addLineOfText (probe, "H", 0.0f, 0.0f);
        Path outline;
        ga.createPath (outline);
        const auto measured = outline.getBounds().getHeight();
        // Outlines grow in proportion to the font's height, so one measurement is enough. If H
        // stood 66 units tall at height 100, capitals of 7.5 would need a height of 100 * 7.5 /
        // 66, about 11.4. The tracking comes last and has no effect on the measurement.
        return probe.withHeight (100.0f * capHeight / measured).withExtraKerningFactor (tracking);
    }

    Font regCaps (float capHeight, float tracking = 0.0f) const { return withCapHeight (regular, capHeight, tracking); }
    Font semiCaps (float capHeight, float tracking = 0.0f) const { return withCapHeight (semibold, capHeight, tracking); }
};

// Capital heights in logical pixels (the editor's 1x). Nothing on the panel is
// smaller than 7 (14 pixels in the art, which is drawn at twice the size).
constexpr float smallCaps = 7.5f;   // subtitle, maker's marks
constexpr float legendCaps = 7.2f;  // switch positions, where room is tightest
constexpr float titleCaps = 8.0f;   // control names
constexpr float numeralCaps = 7.0f; // knob and meter scales, measured on "H" like the rest

// The left border that the framework gives a label by default: the About panel's
// version text starts this far right of the label's position.
constexpr int labelBorderLeft = 5;

// Shared by the drawing functions and filled in once by main. legendFont keeps a font made from
// it, so changing the faces after that wouldn't reach the legends.
Fonts fonts;

// A missing font ends the program with status 1, before an image is written, rather than letting
// the art come out in some fallback face.
Typeface::Ptr loadTypeface (const File& file)
{
    MemoryBlock data;

    if (! file.loadFileAsData (data))
    {
        std::cerr << "cannot read " << file.getFullPathName() << "\n";
        std::exit (1);
    }

    return Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

//==============================================================================
// Text helpers: baseline-positioned, tracking-aware.
float textWidth (const Font& f, const String& s)
{
    // Extra kerning is added after every glyph, the last one included: leave that out.
    return f.getStringWidthFloat (s) - f.getExtraKerningFactor() * f.getHeight();
}

// The meaning of x follows the justification: the text's left edge, its centre or its right edge.
// The colour is whatever the caller has set on g.
void drawText (Graphics& g, const String& s, const Font& f, float x, float baseline, Justification j = Justification::left)
{
    auto w = textWidth (f, s);

    if (j.testFlags (Justification::horizontallyCentred))
        x -= w * 0.5f;
    else if (j.testFlags (Justification::right))
        x -= w;

    // Placed by baseline as a single line, so nothing is wrapped, shortened or fitted to a box.
    GlyphArrangement ga;
    ga.addLineOfText (f, s, x, baseline);
    ga.draw (g);
}

// Text with a faint dark shadow below it, as lettering printed on a lit panel.
void drawPanelText (Graphics& g, const String& s, const Font& f, float x, float baseline, Justification j, Colour c)
{
    // The shadow goes down first, half a unit lower, which is one pixel in the art; the lettering
    // then covers all but its lower edge.
    g.setColour (Colours::black.withAlpha (0.45f));
    drawText (g, s, f, x, baseline + 0.5f, j);
    g.setColour (c);
    drawText (g, s, f, x, baseline, j);
}

// Turns an angle on a dial into a point. The cosine is subtracted because y grows downwards: from
// (0, 0) with radius 10, an angle of pi / 2 gives (10, 0), to the right.
Point<float> polar (Point<float> centre, float radius, float angle)
{
    // angle 0 points up, positive turns clockwise
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

//==============================================================================
// Deterministic horizontal brushing, added to an opaque or translucent image inside a mask.
void addGrain (Image& image, Rectangle<int> area, float strength, int seed, std::function<float (int, int)> mask = {})
{
    // The fixed seed makes the grain the same in each run, so redrawing unchanged art doesn't
    // alter its pixels.
    Random rng (seed);
    Image::BitmapData bd (image, Image::BitmapData::readWrite);
    // Clipping to the image first keeps the pixel access below within bounds.
    area = area.getIntersection (image.getBounds());

    std::vector<float> row ((size_t) area.getWidth());

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        // A slowly wandering streak value per row plus fine noise along it.
        float rowBias = (rng.nextFloat() - 0.5f) * 1.4f;
        // Restarts in each row, so that streaks run along x and neighbouring rows stay
        // independent.
        float v = 0.0f;

        for (auto& r : row)
        {
            // Keeps 92 percent of the previous value and adds noise of up to 0.275 either way,
            // which makes neighbours resemble each other. The walk can't run away: its limit is
            // 0.275 / 0.08, about 3.4.
            v = v * 0.92f + (rng.nextFloat() - 0.5f) * 0.55f;
            r = v + rowBias;
        }

        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // The random numbers for the row have been drawn by now, so a mask can skip pixels
            // without changing the grain of the others.
            auto m = mask ? mask (x, y) : 1.0f;

            if (m <= 0.0f)
                continue;

            auto c = bd.getPixelColour (x, y);
            // One offset for red, green and blue changes the brightness and not the tint. At
            // strength 2.4 the extreme is about (3.4 + 0.7) * 2.4, roughly 10 of 255 levels.
            auto d = row[(size_t) (x - area.getX())] * strength * m;
            // The limit comes before the narrowing to uint8; without it, a dark channel pushed
            // below 0 would wrap round to nearly white.
            auto adjust = [d] (uint8 ch) { return (uint8) jlimit (0, 255, roundToInt ((float) ch + d)); };
            bd.setPixelColour (x, y, Colour (adjust (c.getRed()), adjust (c.getGreen()), adjust (c.getBlue()), c.getAlpha()));
        }
    }
}

Image makeImage (int w, int h, bool opaque)
{
    // An RGB image has no alpha channel at all, so its pixels can't come out translucent. The ARGB
    // kind starts fully transparent.
    Image image (opaque ? Image::RGB : Image::ARGB, w, h, true);

    if (opaque)
        image.clear (image.getBounds(), Colours::black);

    return image;
}

void writePng (const Image& image, const File& file)
{
    // FileOutputStream appends to a file that exists, so the old one has to go first or the new
    // PNG would end up behind the old data.
    file.deleteFile();
    FileOutputStream out (file);
    PNGImageFormat png;

    // A stream that failed to open is caught before the encoder gets to write to it. Either
    // failure ends the program with status 1.
    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        std::exit (1);
    }

    std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
}

// Renders numFrames frames of (w x h) pixels into one vertical strip.
Image makeStrip (int w, int h, int numFrames, std::function<void (Graphics&, int)> drawFrame)
{
    // Transparent to begin with, so whatever a frame leaves unpainted shows the panel behind the
    // control.
    Image strip (Image::ARGB, w, h * numFrames, true);

    for (int i = 0; i < numFrames; ++i)
    {
        // Each frame gets its own image. The callback can draw from (0, 0), transforms it sets end
        // with the frame, and anything reaching past the edge is cut off instead of spilling into
        // the next frame.
        Image frame (Image::ARGB, w, h, true);
        {
            // The inner scope ends this Graphics before the finished frame is copied into the
            // strip.
            Graphics g (frame);
            drawFrame (g, i);
        }

        Graphics sg (strip);
        sg.drawImageAt (frame, 0, i * h);
    }

    return strip;
}

//==============================================================================
// Geometry shared by the background and the control art (logical coordinates).
namespace Layout
{
// Taken from the editor's own layout header, so moving a control there moves its legends, scale
// and title here once the art is redrawn.
const auto powerLamp = TKA::Layout::powerLamp.toFloat();
const auto powerSwitch = TKA::Layout::powerSwitch.toFloat();
const auto gainKnob = TKA::Layout::gainKnob.toFloat();
const auto peakKnob = TKA::Layout::peakReductionKnob.toFloat();
const auto modeSwitch = TKA::Layout::modeSwitch.toFloat();
const auto meter = TKA::Layout::needleMeter.toFloat();
const auto sourceSwitch = TKA::Layout::meterSourceSwitch.toFloat();
const auto badge = TKA::Layout::aboutHotspot.toFloat();

// Where the needle meter turns its needle: half a pixel in from its centre
// column and bottom row, then the configured offsets.
const Point<float> pivot (meter.getCentreX() + 0.5f + TKA::Layout::needlePivotOffsetX,
                          meter.getBottom() + 0.5f + TKA::Layout::needlePivotOffsetY);

// Each switch's escutcheon plate, in the frame's own coordinates. The plates
// sit left of their frames' centres so that every legend fits on the plate's
// right, level with the lever position it names.
constexpr float plateWidth = 26.0f, plateHeight = 60.0f;
// Half of a switch frame's height of 130 units, which is 260 pixels in the strip.
constexpr float plateCentreY = 65.0f;
// With the plate's centre at 65, the ball sits at y = 32 in the upper position and at 98 in the
// lower one. The lever and the legends both use this value, which keeps them level.
constexpr float leverReach = 33.0f; // from the bushing to the ball's centre
constexpr float legendGap = 4.0f;   // from the plate's edge to its legends
// The plate positions are counted in a frame 75 units wide, whatever the pixel width of the strip.
// Here the plate spans 13 to 39 and the legends start at 43.
constexpr float powerPlateX = 26.0f;
constexpr float modePlateX = 22.0f;
constexpr float sourcePlateX = 46.0f;

constexpr float knobSkirt = 49.0f; // knob radius
// The scale surrounds the skirt of radius 49 with a gap of 5 units. Ticks and numbers belong to
// the background and the skirt to the strips, so these radii have to change together.
constexpr float knobTickInner = 54.0f;
constexpr float knobTickOuter = 59.0f;
constexpr float knobNumbers = 67.0f;
constexpr float titleBaseline = 219.0f; // control names
constexpr float meterSweep = TKA::Layout::needleSweepDegrees;
// The other marks are computed from this one: changing it moves the whole printed scale.
constexpr float meterZero = 0.715f; // needle level of 0 VU (the gain meter at rest)
} // namespace Layout

// Proportions 0, 0.5 and 1 give -0.8 pi, 0 and 0.8 pi. The scale on the background and the knob
// frames both go through here, so a pointer lands on its tick.
float knobAngle (float proportion)
{
    // The framework's default rotary range: 1.2 pi to 2.8 pi, i.e. -144 to +144 degrees from up.
    return (-0.8f + 1.6f * proportion) * pi;
}

// Level 0.5 stands upright, and 0 and 1 lie half the sweep to either side. drawNeedle works out
// the same angle by itself, so the two formulas must stay alike for the needle to meet its marks.
float meterAngle (float level)
{
    return (level - 0.5f) * pi * Layout::meterSweep / 180.0f;
}

// Converts decibels to an amplitude ratio on top of the 0 VU level: -20 dB gives 0.0715 and +3 dB
// about 1.01, just past full level. Equal steps in dB are thus not equal steps along the arc.
float vuLevel (float dB)
{
    return Layout::meterZero * std::pow (10.0f, dB / 20.0f);
}

//==============================================================================
// Small hardware pieces.
void drawScrew (Graphics& g, Point<float> c, float r, float slotAngle)
{
    // Painted from the bottom up: shadow, head, rim, recess. The shadow is shifted right and down,
    // away from the light.
    g.setColour (Colours::black.withAlpha (0.5f));
    g.fillEllipse (Rectangle<float> (r * 2 + 1.0f, r * 2 + 1.0f).withCentre (c.translated (0.4f, 0.6f)));

    ColourGradient body (Colour (0xffd5d7d9), c.x - r, c.y - r, Colour (0xff5d6166), c.x + r, c.y + r, false);
    g.setGradientFill (body);
    g.fillEllipse (Rectangle<float> (r * 2, r * 2).withCentre (c));

    g.setColour (Colours::black.withAlpha (0.35f));
    g.drawEllipse (Rectangle<float> (r * 2, r * 2).withCentre (c), 0.4f);

    // Cross recess.
    for (float a : { slotAngle, slotAngle + pi * 0.5f })
    {
        // Adding pi gives the opposite point, so the line runs through the centre. The second pass
        // of the loop, a quarter turn on, completes the cross.
        auto p1 = polar (c, r * 0.62f, a), p2 = polar (c, r * 0.62f, a + pi);
        g.setColour (Colour (0xff2a2c2f));
        g.drawLine ({ p1, p2 }, r * 0.28f);
        // A thin pale line beside the dark one catches the light on the far wall of the groove and
        // makes it look cut in.
        g.setColour (Colours::white.withAlpha (0.25f));
        g.drawLine ({ p1.translated (0.25f, 0.3f), p2.translated (0.25f, 0.3f) }, r * 0.08f);
    }
}

// A soft, offset drop shadow under a round object.
void drawRoundShadow (Graphics& g, Point<float> c, float r, float offset, float spread, float alpha)
{
    // The shift is mostly downwards and a little to the right, to suit light from the upper left.
    auto sc = c.translated (offset * 0.6f, offset);
    ColourGradient shadow (Colours::black.withAlpha (alpha), sc.x, sc.y,
                           Colours::transparentBlack, sc.x + r + spread, sc.y, true);
    // Keeps the shadow nearly even under the object and lets it fade across the spread. For a knob
    // with r = 49 and spread = 7 this stop lies at 49 / 56 = 0.875, after which the alpha drops to
    // 0.
    shadow.addColour (r / (r + spread), Colours::black.withAlpha (alpha * 0.85f));
    g.setGradientFill (shadow);
    g.fillEllipse (Rectangle<float> ((r + spread) * 2, (r + spread) * 2).withCentre (sc));
}

// Most sizes follow r, so the same drawing serves the panel at 29 and the About page at 64. The
// shadow's reach and the thin rim lines stay fixed and look finer on the large badge.
void drawBadge (Graphics& g, Point<float> c, float r)
{
    drawRoundShadow (g, c, r, 1.6f, 3.5f, 0.55f);

    // Copper bezel.
    ColourGradient ring (copper.brighter (0.35f), c.x - r, c.y - r, copperDark, c.x + r * 0.8f, c.y + r, false);
    g.setGradientFill (ring);
    g.fillEllipse (Rectangle<float> (r * 2, r * 2).withCentre (c));

    // Dark enamel.
    auto ri = r * 0.84f;
    ColourGradient enamel (Colour (0xff30353b), c.x, c.y - ri, Colour (0xff16191c), c.x, c.y + ri, false);
    g.setGradientFill (enamel);
    g.fillEllipse (Rectangle<float> (ri * 2, ri * 2).withCentre (c));

    g.setColour (Colours::black.withAlpha (0.6f));
    g.drawEllipse (Rectangle<float> (ri * 2, ri * 2).withCentre (c), 0.6f);
    g.setColour (copper.withAlpha (0.55f));
    g.drawEllipse (Rectangle<float> (ri * 1.72f, ri * 1.72f).withCentre (c), 0.35f);

    // Monogram: a Q drawn as a ring with a tail, not a font glyph, so it stays ours.
    auto qr = r * 0.44f;
    auto q = c.translated (0.0f, -r * 0.03f);
    Path mono;
    mono.addEllipse (Rectangle<float> (qr * 2, qr * 2).withCentre (q));
    PathStrokeType stroke (r * 0.11f);
    Path ringStroke;
    // Turning the strokes into outlines lets the same shapes be filled twice, once as a shadow and
    // once with a gradient that runs across ring and tail together.
    stroke.createStrokedPath (ringStroke, mono);

    Path tail;
    // An angle of 0.75 pi points to the lower right. The tail starts inside the ring at 0.35 of
    // its radius and ends outside at 1.55, so it crosses the stroke.
    auto t1 = polar (q, qr * 0.35f, pi * 0.75f), t2 = polar (q, qr * 1.55f, pi * 0.75f);
    tail.startNewSubPath (t1);
    tail.lineTo (t2);
    Path tailStroke;
    PathStrokeType (r * 0.11f, PathStrokeType::curved, PathStrokeType::rounded).createStrokedPath (tailStroke, tail);

    g.setColour (Colours::black.withAlpha (0.5f));
    g.fillPath (ringStroke, AffineTransform::translation (0.0f, 0.6f));
    g.fillPath (tailStroke, AffineTransform::translation (0.0f, 0.6f));
    ColourGradient metal (ink.brighter (0.2f), q.x, q.y - qr, Colour (0xffb9b2a2), q.x, q.y + qr, false);
    g.setGradientFill (metal);
    g.fillPath (ringStroke);
    g.fillPath (tailStroke);

    // A little gloss on the enamel.
    ColourGradient gloss (Colours::white.withAlpha (0.09f), c.x, c.y - ri, Colours::transparentWhite, c.x, c.y, false);
    g.setGradientFill (gloss);
    g.fillEllipse (Rectangle<float> (ri * 2, ri * 2).withCentre (c));
}

//==============================================================================
// Background
void drawKnobScale (Graphics& g, Point<float> c)
{
    // Soft seat shadow under the knob; the knob strip itself stays shadow-free.
    drawRoundShadow (g, c, Layout::knobSkirt, 3.0f, 7.0f, 0.6f);

    // 21 ticks, with the even ones longer and numbered 0 to 10. Tick k shares its angle with frame
    // 5 * k of the knob strip: tick 10, numbered 5, points straight up like frame 50.
    for (int k = 0; k <= 20; ++k)
    {
        auto a = knobAngle ((float) k / 20.0f);
        bool major = (k % 2) == 0;
        auto p1 = polar (c, Layout::knobTickInner, a);
        auto p2 = polar (c, major ? Layout::knobTickOuter + 1.0f : Layout::knobTickOuter - 1.5f, a);
        g.setColour (Colours::black.withAlpha (0.4f));
        g.drawLine ({ p1.translated (0, 0.5f), p2.translated (0, 0.5f) }, major ? 1.2f : 0.8f);
        g.setColour (major ? ink : inkDim);
        g.drawLine ({ p1, p2 }, major ? 1.1f : 0.7f);

        if (major)
        {
            auto n = polar (c, Layout::knobNumbers, a);
            // The given point is the number's centre, while text is placed by its baseline. Half a
            // capital height further down centres the digits on the point.
            drawPanelText (g, String (k / 2), fonts.semiCaps (numeralCaps), n.x, n.y + numeralCaps * 0.5f,
                           Justification::horizontallyCentred, ink);
        }
    }
}

void drawTitle (Graphics& g, const String& s, float cx)
{
    drawPanelText (g, s, fonts.semiCaps (titleCaps, 0.1f), cx, Layout::titleBaseline, Justification::horizontallyCentred, ink);
}

const Font& legendFont()
{
    // Built on the first call, which therefore has to come after the fonts are loaded. Keeping it
    // also saves measuring the H again for each legend.
    static const Font font = fonts.semiCaps (legendCaps, 0.03f);
    return font;
}

// The legends of a switch whose plate sits at plateX in its frame: one per lever
// position, top to bottom, each on the plate's right and centred on the height of
// the lever's ball in that position. A legend may have two lines ("\n").
void drawLegends (Graphics& g, Rectangle<float> frame, float plateX, const StringArray& positions)
{
    const auto& font = legendFont();
    const float x = frame.getX() + plateX + Layout::plateWidth * 0.5f + Layout::legendGap;
    const float centreY = frame.getY() + Layout::plateCentreY;
    // Spreads the positions over the lever's travel of 66 units: two are 66 apart, three are 33
    // apart. The test for more than one avoids a division by zero.
    const float step = positions.size() > 1 ? 2.0f * Layout::leverReach / (float) (positions.size() - 1) : 0.0f;
    const float lineStep = legendCaps + 3.5f;

    for (int i = 0; i < positions.size(); ++i)
    {
        const auto lines = StringArray::fromLines (positions[i]);
        // A legend with several lines starts higher by half of its extra lines. "GAIN\nRED" has
        // one extra line of 10.7 units, so its lines sit 5.35 above and below the ball's height.
        const float y = centreY - Layout::leverReach + step * (float) i - lineStep * (float) (lines.size() - 1) * 0.5f;

        for (int l = 0; l < lines.size(); ++l)
            drawPanelText (g, lines[l], font, x, y + lineStep * (float) l + legendCaps * 0.5f, Justification::left, ink);
    }
}

// The right edge of a switch's widest legend, for centring its name under plate and legends.
float legendsRight (Rectangle<float> frame, float plateX, const StringArray& positions)
{
    float widest = 0.0f;

    // Split into lines just as drawLegends does, since measuring a two-line legend as one string
    // would overstate its width.
    for (auto& position : positions)
        for (auto& line : StringArray::fromLines (position))
            widest = jmax (widest, textWidth (legendFont(), line));

    // Begins at the same x as drawLegends. A change to one of the two formulas must be made in the
    // other, or the titles slip off centre.
    return frame.getX() + plateX + Layout::plateWidth * 0.5f + Layout::legendGap + widest;
}

// A switch's name, centred under its plate and legends.
void drawSwitchTitle (Graphics& g, const String& s, Rectangle<float> frame, float plateX, const StringArray& positions)
{
    const float left = frame.getX() + plateX - Layout::plateWidth * 0.5f;
    drawTitle (g, s, (left + legendsRight (frame, plateX, positions)) * 0.5f);
}

void drawMeterWindow (Graphics& g)
{
    auto face = Layout::meter;
    // The bezel lies 7 units outside the face, so the face keeps the exact bounds of the needle
    // meter.
    auto bezel = face.expanded (7.0f, 7.0f);

    // Outer lip and recess.
    g.setColour (Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (bezel.expanded (1.5f).translated (0.6f, 1.2f), 8.0f);
    // The lip runs from light to dark and the recess below from dark to light. Under light from
    // above, that makes the first look raised and the second sunken.
    ColourGradient lip (Colour (0xff596069), bezel.getX(), bezel.getY(), Colour (0xff15181b), bezel.getX(), bezel.getBottom(), false);
    g.setGradientFill (lip);
    g.fillRoundedRectangle (bezel.expanded (1.5f), 8.0f);
    ColourGradient recess (Colour (0xff101214), bezel.getX(), bezel.getY(), Colour (0xff2c3136), bezel.getX(), bezel.getBottom(), false);
    g.setGradientFill (recess);
    g.fillRoundedRectangle (bezel, 7.0f);

    // Backlit face.
    Path facePath;
    facePath.addRoundedRectangle (face, 2.5f);
    ColourGradient glow (faceLight, Layout::pivot.x, face.getY() + face.getHeight() * 0.45f,
                         faceDark, Layout::pivot.x + face.getWidth() * 0.62f, face.getY(), true);
    g.setGradientFill (glow);
    g.fillPath (facePath);

    {
        // Keeps the scale and the shades within the face's rounded corners. The clip ends with
        // this block, before the sheen is drawn.
        Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (facePath);

        auto c = Layout::pivot;
        constexpr float arcR = 98.0f;

        // Red zone band over 0 .. +3.
        {
            Path band;
            // Centred on radius 100.2 with a width of 4.4, so it covers 98 to 102.4 and rests on
            // the outside of the main arc.
            band.addCentredArc (c.x, c.y, arcR + 2.2f, arcR + 2.2f, 0.0f, meterAngle (vuLevel (0.0f)), meterAngle (vuLevel (3.0f)), true);
            g.setColour (scaleRed);
            g.strokePath (band, PathStrokeType (4.4f));
        }

        // Main arc.
        {
            Path arc;
            arc.addCentredArc (c.x, c.y, arcR, arcR, 0.0f, meterAngle (vuLevel (-20.0f)), meterAngle (vuLevel (3.0f)), true);
            g.setColour (scaleInk);
            g.strokePath (arc, PathStrokeType (0.9f));
        }

        // A mark with empty text is drawn as a tick without a number.
        struct Mark
        {
            float dB;
            const char* text;
            bool major;
        };
        const Mark marks[] = {
            { -20, "20", true },
            { -15, "", false },
            { -10, "10", true },
            { -8, "", false },
            { -7, "7", true },
            { -6, "", false },
            { -5, "5", true },
            { -4, "", false },
            { -3, "3", true },
            { -2, "2", true },
            { -1, "1", true },
            { -0.5f, "", false },
            { 0, "0", true },
            { 0.5f, "", false },
            { 1, "1", true },
            { 1.5f, "", false },
            { 2, "2", true },
            { 2.5f, "", false },
            { 3, "3", true },
        };

        for (const auto& m : marks)
        {
            // The angle comes from the dB value by way of the level, so the marks crowd together
            // at the low end as the needle's travel requires. Spacing them by hand would break the
            // match.
            auto a = meterAngle (vuLevel (m.dB));
            bool red = m.dB >= 0.0f;
            auto col = red ? scaleRed : scaleInk;
            auto outer = m.major ? arcR + 9.0f : arcR + 5.0f;
            g.setColour (col);
            // Starts slightly inside the arc's radius, within the thickness of its line, so that
            // no gap shows between the arc and the tick.
            g.drawLine ({ polar (c, arcR - 0.4f, a), polar (c, outer, a) }, m.major ? 1.15f : 0.75f);

            if (*m.text != 0)
            {
                auto n = polar (c, arcR - 9.5f, a);
                drawText (g, m.text, fonts.semiCaps (numeralCaps), n.x, n.y + numeralCaps * 0.5f, Justification::horizontallyCentred);
            }
        }

        // Signs at the ends of the scale and the scale's name.
        g.setColour (scaleInk);
        // The signs share the radius of the numbers and are pushed a little past the end ones:
        // 0.12 radians at radius 88.5 is about 10.6 units.
        auto minus = polar (c, arcR - 9.5f, meterAngle (vuLevel (-20.0f)) - 0.12f);
        drawText (g, String::fromUTF8 ("\xe2\x88\x92"), fonts.semiCaps (numeralCaps), minus.x - 1.0f, minus.y + numeralCaps * 0.5f, Justification::horizontallyCentred);
        g.setColour (scaleRed);
        auto plus = polar (c, arcR - 9.5f, meterAngle (vuLevel (3.0f)) + 0.10f);
        drawText (g, "+", fonts.semiCaps (numeralCaps), plus.x + 1.0f, plus.y + numeralCaps * 0.5f, Justification::horizontallyCentred);

        g.setColour (scaleInk);
        drawText (g, "VU", fonts.semiCaps (10.0f, 0.06f), c.x, face.getY() + 80.0f, Justification::horizontallyCentred);
        g.setColour (scaleInk.withAlpha (0.85f));
        drawText (g, "TARNWICK", fonts.regCaps (smallCaps, 0.3f), c.x, face.getBottom() - 8.0f, Justification::horizontallyCentred);

        // Shade cast by the bezel onto the face.
        ColourGradient top (Colours::black.withAlpha (0.28f), face.getX(), face.getY(), Colours::transparentBlack, face.getX(), face.getY() + 9.0f, false);
        g.setGradientFill (top);
        // Filled just as deep as the gradient runs, 9 units here. The left and right shades below
        // do the same with 6 and 5.
        g.fillRect (face.withHeight (9.0f));
        ColourGradient left (Colours::black.withAlpha (0.16f), face.getX(), face.getY(), Colours::transparentBlack, face.getX() + 6.0f, face.getY(), false);
        g.setGradientFill (left);
        g.fillRect (face.withWidth (6.0f));
        ColourGradient right (Colours::black.withAlpha (0.10f), face.getRight(), face.getY(), Colours::transparentBlack, face.getRight() - 5.0f, face.getY(), false);
        g.setGradientFill (right);
        g.fillRect (face.withTrimmedLeft (face.getWidth() - 5.0f));
    }

    // Glass sheen across the upper half.
    {
        // Lies over the scale that has already been drawn, as glass would. The needle isn't part
        // of this image.
        Path sheen;
        sheen.startNewSubPath (face.getX(), face.getY());
        sheen.lineTo (face.getRight(), face.getY());
        sheen.lineTo (face.getRight(), face.getY() + 18.0f);
        sheen.quadraticTo (face.getCentreX(), face.getY() + 40.0f, face.getX(), face.getY() + 30.0f);
        sheen.closeSubPath();
        g.setColour (Colours::white.withAlpha (0.06f));
        g.fillPath (sheen);
    }
}

Image drawBackground()
{
    // The 933 x 254 logical area at twice the size.
    const int w = 1866, h = 508;
    auto image = makeImage (w, h, true);

    {
        // Scoped so that this Graphics is finished before addGrain reads and writes the pixels
        // directly.
        Graphics g (image);
        ColourGradient base (panelHigh, 0, 0, panelLow, 0, (float) h, false);
        g.setGradientFill (base);
        g.fillAll();
    }

    addGrain (image, image.getBounds(), 2.4f, 1001);

    // Opened after the grain, so lettering, rules and the meter stay crisp on the brushed surface.
    // From here on coordinates are logical.
    Graphics g (image);
    g.addTransform (AffineTransform::scale (artScale));
    const Rectangle<float> area (0, 0, 933, 254);

    // Bevelled edges of the faceplate.
    g.setColour (Colours::white.withAlpha (0.10f));
    g.fillRect (area.withHeight (1.0f));
    g.fillRect (area.withWidth (1.0f));
    g.setColour (Colours::black.withAlpha (0.45f));
    g.fillRect (area.withTrimmedTop (area.getHeight() - 1.0f));
    g.fillRect (area.withTrimmedLeft (area.getWidth() - 1.0f));

    // Thin copper rules framing the control field.
    g.setColour (Colours::black.withAlpha (0.4f));
    // A dark line right below the copper one, each half a unit and so one pixel thick, gives the
    // rule a little depth.
    g.fillRect (Rectangle<float> (22, 240.5f, 889, 0.5f));
    g.setColour (copper.withAlpha (0.55f));
    g.fillRect (Rectangle<float> (22, 240, 889, 0.5f));

    for (auto c : { Point<float> (11, 11), Point<float> (922, 11), Point<float> (11, 243), Point<float> (922, 243) })
        drawScrew (g, c, 4.2f, 0.35f + c.x * 0.01f);

    // Product and maker.
    drawPanelText (g, "QUORVEL", fonts.semi (23.0f, 0.2f), 27, 38, Justification::left, ink);
    drawPanelText (g, "STEREO LEVELING AMPLIFIER", fonts.semiCaps (smallCaps, 0.1f), 28, 55, Justification::left, copper.brighter (0.35f));
    drawPanelText (g, "TARNWICK AUDIO", fonts.semiCaps (smallCaps, 0.28f), 906, 28, Justification::right, ink);

    // Power: lamp seat, switch legends, name.
    {
        const StringArray powerLegends { "ON", "OFF" };
        auto c = Layout::powerLamp.getCentre();
        drawRoundShadow (g, c, 17.0f, 1.2f, 2.5f, 0.55f);
        drawLegends (g, Layout::powerSwitch, Layout::powerPlateX, powerLegends);
        // The title is centred under the lamp and the switch together, from the lamp seat's left
        // edge to the widest legend. drawSwitchTitle would leave the lamp out.
        const float lampLeft = c.x - 17.0f;
        drawTitle (g, "POWER", (lampLeft + legendsRight (Layout::powerSwitch, Layout::powerPlateX, powerLegends)) * 0.5f);
    }

    // Scales and titles stay on the background because the knob strips hold nothing but the
    // turning knob.
    drawKnobScale (g, Layout::gainKnob.getCentre());
    drawTitle (g, "GAIN", Layout::gainKnob.getCentreX());
    drawKnobScale (g, Layout::peakKnob.getCentre());
    drawTitle (g, "PEAK REDUCTION", Layout::peakKnob.getCentreX());

    // Listed from the top lever position downwards, the same order as the frames of the switch
    // strip: frame 0 has the lever up, at LIMIT.
    const StringArray modeLegends { "LIMIT", "COMPRESS" };
    drawLegends (g, Layout::modeSwitch, Layout::modePlateX, modeLegends);
    drawSwitchTitle (g, "MODE", Layout::modeSwitch, Layout::modePlateX, modeLegends);

    // Three legends for the three frames of the source strip, lever up, centre and down.
    // Reordering either side alone would make the lever point at the wrong name.
    const StringArray sourceLegends { "INPUT", "GAIN\nRED", "OUTPUT" };
    drawLegends (g, Layout::sourceSwitch, Layout::sourcePlateX, sourceLegends);
    drawSwitchTitle (g, "METER", Layout::sourceSwitch, Layout::sourcePlateX, sourceLegends);

    drawMeterWindow (g);
    drawBadge (g, Layout::badge.getCentre(), 29.0f);

    return image;
}

//==============================================================================
// Knob: black knurled grip with a brushed silver cap and an ivory pointer.
void drawKnob (Graphics& g, Point<float> c, float angle)
{
    const auto accent = ink;
    // Three stacked discs, from the largest and lowest to the cap. Each is painted over the one
    // before, so the order of the blocks matters.
    const float rSkirt = Layout::knobSkirt, rGrip = 42.0f, rCap = 29.0f;
    const float lightAngle = -pi * 0.25f; // upper left

    // Skirt: a dark disc with a chamfered edge.
    {
        ColourGradient skirt (Colour (0xff4a4f55), c.x - rSkirt, c.y - rSkirt, Colour (0xff0b0c0e), c.x + rSkirt * 0.7f, c.y + rSkirt, false);
        g.setGradientFill (skirt);
        g.fillEllipse (Rectangle<float> (rSkirt * 2, rSkirt * 2).withCentre (c));
        ColourGradient top (Colour (0xff25282c), c.x, c.y - rSkirt, Colour (0xff101113), c.x, c.y + rSkirt, false);
        g.setGradientFill (top);
        g.fillEllipse (Rectangle<float> ((rSkirt - 2.5f) * 2, (rSkirt - 2.5f) * 2).withCentre (c));

        // Pointer notch on the skirt.
        auto p1 = polar (c, rGrip + 1.5f, angle), p2 = polar (c, rSkirt - 1.2f, angle);
        g.setColour (accent);
        g.drawLine ({ p1, p2 }, 2.4f);
    }

    // Knurled grip: ridges turn with the knob, the light stays put.
    {
        constexpr int ridges = 48;
        ColourGradient base (Colour (0xff2a2d31), c.x - rGrip, c.y - rGrip, Colour (0xff060708), c.x + rGrip, c.y + rGrip, false);
        g.setGradientFill (base);
        g.fillEllipse (Rectangle<float> (rGrip * 2, rGrip * 2).withCentre (c));

        for (int k = 0; k < ridges; ++k)
        {
            // The knob's angle is part of the ridge's angle, so the ridges move from frame to
            // frame. Without it, the grip would seem to stand still under a turning pointer.
            auto a = angle + (float) k * 2.0f * pi / (float) ridges;
            // Compares the ridge's final direction with the fixed light, so a ridge brightens as
            // it turns towards the upper left.
            auto facing = std::cos (a - lightAngle); // 1 where the ridge faces the light
            // Half a ridge's width. Ridges are 7.5 degrees apart and fill 45 percent of that,
            // which leaves dark grooves between them.
            auto half = pi / (float) ridges * 0.45f;

            Path ridge;
            ridge.startNewSubPath (polar (c, rCap + 3.0f, a - half * 0.6f));
            ridge.lineTo (polar (c, rGrip - 0.6f, a - half));
            ridge.lineTo (polar (c, rGrip - 0.6f, a + half));
            ridge.lineTo (polar (c, rCap + 3.0f, a + half * 0.6f));
            ridge.closeSubPath();

            // Maps -1 to 1 onto 0 to 1. The square in the next step holds the greys down until a
            // ridge nearly faces the light: 0.08 at the far side, 0.38 at the brightest.
            auto brightness = jlimit (0.0f, 1.0f, 0.5f + 0.5f * facing);
            g.setColour (Colour::greyLevel (0.08f + 0.30f * brightness * brightness));
            g.fillPath (ridge);
        }

        // Grip shading: rim light top-left, shade bottom-right.
        ColourGradient shade (Colours::white.withAlpha (0.10f), c.x - rGrip, c.y - rGrip, Colours::black.withAlpha (0.35f), c.x + rGrip, c.y + rGrip, false);
        g.setGradientFill (shade);
        g.fillEllipse (Rectangle<float> (rGrip * 2, rGrip * 2).withCentre (c));
        g.setColour (Colours::black.withAlpha (0.7f));
        g.drawEllipse (Rectangle<float> (rGrip * 2, rGrip * 2).withCentre (c), 0.8f);
    }

    // Cap: bevel ring then a brushed silver face with a static conical sheen.
    {
        ColourGradient bevel (Colour (0xffe9eaec), c.x - rCap, c.y - rCap, Colour (0xff3b3e42), c.x + rCap, c.y + rCap, false);
        g.setGradientFill (bevel);
        g.fillEllipse (Rectangle<float> ((rCap + 2.2f) * 2, (rCap + 2.2f) * 2).withCentre (c));

        ColourGradient face (Colour (0xffc4c7cb), c.x, c.y - rCap, Colour (0xff7f848a), c.x, c.y + rCap, false);
        g.setGradientFill (face);
        g.fillEllipse (Rectangle<float> (rCap * 2, rCap * 2).withCentre (c));

        // Conical highlights, as on spun metal lit from the upper left.
        for (int k = 0; k < 2; ++k)
        {
            // Two wedges on opposite sides of the cap, the one facing the light about twice as
            // strong. Their angle doesn't include the knob's, so the sheen stays still.
            auto a = lightAngle + (float) k * pi;
            Path wedge;
            wedge.startNewSubPath (c);
            // Continues the path begun at the centre, so closing it gives a slice and not just the
            // sliver between arc and chord.
            wedge.addCentredArc (c.x, c.y, rCap, rCap, 0.0f, a - 0.32f, a + 0.32f);
            wedge.closeSubPath();
            ColourGradient hl (Colours::white.withAlpha (k == 0 ? 0.55f : 0.28f), c.x, c.y,
                               Colours::white.withAlpha (0.0f), polar (c, rCap, a - 0.32f).x, polar (c, rCap, a - 0.32f).y, true);
            g.setGradientFill (hl);
            g.fillPath (wedge);
        }

        // Fine concentric machining rings.
        for (float r = 3.0f; r < rCap; r += 1.6f)
        {
            // The sine varies the alpha between about 0.015 and 0.055 from ring to ring, so the
            // rings look machined and not evenly ruled.
            g.setColour (Colours::black.withAlpha (0.035f + 0.02f * std::sin (r * 3.1f)));
            g.drawEllipse (Rectangle<float> (r * 2, r * 2).withCentre (c), 0.35f);
        }

        g.setColour (Colours::black.withAlpha (0.5f));
        g.drawEllipse (Rectangle<float> (rCap * 2, rCap * 2).withCentre (c), 0.6f);

        // Pointer line engraved into the cap.
        auto p1 = polar (c, 9.0f, angle), p2 = polar (c, rCap - 2.5f, angle);
        g.setColour (Colours::black.withAlpha (0.55f));
        g.drawLine ({ p1.translated (0.3f, 0.5f), p2.translated (0.3f, 0.5f) }, 2.6f);
        g.setColour (accent);
        g.drawLine ({ p1, p2 }, 2.1f);
    }
}

Image drawKnobStrip()
{
    // 101 frames, so that both ends of the range have one: frame 0 is proportion 0, frame 100 is
    // proportion 1 and frame 50 points straight up. The knob's centre is the middle of the 154 x
    // 162 logical frame.
    return makeStrip (308, 324, 101, [] (Graphics& g, int frame) {
        g.addTransform (AffineTransform::scale (artScale));
        drawKnob (g, { 77.0f, 81.0f }, knobAngle ((float) frame / 100.0f));
    });
}

//==============================================================================
// Bat-handle toggle on a small escutcheon. position: -1 up, 0 centre, +1 down.
void drawToggle (Graphics& g, float plateX, float position)
{
    // The bushing's centre, from which the lever swings up or down.
    const Point<float> c (plateX, Layout::plateCentreY);

    // Escutcheon plate.
    auto plate = Rectangle<float> (Layout::plateWidth, Layout::plateHeight).withCentre (c);
    g.setColour (Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (plate.expanded (1.2f).translated (0.7f, 1.3f), 4.0f);
    ColourGradient plateFill (Colour (0xffd9dcdf), plate.getX(), plate.getY(), Colour (0xff6e7378), plate.getRight(), plate.getBottom(), false);
    g.setGradientFill (plateFill);
    g.fillRoundedRectangle (plate, 3.5f);
    ColourGradient plateTop (Colour (0xffb8bcc1), plate.getX(), plate.getY(), Colour (0xff8d9297), plate.getX(), plate.getBottom(), false);
    g.setGradientFill (plateTop);
    g.fillRoundedRectangle (plate.reduced (1.2f), 2.6f);

    for (float dy : { -23.0f, 23.0f })
        drawScrew (g, c.translated (0, dy), 2.6f, 0.6f + dy * 0.02f);

    // Hex nut and bushing.
    {
        Path hex;
        for (int k = 0; k < 6; ++k)
        {
            // Starting a twelfth of a turn from the top puts corners at the far left and right and
            // leaves the top and bottom edges flat.
            auto p = polar (c, 9.0f, pi / 6.0f + (float) k * pi / 3.0f);
            if (k == 0)
                hex.startNewSubPath (p);
            else
                hex.lineTo (p);
        }
        hex.closeSubPath();
        g.setColour (Colours::black.withAlpha (0.45f));
        g.fillPath (hex, AffineTransform::translation (0.6f, 1.0f));
        ColourGradient nut (Colour (0xfff2f3f4), c.x - 8, c.y - 8, Colour (0xff55595e), c.x + 8, c.y + 8, false);
        g.setGradientFill (nut);
        g.fillPath (hex);
        g.setColour (Colours::black.withAlpha (0.3f));
        g.strokePath (hex, PathStrokeType (0.4f));

        // Its gradient runs opposite to the nut's, dark at the upper left, so the bushing looks
        // hollow.
        ColourGradient bush (Colour (0xff6a6f74), c.x - 5.5f, c.y - 5.5f, Colour (0xffe4e6e8), c.x + 5.5f, c.y + 5.5f, false);
        g.setGradientFill (bush);
        g.fillEllipse (Rectangle<float> (11.0f, 11.0f).withCentre (c));
        g.setColour (Colour (0xff1b1d20));
        g.fillEllipse (Rectangle<float> (6.2f, 6.2f).withCentre (c));
    }

    // Lever.
    if (position == 0.0f)
    {
        // Pointing at the viewer: only the ball end shows.
        drawRoundShadow (g, c, 5.5f, 2.0f, 2.0f, 0.6f);
        ColourGradient ball (Colours::white, c.x - 2.5f, c.y - 3.0f, Colour (0xff50555a), c.x + 5.5f, c.y + 5.5f, true);
        g.setGradientFill (ball);
        g.fillEllipse (Rectangle<float> (11.5f, 11.5f).withCentre (c));
        // A centred lever has no length to draw, so the shaft and its shadow below apply to the up
        // and down positions.
        return;
    }

    const float length = Layout::leverReach;
    // Position -1 puts the tip at y = 65 - 33 = 32 and +1 at 98, level with the first and the last
    // legend.
    auto tip = c.translated (0.0f, position * length);

    // Shadow falls down and to the right of the lever.
    {
        Path sh;
        // The shadow starts at the bushing and drifts away from the lever towards the tip, which
        // makes the lever seem to stand out from the plate.
        auto st = tip.translated (2.5f, position < 0 ? 4.5f : 5.5f);
        sh.startNewSubPath (c.translated (-2.0f, 0));
        sh.lineTo (st.translated (-2.6f, 0));
        sh.lineTo (st.translated (2.6f, 0));
        sh.lineTo (c.translated (2.0f, 0));
        sh.closeSubPath();
        g.setColour (Colours::black.withAlpha (0.35f));
        g.fillPath (sh);
        g.fillEllipse (Rectangle<float> (11.0f, 11.0f).withCentre (st));
    }

    // Tapered chrome shaft, a cylinder lit from the left.
    {
        Path shaft;
        shaft.startNewSubPath (c.translated (-3.4f, 0));
        shaft.lineTo (tip.translated (-2.4f, 0));
        shaft.lineTo (tip.translated (2.4f, 0));
        shaft.lineTo (c.translated (3.4f, 0));
        shaft.closeSubPath();
        // Both ends have the same y, so the shading runs straight across the shaft. The bright
        // stop at 0.3 sits left of the middle, towards the light.
        ColourGradient cyl (Colour (0xff8c9196), c.x - 3.4f, 0, Colour (0xff3c4044), c.x + 3.4f, 0, false);
        cyl.addColour (0.3, Colours::white);
        cyl.addColour (0.55, Colour (0xffc9ccd0));
        g.setGradientFill (cyl);
        g.fillPath (shaft);
    }

    // Ball end.
    ColourGradient ball (Colours::white, tip.x - 2.2f, tip.y - 2.6f, Colour (0xff4a4e53), tip.x + 5.0f, tip.y + 5.0f, true);
    g.setGradientFill (ball);
    g.fillEllipse (Rectangle<float> (10.5f, 10.5f).withCentre (tip));
}

// The switch art is drawn for a 75-pixel-wide control; strips of another width are
// pre-squeezed so that the editor's stretch to 75 brings them back to round.
Image drawToggleStrip (int width, float plateX, std::initializer_list<float> positions)
{
    // Copied into a vector that the lambda holds by value, as an initializer_list doesn't own its
    // elements. Its length also sets the number of frames.
    std::vector<float> pos (positions);
    return makeStrip (width, 260, (int) pos.size(), [width, plateX, pos] (Graphics& g, int frame) {
        // Only x is adjusted. At width 142 the factor is 2 * 142 / 150, about 1.89, so the 26-unit
        // plate is 49 pixels wide; stretched to 150 it has its 52 pixels again. Width 150 needs no
        // correction.
        g.addTransform (AffineTransform::scale (artScale * (float) width / 150.0f, artScale));
        drawToggle (g, plateX, pos[(size_t) frame]);
    });
}

//==============================================================================
// Pilot lamp: a faceted red jewel in a chrome bezel.
void drawLamp (Graphics& g, bool lit)
{
    // The middle of the frame, which is 140 x 162 pixels or 70 x 81 units.
    const Point<float> c (35.0f, 40.5f);
    const float rBezel = 16.5f, rJewel = 11.5f;

    if (lit)
    {
        // The halo's radius of 34 stays just within the frame's half width of 35, and its alpha
        // reaches 0 there, so no hard edge shows at the sides. It goes first, underneath the
        // bezel.
        ColourGradient halo (Colour (0xffff6a3a).withAlpha (0.55f), c.x, c.y, Colour (0xffff5a2a).withAlpha (0.0f), c.x + 34.0f, c.y, true);
        halo.addColour (0.45, Colour (0xffff6a3a).withAlpha (0.18f));
        g.setGradientFill (halo);
        g.fillEllipse (Rectangle<float> (68.0f, 68.0f).withCentre (c));
    }

    ColourGradient bezel (Colour (0xfff4f5f6), c.x - rBezel, c.y - rBezel, Colour (0xff474b50), c.x + rBezel, c.y + rBezel, false);
    g.setGradientFill (bezel);
    g.fillEllipse (Rectangle<float> (rBezel * 2, rBezel * 2).withCentre (c));
    // The same kind of gradient as the bezel with dark and light swapped, so that this ring seems
    // to slope inwards around the jewel.
    ColourGradient inner (Colour (0xff3c4045), c.x - rBezel, c.y - rBezel, Colour (0xffd8dadd), c.x + rBezel, c.y + rBezel, false);
    g.setGradientFill (inner);
    g.fillEllipse (Rectangle<float> ((rJewel + 2.0f) * 2, (rJewel + 2.0f) * 2).withCentre (c));

    auto jewelRect = Rectangle<float> (rJewel * 2, rJewel * 2).withCentre (c);

    if (lit)
    {
        ColourGradient glass (Colour (0xfffff1c9), c.x - 1.5f, c.y - 2.0f, Colour (0xffd0301c), c.x + rJewel, c.y + rJewel, true);
        glass.addColour (0.35, Colour (0xffff9a4c));
        glass.addColour (0.7, Colour (0xfff04b26));
        g.setGradientFill (glass);
    }
    else
    {
        ColourGradient glass (Colour (0xff8a2d22), c.x - 3.0f, c.y - 4.0f, Colour (0xff2a0b08), c.x + rJewel, c.y + rJewel, true);
        glass.addColour (0.5, Colour (0xff5a1a13));
        g.setGradientFill (glass);
    }

    g.fillEllipse (jewelRect);

    // Facets: a ring of six flat cuts, darker on the side away from the light.
    for (int k = 0; k < 6; ++k)
    {
        auto a = (float) k * pi / 3.0f;
        Path facet;
        // Each facet spans 30 degrees to either side of its middle, so the six close the circle
        // without overlapping.
        facet.startNewSubPath (polar (c, rJewel * 0.45f, a - pi / 6));
        facet.lineTo (polar (c, rJewel * 0.97f, a - pi / 6));
        facet.lineTo (polar (c, rJewel * 0.97f, a + pi / 6));
        facet.lineTo (polar (c, rJewel * 0.45f, a + pi / 6));
        facet.closeSubPath();
        // 1 for a facet turned to the upper left and -1 for one turned away. The sign picks white
        // or black and the size sets the strength: the first facet has 0.71, so when lit it gets
        // white at an alpha of about 0.07.
        auto facing = std::cos (a + pi * 0.25f);
        g.setColour ((facing > 0 ? Colours::white : Colours::black).withAlpha ((lit ? 0.10f : 0.14f) * std::abs (facing)));
        g.fillPath (facet);
        g.setColour (Colours::black.withAlpha (lit ? 0.10f : 0.25f));
        g.strokePath (facet, PathStrokeType (0.3f));
    }

    // Glint of light on the cap.
    g.setColour (Colours::white.withAlpha (lit ? 0.75f : 0.45f));
    g.fillEllipse (Rectangle<float> (5.0f, 3.2f).withCentre (c.translated (-4.0f, -5.0f)));
    g.setColour (Colours::black.withAlpha (0.55f));
    g.drawEllipse (jewelRect, 0.6f);
}

//==============================================================================
// Bottom bar pieces (drawn on the editor's black bar).
Image drawBanner()
{
    // Two frames, at rest and pressed. The pressed one is darker and half a unit lower, which is
    // one pixel, so the button seems to give way.
    return makeStrip (342, 54, 2, [] (Graphics& g, int frame) {
        g.addTransform (AffineTransform::scale (artScale));
        bool pressed = frame == 1;
        auto dy = pressed ? 0.5f : 0.0f;
        auto c = Point<float> (14.0f, 13.5f + dy);

        // Small round mark, matching the panel badge.
        g.setColour (pressed ? copperDark : copper);
        g.drawEllipse (Rectangle<float> (17.0f, 17.0f).withCentre (c), 1.2f);
        g.setColour (pressed ? inkDim.darker (0.3f) : ink);
        g.drawEllipse (Rectangle<float> (7.5f, 7.5f).withCentre (c.translated (0, -0.2f)), 1.3f);
        g.drawLine ({ polar (c, 2.3f, pi * 0.75f), polar (c, 6.0f, pi * 0.75f) }, 1.3f);

        // The maker's name, then "AUDIO" one word space after it.
        const auto name = fonts.semiCaps (smallCaps, 0.18f), audio = fonts.regCaps (smallCaps, 0.18f);
        const float baseline = c.y + smallCaps * 0.5f;
        g.setColour (pressed ? inkDim.darker (0.3f) : ink);
        drawText (g, "TARNWICK", name, 29.0f, baseline);
        g.setColour (pressed ? copperDark : copper);
        // textWidth leaves out the tracking after the last letter, so the gap starts at the
        // visible end of the name and is exactly 0.6 * 7.5 * 2 = 9 units.
        drawText (g, "AUDIO", audio, 29.0f + textWidth (name, "TARNWICK") + 0.6f * smallCaps * 2.0f, baseline);
    });
}

Image drawSettings()
{
    return makeStrip (46, 54, 2, [] (Graphics& g, int frame) {
        g.addTransform (AffineTransform::scale (artScale));
        bool pressed = frame == 1;
        auto c = Point<float> (11.5f, 13.5f + (pressed ? 0.5f : 0.0f));

        Path gear;
        constexpr int teeth = 8;
        // Four points per tooth, 32 in all: two on the outer radius, then two on the inner one.
        for (int k = 0; k < teeth * 4; ++k)
        {
            auto a = (float) k * 2.0f * pi / (float) (teeth * 4);
            auto r = ((k / 2) % 2 == 0) ? 7.0f : 5.3f;
            // The shift by half a step centres the first tooth on the upright direction, with one
            // of its two outer points on either side.
            auto p = polar (c, r, a - pi / (float) (teeth * 4));
            if (k == 0)
                gear.startNewSubPath (p);
            else
                gear.lineTo (p);
        }
        gear.closeSubPath();
        gear.addEllipse (Rectangle<float> (5.0f, 5.0f).withCentre (c));
        // With the even-odd rule the circle added inside the outline becomes a hole, and the bar
        // shows through the hub.
        gear.setUsingNonZeroWinding (false);

        g.setColour (pressed ? inkDim.darker (0.4f) : inkDim);
        g.fillPath (gear);
    });
}

//==============================================================================
Image drawAbout()
{
    const int w = 1866, h = 508;
    // Has an alpha channel, but the gradient below covers every pixel with opaque colour, and
    // addGrain leaves alpha as it is.
    Image image (Image::ARGB, w, h, true);

    {
        Graphics g (image);
        ColourGradient base (Colour (0xff23272c), 0, 0, Colour (0xff0f1113), 0, (float) h, false);
        g.setGradientFill (base);
        g.fillAll();
    }

    // Weaker than on the panel and from another seed, so the two surfaces don't share a pattern.
    addGrain (image, image.getBounds(), 1.6f, 2002);

    Graphics g (image);
    g.addTransform (AffineTransform::scale (artScale));

    // Large badge on the left, maker's name under it.
    drawBadge (g, { 230.0f, 110.0f }, 64.0f);
    drawPanelText (g, "TARNWICK AUDIO", fonts.semi (12.0f, 0.35f), 230, 212, Justification::horizontallyCentred, ink);

    // Divider.
    g.setColour (copper.withAlpha (0.6f));
    g.fillRect (Rectangle<float> (540, 24, 0.6f, 206));

    // Text column: where the editor's version label starts its text, past the
    // label's own border (the framework's default, 5 pixels on the left), so the
    // version line lines up with the lines drawn here.
    const float x = (float) (TKA::Layout::versionLabel.x + labelBorderLeft);
    drawPanelText (g, "QUORVEL", fonts.semi (30.0f, 0.16f), x - 1.5f, 46, Justification::left, ink);
    drawPanelText (g, "Stereo Leveling Amplifier", fonts.reg (13.0f, 0.02f), x, 92, Justification::left, copper.brighter (0.2f));

    const char* lines[] = {
        "Designed and built by Tarnwick Audio.",
        "Modelled on an analogue leveling circuit,",
        "computed in double precision, oversampled.",
    };

    // Baselines at 120, 136 and 152. A further line would come at 168, close above the address at
    // 186.
    float y = 120.0f;
    for (auto* line : lines)
    {
        drawPanelText (g, line, fonts.reg (12.5f), x, y, Justification::left, inkDim.brighter (0.3f));
        y += 16.0f;
    }

    drawPanelText (g, "www.tarnwickaudio.com", fonts.semi (12.5f, 0.04f), x, 186, Justification::left, ink);
    drawPanelText (g, String::fromUTF8 ("Source Sans Pro \xc2\xa9 2010\xe2\x80\x93"
                                        "2018 Adobe, SIL Open Font License 1.1"),
                   fonts.reg (12.5f), x, 216, Justification::left, inkDim.brighter (0.1f));
    drawPanelText (g, "Click anywhere to close", fonts.reg (12.5f, 0.02f), 906, 240, Justification::right, inkDim);

    return image;
}

//==============================================================================
// Contact sheet: the editor as it opens, then every strip laid out frame by frame.
void drawNeedle (Graphics& g, Rectangle<float> meter, float level)
{
    // The editor's needle meter, as its paint draws it (logical coordinates).
    Graphics::ScopedSaveState save (g);
    // The clip is set while coordinates still refer to the whole editor; only then does the origin
    // move to the meter's corner. In the other order the clip would land in the wrong place.
    g.reduceClipRegion (meter.toNearestInt());
    g.setOrigin (meter.getPosition().toInt());
    auto w = meter.getWidth(), h = meter.getHeight();
    // The same point as Layout::pivot, counted from the meter's corner. A change to one has to be
    // made in the other.
    float px = w * 0.5f + 0.5f + TKA::Layout::needlePivotOffsetX, py = h + 0.5f + TKA::Layout::needlePivotOffsetY;
    float a = (level - 0.5f) * 3.1415927f * TKA::Layout::needleSweepDegrees / 180.0f;
    float tx = px + std::sin (a) * TKA::Layout::needleLength, ty = py - std::cos (a) * TKA::Layout::needleLength;
    g.setColour (Colour (0xc3777a7d));
    // The grey line is the needle's shadow, a unit to the left and below, and goes first so that
    // the black needle lies on top.
    g.drawLine (px - 1, py + 1, tx - 1, ty + 1, 1.75f);
    g.setColour (Colours::black);
    g.drawLine (px, py, tx, ty, 1.35f);
}

Image frameOf (const Image& strip, int numFrames, int index)
{
    auto fh = strip.getHeight() / numFrames;
    // getClippedImage refers to the strip's own pixels and copies none, so taking a frame is cheap
    // even from a knob strip 32724 pixels high.
    return strip.getClippedImage ({ 0, index * fh, strip.getWidth(), fh });
}

int contactSheet (const File& repo, const File& out)
{
    // Reads the PNG files on disk, not freshly drawn art, so changes to the drawing code show up
    // here only after a normal run has written them. A file that won't load ends the program.
    auto load = [&] (const String& rel) {
        auto img = ImageFileFormat::loadFrom (repo.getChildFile ("resources/" + rel));
        if (! img.isValid())
        {
            std::cerr << "cannot load " << rel << "\n";
            std::exit (1);
        }
        return img;
    };

    auto background = load ("product/Background.png");
    auto about = load ("product/About.png");
    auto knobGain = load ("product/KnobGain.png");
    auto knobPeak = load ("product/KnobPeakReduction.png");
    auto power = load ("product/Power.png");
    auto powerSwitch = load ("product/PowerSwitch.png");
    auto comp = load ("product/CompSwitch.png");
    auto vu = load ("product/VUSwitch.png");
    auto banner = load ("shared/banner.png");
    auto settings = load ("shared/settings.png");

    const int editorW = 1866, editorH = 566; // 933 x 283 at twice the size
    const int margin = 40;
    const int sheetW = editorW + 2 * margin;
    const int knobRowH = 324 + 40;
    // Adds up the rows laid out below: 40 + 2 * 606 + 2 * 384 + 260 + 60 + 160 = 2500 pixels. A
    // new or taller row needs its height added here, or it is cut off.
    const int sheetH = margin + (editorH + margin) * 2 + (knobRowH + 20) * 2 + 260 + 60 + 160;

    Image sheet (Image::RGB, sheetW, sheetH, true);
    Graphics g (sheet);
    g.fillAll (Colour (0xff8e9196));
    g.setFont (16.0f);

    // An editor at 2x: its bottom bar, the art and each control in a given state.
    auto drawEditor = [&] (Point<int> origin, float gainValue, float peakValue, bool powerOn, bool limit, int source, float needle, bool showAbout) {
        // Undoes the shifted origin on return, so the next editor and the rows below are placed in
        // sheet coordinates again.
        Graphics::ScopedSaveState save (g);
        g.setOrigin (origin);
        g.setColour (Colours::black);
        g.fillRect (0, 0, editorW, editorH);
        g.drawImageAt (showAbout ? about : background, 0, 0);

        auto place = [&] (const Image& frame, Rectangle<float> bounds) {
            // Doubles the logical bounds and rounds to whole pixels, then stretches the frame to
            // fill them. For the switch strips this is the stretch that undoes their squeeze.
            g.drawImage (frame, (bounds * 2.0f).toNearestInt().toFloat(), RectanglePlacement::stretchToFit);
        };

        if (! showAbout)
        {
            place (frameOf (power, 2, powerOn ? 1 : 0), Layout::powerLamp);
            // The two strips run opposite ways: the lit lamp is frame 1, while the lever at ON is
            // up and so is frame 0.
            place (frameOf (powerSwitch, 2, powerOn ? 0 : 1), Layout::powerSwitch);
            // Cut down to a whole frame, not rounded: 0.235 gives 23. That is also why frame 23 is
            // among those shown further down.
            place (frameOf (knobGain, 101, (int) (100.0 * gainValue)), Layout::gainKnob);
            place (frameOf (knobPeak, 101, (int) (100.0 * peakValue)), Layout::peakKnob);
            place (frameOf (comp, 2, limit ? 0 : 1), Layout::modeSwitch);

            // The needle is drawn in logical units, so it needs the scale, while place has already
            // doubled its bounds. Setting the scale any earlier would double the controls twice.
            Graphics::ScopedSaveState s2 (g);
            g.addTransform (AffineTransform::scale (2.0f));
            drawNeedle (g, Layout::meter, needle);
        }

        if (! showAbout)
            place (frameOf (vu, 3, 2 - source), Layout::sourceSwitch);

        // These two lie below the art's 254 units, on the black bar, and appear with the About
        // page as well.
        place (frameOf (banner, 2, 0), { 2, 256, 171, 27 });
        place (frameOf (settings, 2, 0), { 887, 255, 23, 27 });

        if (showAbout)
        {
            g.setColour (Colours::white);
            g.setFont (Font (fonts.regular).withHeight (28.0f));
            const auto label = TKA::Layout::versionLabel * 2;
            g.drawText ("VERSION 3.0.0 BUILD 332", label.x + 2 * labelBorderLeft, label.y, 400, 28, Justification::centredLeft);
        }
    };

    int y = margin;
    // As the editor opens: gain at 0.235, power on, the lever at COMPRESS, the meter on gain
    // reduction and the needle resting at 0 VU.
    drawEditor ({ margin, y }, 0.235f, 0.0f, true, false, 1, 0.715f, false);
    y += editorH + margin;
    drawEditor ({ margin, y }, 0.0f, 0.0f, false, true, 0, 0.0f, true);
    y += editorH + margin;

    // Knob frames.
    for (auto* strip : { &knobGain, &knobPeak })
    {
        int x = margin;
        // Six frames of 308 with gaps of 8 end at x = 1928, inside the sheet's 1946. A seventh
        // wouldn't fit.
        for (int f : { 0, 10, 23, 50, 77, 100 })
        {
            g.setColour (Colour (0xff2e3237));
            g.fillRect (x, y, 308, 324);
            g.drawImageAt (frameOf (*strip, 101, f), x, y);
            g.setColour (Colours::black);
            g.drawText ("frame " + String (f), x, y + 326, 308, 20, Justification::centred);
            x += 308 + 8;
        }
        y += knobRowH + 20;
    }

    // Switches, lamp, bar pieces.
    int x = margin;
    // Captures x and y by reference and moves x along, so the calls below line up side by side in
    // one row.
    auto showStrip = [&] (const Image& strip, int n, const String& name) {
        for (int f = 0; f < n; ++f)
        {
            auto fr = frameOf (strip, n, f);
            g.setColour (Colour (0xff2e3237));
            g.fillRect (x, y, fr.getWidth(), fr.getHeight());
            g.drawImageAt (fr, x, y);
            g.setColour (Colours::black);
            g.drawText (name + " " + String (f), x, y + fr.getHeight() + 2, fr.getWidth() + 40, 20, Justification::left);
            x += fr.getWidth() + 14;
        }
        x += 20;
    };

    showStrip (power, 2, "Power");
    showStrip (powerSwitch, 2, "PowerSwitch");
    showStrip (comp, 2, "CompSwitch");
    showStrip (vu, 3, "VUSwitch");
    y += 260 + 60;
    x = margin;

    for (auto* s : { &banner, &settings })
    {
        for (int f = 0; f < 2; ++f)
        {
            auto fr = frameOf (*s, 2, f);
            // Black behind the pieces, as on the editor's bar; on the sheet's grey their light
            // lettering would be hard to judge.
            g.setColour (Colours::black);
            g.fillRect (x, y, fr.getWidth() + 8, fr.getHeight() + 8);
            g.drawImageAt (fr, x + 4, y + 4);
            x += fr.getWidth() + 30;
        }
    }

    writePng (sheet, out);
    return 0;
}

int renderAll (const File& repo)
{
    auto shared = repo.getChildFile ("resources/shared");
    auto product = repo.getChildFile ("resources/product");
    // Just the product folder may have to be made. main has already read a font from the shared
    // one, so that exists.
    product.createDirectory();

    writePng (drawBanner(), shared.getChildFile ("banner.png"));
    writePng (drawSettings(), shared.getChildFile ("settings.png"));
    writePng (drawAbout(), product.getChildFile ("About.png"));
    writePng (drawBackground(), product.getChildFile ("Background.png"));
    // Width and plate position must match the control they are meant for, and the list of
    // positions runs from lever up to lever down, which fixes the frame order.
    writePng (drawToggleStrip (142, Layout::modePlateX, { -1.0f, 1.0f }), product.getChildFile ("CompSwitch.png"));
    writePng (drawToggleStrip (150, Layout::powerPlateX, { -1.0f, 1.0f }), product.getChildFile ("PowerSwitch.png"));
    writePng (drawToggleStrip (158, Layout::sourcePlateX, { -1.0f, 0.0f, 1.0f }), product.getChildFile ("VUSwitch.png"));
    writePng (makeStrip (140, 162, 2, [] (Graphics& g, int frame) {
                  g.addTransform (AffineTransform::scale (artScale));
                  drawLamp (g, frame == 1); // bottom frame is the lit one
              }),
              product.getChildFile ("Power.png"));
    // Both knobs read the same way: one knob, one pointer colour, two strips.
    const auto knob = drawKnobStrip();
    writePng (knob, product.getChildFile ("KnobGain.png"));
    writePng (knob, product.getChildFile ("KnobPeakReduction.png"));
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    const bool sheet = args.contains ("--contact-sheet");
    // Removing the flag leaves the paths in order, so it may stand before or after them.
    args.removeString ("--contact-sheet");

    if (args.isEmpty() || (sheet && args.size() < 2))
    {
        std::cerr << "usage: quorvel_art <repo> | quorvel_art --contact-sheet <repo> <out.png>\n";
        // Status 2 tells wrong usage apart from the 1 of a file that can't be read or written.
        return 2;
    }

    // A relative path counts from the working directory, while getChildFile takes an absolute one
    // as it stands.
    File repo (File::getCurrentWorkingDirectory().getChildFile (args[0]));
    // Both faces are loaded before either mode starts, since drawing the art and composing the
    // sheet both set text.
    fonts.regular = loadTypeface (repo.getChildFile ("resources/shared/source_sans_pro.otf"));
    fonts.semibold = loadTypeface (repo.getChildFile ("tools/art/fonts/SourceSansPro-Semibold.otf"));

    if (sheet)
        return contactSheet (repo, File::getCurrentWorkingDirectory().getChildFile (args[1]));

    return renderAll (repo);
}
