/*
 * Keeps a level and draws it as a needle. setLevel() stores the clamped value, updates the label
 * if there is one and asks for a repaint; painting works out pivot and tip afresh from the current
 * size and level.
 */
#include "editor/Meters.h"

#include "dsp/ApproximatelyEqual.h"

#include <cmath>

namespace TKA
{

Meter::Meter (juce::Rectangle<int> bounds)
{
    setBounds (bounds);
    Meter::setLevel (0.0);
}

Meter::~Meter() = default;

void Meter::setLevel (double newLevel)
{
    // NaN would otherwise be stored, drawn as a missing needle and repainted
    // on every tick: keep the last level instead.
    if (std::isnan (newLevel) || TKA::approximatelyEqual (newLevel, level))
        return;

    level = newLevel > 1.0 ? 1.0 : (newLevel < 0.0 ? 0.0 : newLevel);

    if (valueLabel != nullptr)
        valueLabel->setText (valueFormatter ? valueFormatter (level) : juce::String (level),
                             juce::dontSendNotification);

    repaint();
}

//==============================================================================
NeedleMeter::NeedleMeter (juce::Rectangle<int> bounds)
    : Meter (bounds)
{
}

NeedleMeter::~NeedleMeter() = default;

juce::Point<float> NeedleMeter::getPivot() const noexcept
{
    // With the default offsets, a meter of 196 by 109 has its pivot at (99, 137), 28 pixels below
    // its bottom edge.
    return { (float) getWidth() * 0.5f + 0.5f + pivotOffsetX,
             (float) getHeight() + 0.5f + pivotOffsetY };
}

juce::Point<float> NeedleMeter::getNeedleTip() const noexcept
{
    const auto pivot = getPivot();
    // Level 0.5 stands upright; with a sweep of 112.5 degrees, 0 leans 56.25 degrees left and 1 as
    // far right.
    const float angle = ((float) getLevel() - 0.5f) * 3.1415927f * sweepDegrees / 180.0f;
    return { pivot.x + std::sin (angle) * needleLength,
             pivot.y - std::cos (angle) * needleLength };
}

void NeedleMeter::paint (juce::Graphics& g)
{
    const auto pivot = getPivot();
    const auto tip = getNeedleTip();

    g.setColour (shadowColour);
    // Drawn first so that the needle covers it where they overlap.
    g.drawLine (pivot.x - 1.0f, pivot.y + 1.0f, tip.x - 1.0f, tip.y + 1.0f, 1.75f);

    g.setColour (needleColour);
    g.drawLine (pivot.x, pivot.y, tip.x, tip.y, 1.35f);
}

} // namespace TKA
