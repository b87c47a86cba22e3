#pragma once

#include <gtest/gtest.h>

#include "editor/BaseEditor.h"
#include "editor/QuorvelEditor.h"

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace juce
{
// The framework's own step of its message loop (not in its public headers).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace TKA::test
{

// A DSP whose meter values the test sets: the real one clamps its needle to
// 0.061 ... 0.975, so it can never show a lit lamp or a NaN.
struct MeterSourceDsp : BaseDsp
{
    void prepare (double, int, int, int) override {}
    void setParameter (int, float) override {}
    void process (int, const float* const*, float* const*) override {}
    void process (int, const double* const*, double* const*) override {}
    void processBypass (int, const float* const*, float* const*) override {}
    void processBypass (int, const double* const*, double* const*) override {}
    double getMeterValue (int index) const override
    {
        ++meterReads;
        return index >= 0 && index < (int) meterValues.size() ? meterValues[(size_t) index] : 0.0;
    }
    double getOutputParameterValue (int) const override { return 0.0; }

    std::array<double, 4> meterValues {};
    mutable int meterReads = 0;
};

// A processor with the product's parameter layout, registered straight on the
// value-tree state, its own preset table and a record of program changes.
class LayoutProcessor : public BaseProcessor
{
public:
    LayoutProcessor()
    {
        dsp = &meterDsp;
        createParameters();
        valueTreeState.state = juce::ValueTree ("OK");
    }

    ~LayoutProcessor() override { dsp = nullptr; }

    void createParameters() override
    {
        using namespace juce;
        const auto add = [this] (std::unique_ptr<RangedAudioParameter> p) { valueTreeState.createAndAddParameter (std::move (p)); };

        add (std::make_unique<AudioParameterFloat> (ParameterID { "Gain Reduction", 1 }, "Gain Reduction",
                                                    NormalisableRange<float> (0.0f, 1.0f), 0.0f));
        add (std::make_unique<AudioParameterChoice> (ParameterID { "Power", 1 }, "Power", StringArray { "Off", "On" }, 1));
        add (std::make_unique<AudioParameterFloat> (ParameterID { "Gain", 1 }, "Gain", NormalisableRange<float> (0.0f, 1.0f), 0.235f));
        add (std::make_unique<AudioParameterFloat> (ParameterID { "PeakRedc", 1 }, "PeakRedc", NormalisableRange<float> (0.0f, 1.0f), 0.0f));
        add (std::make_unique<AudioParameterChoice> (ParameterID { "Mode", 1 }, "Mode", StringArray { "Compress", "Limit" }, 0));
        add (std::make_unique<AudioParameterChoice> (ParameterID { "VULevel", 1 }, "VULevel", StringArray { "Output", "GainRed", "Input" }, 1));

        const char* ids[] = { "Power", "Gain", "PeakRedc", "Mode", "VULevel" };
        for (int i = 0; i < 5; ++i)
            paramIds[i] = ids[i];
        numParams = 5;
    }

    int getNumPrograms() override { return numPrograms; }
    void setCurrentProgram (int index) override { programChanges.push_back (index); }

    void setRaw (const juce::String& id, float rawValue)
    {
        auto* p = valueTreeState.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (rawValue));
    }

    float raw (const juce::String& id) { return valueTreeState.getRawParameterValue (id)->load(); }

    MeterSourceDsp meterDsp;
    int numPrograms = 0;
    std::vector<int> programChanges;
};

// Runs the message loop for a while, so timers, async updates and repaints happen.
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Shows a component as a real top-level window of its own.
struct OnDesktop
{
    explicit OnDesktop (juce::Component& c) : component (c)
    {
        component.setVisible (true);
        component.addToDesktop (0);
        pumpMessages (20);
    }

    ~OnDesktop() { component.removeFromDesktop(); }

    juce::ComponentPeer& peer() { return *component.getPeer(); }

    // Presses and releases a mouse button at a point of the window, through
    // the same path the window's native events take.
    void click (juce::Point<int> position, bool rightButton = false)
    {
        const auto button = rightButton ? juce::ModifierKeys::rightButtonModifier
                                        : juce::ModifierKeys::leftButtonModifier;
        const auto pos = position.toFloat();
        time += 1000; // far apart: never a double click
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos,
                                 juce::ModifierKeys (button), 1.0f, 0.0f, time);
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos,
                                 juce::ModifierKeys(), 1.0f, 0.0f, time + 50);
        pumpMessages (10);
    }

    // Draws what was asked for. The window waits for the display to finish
    // each paint before it starts the next, so let those replies in first.
    void flushRepaints()
    {
        for (int i = 0; i < 8; ++i)
        {
            pumpMessages (3);
            peer().performAnyPendingRepaintsNow();
        }
    }

    juce::Component& component;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// Counts the repaints a component asks for. Every repaint() of a component
// passes through its cached image, if it has one, on its way to the window;
// an exposure of the window goes to the window directly. Other test processes
// share the display, and one of their windows closing over this one exposes
// it at any time: counting the window's paints would count those too. It
// caches nothing: the window paints the component as it would without it.
struct RepaintRequests : juce::CachedComponentImage
{
    explicit RepaintRequests (juce::Component& c) : component (c) {}

    void paint (juce::Graphics& g) override { component.paintEntireComponent (g, false); }

    bool invalidateAll() override
    {
        ++count;
        return true;
    }

    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return true;
    }

    void releaseResources() override {}

    juce::Component& component;
    int count = 0;
};

// Renders a component on its own into an ARGB image of its size.
inline juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// A strip of uniformly coloured frames, each a colour of its own, with
// optional leftover rows (magenta) below the last frame.
inline juce::Colour frameColour (int frame)
{
    return juce::Colour::fromRGB ((juce::uint8) ((frame * 5) % 256), (juce::uint8) (255 - frame * 2),
                                  (juce::uint8) ((frame * 37) % 256));
}

inline const juce::Colour leftoverColour { 0xffff00ff };

inline juce::Image makeStrip (int numFrames, int frameWidth, int frameHeight, int leftoverRows = 0)
{
    juce::Image strip (juce::Image::ARGB, frameWidth, numFrames * frameHeight + leftoverRows, true);
    juce::Graphics g (strip);

    for (int f = 0; f < numFrames; ++f)
    {
        g.setColour (frameColour (f));
        g.fillRect (0, f * frameHeight, frameWidth, frameHeight);
    }

    g.setColour (leftoverColour);
    g.fillRect (0, numFrames * frameHeight, frameWidth, leftoverRows);
    return strip;
}

inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()), std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
}

// The frame whose colour fills the whole image, or -1. Resampling may soften
// the outermost pixels by a step or two, never towards another frame.
inline int shownFrame (const juce::Image& image, int numFrames)
{
    int shown = -1;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            int nearest = -1;
            int best = 1000;

            for (int f = 0; f < numFrames; ++f)
            {
                const int d = colourDistance (pixel, frameColour (f));
                if (d < best)
                {
                    best = d;
                    nearest = f;
                }
            }

            if (best > 3 || (shown != -1 && nearest != shown))
                return -1;

            shown = nearest;
        }
    }

    return shown;
}

} // namespace TKA::test
