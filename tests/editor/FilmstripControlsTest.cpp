// Filmstrip controls: which frame each one draws for its value or state,
// checked on what is actually painted from strips of uniquely coloured frames.

#include "tests/editor/EditorTestSupport.h"

namespace TKA::test
{
namespace
{
// Frames of 8 x 6 pixels drawn into 4 x 3 bounds: the art is made at twice
// the logical size.
constexpr int stripFrameWidth = 8;
constexpr int stripFrameHeight = 6;
// Frames differ in colour by more than the 3 steps shownFrame tolerates, so a control that reads
// across a frame border or picks a neighbour is reported as -1 or as the other frame.
const juce::Rectangle<int> halfFrameBounds { 0, 0, 4, 3 };

//==============================================================================
struct KnobFrameCase
{
    double value;
    // Expected index from the top of the strip, counted from 0.
    int frame;
};

class KnobFrames : public ::testing::TestWithParam<KnobFrameCase>
{
};

// The frame is the value's position in the range times (frames - 1), cut off and not rounded. With
// 101 frames, 0.235 gives 23.5 and shows 23, and 0.999 gives 99.9 and shows 99, so the last frame
// is reserved for the very end of the range.
TEST_P (KnobFrames, DrawsTheTruncatedFrameOfItsValue)
{
    // The unknown name leaves the knob without artwork of its own, so the strip set on the next
    // line is the one that gets drawn.
    Knob knob ("no such strip", halfFrameBounds);
    knob.setStrip (makeStrip (101, stripFrameWidth, stripFrameHeight));
    knob.setRange (0.0, 1.0);
    knob.setValue (GetParam().value, juce::dontSendNotification);

    // Checks the computed index and the painted pixels separately, so a failure tells a wrong
    // choice of frame from a wrong source area in the drawing.
    EXPECT_EQ (sliderFrameIndex (knob, knob.numFrames), GetParam().frame);
    EXPECT_EQ (shownFrame (render (knob), 101), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P (Filmstrip, KnobFrames,
                          ::testing::Values (KnobFrameCase { 0.0, 0 }, KnobFrameCase { 0.235, 23 },
                                             KnobFrameCase { 0.5, 50 }, KnobFrameCase { 0.999, 99 },
                                             KnobFrameCase { 1.0, 100 }));

TEST (Filmstrip, KnobOnAnotherRangeScalesItsValueToTheFrames)
{
    Knob knob ("no such strip", halfFrameBounds);
    knob.setStrip (makeStrip (101, stripFrameWidth, stripFrameHeight));
    knob.setRange (-2.0, 2.0);

    // The position counts from the minimum: 0.03 lies (0.03 + 2) / 4 = 0.5075 along the range,
    // which is 50.75 and shows frame 50. Using the raw value without the offset would fail at
    // -1.0, which has to show 25.
    const std::pair<double, int> cases[] = { { -2.0, 0 }, { -1.0, 25 }, { 0.0, 50 }, { 0.03, 50 }, { 2.0, 100 } };

    for (const auto& [value, frame] : cases)
    {
        knob.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (shownFrame (render (knob), 101), frame) << value;
    }
}

//==============================================================================
struct SwitchFrameCase
{
    // True when the lowest value shows the bottom frame of the strip.
    bool reversed;
    double value;
    int frame;
};

class SwitchFrames : public ::testing::TestWithParam<SwitchFrameCase>
{
};

// With three frames, reversed turns position p into frame 2 - p: value 0 shows frame 2 and value 2
// shows frame 0. The middle frame is the same both ways.
TEST_P (SwitchFrames, ReversedCountsFromTheBottom)
{
    ThreeWaySwitch threeWay ("no such strip", halfFrameBounds, GetParam().reversed);
    threeWay.setStrip (makeStrip (3, stripFrameWidth, stripFrameHeight));
    // The range a choice parameter of three entries gives it.
    threeWay.setRange (0.0, 2.0, 1.0);
    threeWay.setValue (GetParam().value, juce::dontSendNotification);

    EXPECT_EQ (shownFrame (render (threeWay), 3), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P (Filmstrip, SwitchFrames,
                          ::testing::Values (SwitchFrameCase { true, 0.0, 2 }, SwitchFrameCase { true, 1.0, 1 },
                                             SwitchFrameCase { true, 2.0, 0 }, SwitchFrameCase { false, 0.0, 0 },
                                             SwitchFrameCase { false, 1.0, 1 }, SwitchFrameCase { false, 2.0, 2 }));

TEST (Filmstrip, ThreeWaySwitchStartsWithThreePositionsOnZeroToOne)
{
    ThreeWaySwitch threeWay ("VUSwitch_png", { 810, 55, 75, 130 }, true);

    EXPECT_TRUE (threeWay.reversed);
    EXPECT_EQ (threeWay.numFrames, 3);
    EXPECT_EQ (threeWay.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (threeWay.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (threeWay.getMinimum(), 0.0);
    EXPECT_EQ (threeWay.getMaximum(), 1.0);
    // A step of 0.5 on 0 to 1 gives the same three stops, 0, 0.5 and 1, that a three-entry choice
    // parameter later gives as 0, 1 and 2.
    EXPECT_EQ (threeWay.getInterval(), 0.5);
    EXPECT_EQ (threeWay.getBounds(), juce::Rectangle<int> (810, 55, 75, 130));
    // Against bounds of 75 x 130, the art is exactly twice as high but a little more than twice as
    // wide (158, not 150), so the two axes are scaled by different factors.
    EXPECT_EQ (threeWay.frameWidth, 158);
    EXPECT_EQ (threeWay.frameHeight, 260);

    threeWay.setStrip (makeStrip (3, stripFrameWidth, stripFrameHeight));
    // Shrinks the switch to half a test frame. The strip's frames were replaced just above, so the
    // product art plays no part in what follows.
    threeWay.setSize (4, 3);
    // Reversed, and on the 0 to 1 range: 0.5 is position 1 of 0 to 2 and shows the middle frame.
    // The frame depends on the position within the range, not on the raw value.
    const std::pair<double, int> cases[] = { { 0.0, 2 }, { 0.5, 1 }, { 1.0, 0 } };

    for (const auto& [value, frame] : cases)
    {
        threeWay.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (shownFrame (render (threeWay), 3), frame) << value;
    }
}

//==============================================================================
struct ToggleFrameCase
{
    // Swaps the meaning of the two frames without touching the toggle state itself.
    bool inverted;
    bool on;
    int frame;
};

class ToggleFrames : public ::testing::TestWithParam<ToggleFrameCase>
{
};

// Frame 0 is shown when "on" and "inverted" differ, frame 1 when they are equal. On and not
// inverted gives 0, on and inverted gives 1.
TEST_P (ToggleFrames, TopFrameWhenOnUnlessInverted)
{
    Toggle toggle ("no such strip", halfFrameBounds);
    toggle.setStrip (makeStrip (2, stripFrameWidth, stripFrameHeight));
    toggle.inverted = GetParam().inverted;
    toggle.setToggleState (GetParam().on, juce::dontSendNotification);

    EXPECT_EQ (shownFrame (render (toggle), 2), GetParam().frame);

    // Neither hover nor press changes what a toggle shows.
    toggle.setState (juce::Button::buttonOver);
    EXPECT_EQ (shownFrame (render (toggle), 2), GetParam().frame);
    toggle.setState (juce::Button::buttonDown);
    EXPECT_EQ (shownFrame (render (toggle), 2), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P (Filmstrip, ToggleFrames,
                          ::testing::Values (ToggleFrameCase { false, true, 0 }, ToggleFrameCase { false, false, 1 },
                                             ToggleFrameCase { true, true, 1 }, ToggleFrameCase { true, false, 0 }));

//==============================================================================
TEST (Filmstrip, ImageButtonShowsItsDownFrameOnlyWhilePressed)
{
    // The constructor takes the whole image as a single frame, so the height is 2 x 6 = 12 rows.
    // The frame count has to be passed to setImage before the button can show a separate pressed
    // frame.
    ImageButton button (makeStrip (2, stripFrameWidth, stripFrameHeight), halfFrameBounds);

    EXPECT_EQ (button.getName(), "ImageButton");
    EXPECT_EQ (button.numFrames, 1);
    EXPECT_EQ (button.frameHeight, 2 * stripFrameHeight) << "constructed as one frame";

    button.setImage (makeStrip (2, stripFrameWidth, stripFrameHeight), 2);
    EXPECT_EQ (button.numFrames, 2);
    EXPECT_EQ (button.frameWidth, stripFrameWidth);
    EXPECT_EQ (button.frameHeight, stripFrameHeight);

    EXPECT_EQ (shownFrame (render (button), 2), 0);
    button.setState (juce::Button::buttonOver);
    EXPECT_EQ (shownFrame (render (button), 2), 0) << "mouse-over changes nothing";
    button.setState (juce::Button::buttonDown);
    EXPECT_EQ (shownFrame (render (button), 2), 1);
    // Going back to normal has to bring frame 0 back: the pressed frame follows the current button
    // state and is not latched.
    button.setState (juce::Button::buttonNormal);
    EXPECT_EQ (shownFrame (render (button), 2), 0);
}

TEST (Filmstrip, ImageButtonPressedByARealClickShowsFrameOne)
{
    // Starts from a null image, which the constructor has to accept, and gets its art afterwards:
    // 80 x 60 frames for a 40 x 30 button.
    ImageButton button (juce::Image(), { 0, 0, 40, 30 });
    button.setImage (makeStrip (2, 80, 60), 2);
    OnDesktop window (button);

    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // Press, look, release.
    window.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 20.0f, 15.0f },
                                    juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f,
                                    window.time);
    // The press and the release are sent by hand, because the window's click() does both in one go
    // and would leave no moment to look at the pressed button.
    EXPECT_TRUE (button.isDown());
    EXPECT_EQ (shownFrame (render (button), 2), 1);
    window.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 20.0f, 15.0f },
                                    juce::ModifierKeys(), 1.0f, 0.0f, window.time + 50);
    EXPECT_EQ (shownFrame (render (button), 2), 0);
    // No messages are pumped after the release, so the click must have arrived within the mouse
    // event itself, and exactly once.
    EXPECT_EQ (clicks, 1);
}

TEST (Filmstrip, LeftoverRowsBelowTheLastFrameAreNeverDrawn)
{
    // 3 frames of 6 rows plus 2 leftover rows: 20 / 3 gives frames of 6 rows.
    ThreeWaySwitch threeWay ("no such strip", halfFrameBounds, false);
    threeWay.setStrip (makeStrip (3, stripFrameWidth, stripFrameHeight, 2));
    EXPECT_EQ (threeWay.frameHeight, stripFrameHeight);

    threeWay.setRange (0.0, 2.0, 1.0);
    // Selects the bottom frame, the one that borders on the leftover rows. A frame height rounded
    // up to 7 would reach into the magenta here.
    threeWay.setValue (2.0, juce::dontSendNotification);
    const auto image = render (threeWay);
    EXPECT_EQ (shownFrame (image, 3), 2);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_NE (image.getPixelAt (x, y), leftoverColour) << x << ", " << y;

    Toggle toggle ("no such strip", halfFrameBounds);
    // The same for two frames: 2 x 6 + 1 = 13 rows, and 13 / 2 gives 6. The off state below shows
    // frame 1, again the one next to the leftover row.
    toggle.setStrip (makeStrip (2, stripFrameWidth, stripFrameHeight, 1));
    EXPECT_EQ (toggle.frameHeight, stripFrameHeight);
    toggle.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (shownFrame (render (toggle), 2), 1);
}

TEST (Filmstrip, EachFrameIsStretchedToTheBoundsOnItsOwnAxes)
{
    // 8 x 6 frames into 20 x 5 bounds: wider and flatter than the art.
    Knob knob ("no such strip", { 0, 0, 20, 5 });
    knob.setStrip (makeStrip (101, stripFrameWidth, stripFrameHeight));
    knob.setRange (0.0, 1.0);
    knob.setValue (0.42, juce::dontSendNotification);

    EXPECT_EQ (shownFrame (render (knob), 101), 42);
}

TEST (Filmstrip, ControlsLoadTheirStripsFromTheProductResources)
{
    const Knob gain ("KnobGain_png", { 185, 37, 154, 162 });
    EXPECT_EQ (gain.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (gain.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (gain.numFrames, 101);
    // Twice the 154 x 162 bounds on both axes, and 101 frames give one for each whole percent from
    // 0 to 100.
    EXPECT_EQ (gain.frameWidth, 308);
    EXPECT_EQ (gain.frameHeight, 324);
    EXPECT_EQ (gain.getBounds(), juce::Rectangle<int> (185, 37, 154, 162));
    EXPECT_FALSE (gain.snapEnabled);
    EXPECT_TRUE (gain.caption.isEmpty());
    // A default juce::Colour is fully transparent black, so an unset caption colour can be told
    // from opaque black.
    EXPECT_EQ (gain.captionColour, juce::Colour());

    const Toggle lamp ("Power_png", { 54, 75, 70, 81 });
    EXPECT_FALSE (lamp.inverted);
    EXPECT_TRUE (lamp.getName().isEmpty());
    EXPECT_EQ (lamp.frameWidth, 140);
    EXPECT_EQ (lamp.frameHeight, 162);

    // The image cache decodes each strip once: a second control shares it.
    const Knob again ("KnobGain_png", {});
    // Compares the pointers to the shared pixel data, not the contents. The first knob is still
    // alive here, so an equal pointer can't be a freed address that was used again.
    EXPECT_EQ (again.image.getPixelData(), gain.image.getPixelData());
}

TEST (Filmstrip, AnUnknownStripDrawsNothingYetTheControlStillWorks)
{
    Toggle toggle ("Missing_png", halfFrameBounds);
    EXPECT_FALSE (toggle.image.isValid());
    // Without an image the frame size is 0 x 0, and painting has to cope with that and leave every
    // pixel transparent.
    EXPECT_EQ (toggle.frameWidth, 0);
    EXPECT_EQ (toggle.frameHeight, 0);

    const auto image = render (toggle);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);

    OnDesktop window (toggle);
    const bool before = toggle.getToggleState();
    // The point lies inside the 4 x 3 bounds. Since nothing is drawn, this also shows that clicks
    // are taken by the bounds and not by visible pixels.
    window.click ({ 2, 1 });
    EXPECT_NE (toggle.getToggleState(), before);
}

//==============================================================================
struct SnapCase
{
    // Thresholds and values are parallel lists: values[i] is the result for an attempt that
    // thresholds[i] catches. The lists may differ in length.
    std::vector<double> thresholds;
    std::vector<double> values;
    double attempted;
    double expected;
};

class KnobSnapping : public ::testing::TestWithParam<SnapCase>
{
};

// The first threshold that is not below the attempted value wins, equality included: with { 0.3,
// 0.7 } and { 0.0, 0.5 }, 0.3 still gives 0.0, 0.5 goes on to the second entry and gives 0.5, and
// 0.9 passes both and gives 1.0.
TEST_P (KnobSnapping, SnapsToTheValueOfTheFirstThresholdReached)
{
    Knob knob ("no such strip", {});
    knob.snapEnabled = true;
    for (auto t : GetParam().thresholds)
        knob.snapThresholds.add (t);
    for (auto v : GetParam().values)
        knob.snapValues.add (v);

    // Both drag modes must give the same result, so snapping doesn't depend on how the slider is
    // being dragged.
    EXPECT_EQ (knob.snapValue (GetParam().attempted, juce::Slider::absoluteDrag), GetParam().expected);
    EXPECT_EQ (knob.snapValue (GetParam().attempted, juce::Slider::velocityDrag), GetParam().expected);
}

// The edge cases: with no thresholds at all the result is 1.0, even for an attempt of 0.0. A
// threshold that has no value of its own gives 0.0, as for 0.5 against { 0.3, 0.7 } with the
// single value 0.25.
INSTANTIATE_TEST_SUITE_P (Filmstrip, KnobSnapping,
                          ::testing::Values (SnapCase { {}, {}, 0.2, 1.0 }, SnapCase { {}, { 0.5 }, 0.0, 1.0 },
                                             SnapCase { { 0.3, 0.7 }, { 0.0, 0.5 }, 0.2, 0.0 },
                                             SnapCase { { 0.3, 0.7 }, { 0.0, 0.5 }, 0.3, 0.0 },
                                             SnapCase { { 0.3, 0.7 }, { 0.0, 0.5 }, 0.5, 0.5 },
                                             SnapCase { { 0.3, 0.7 }, { 0.0, 0.5 }, 0.7, 0.5 },
                                             SnapCase { { 0.3, 0.7 }, { 0.0, 0.5 }, 0.9, 1.0 },
                                             SnapCase { { 0.3, 0.7 }, { 0.25 }, 0.5, 0.0 },
                                             SnapCase { { 0.3, 0.7 }, { 0.25 }, 0.1, 0.25 }));

TEST (Filmstrip, SnappingOffPassesTheValueThrough)
{
    Knob knob ("no such strip", {});
    // The lists are filled but snapEnabled keeps its default of false. Even -1.0 and 5.0 come back
    // unchanged, so this step does no clamping either.
    knob.snapThresholds.add (0.3);
    knob.snapValues.add (0.0);

    for (double v : { -1.0, 0.2, 0.3, 0.9, 5.0 })
        EXPECT_EQ (knob.snapValue (v, juce::Slider::notDragging), v);
}

TEST (Filmstrip, SnappingActsOnADrag)
{
    Knob knob ("no such strip", { 0, 0, 100, 100 });
    knob.setRange (0.0, 1.0);
    // Replaces the rotary style so that the pointer's x position sets the value. On a knob 100
    // pixels wide, x = 40 then falls below the 0.5 threshold and x = 80 above it.
    knob.setSliderStyle (juce::Slider::LinearHorizontal);
    knob.snapEnabled = true;
    knob.snapThresholds.addArray ({ 0.5 });
    knob.snapValues.addArray ({ 0.25 });
    OnDesktop window (knob);

    auto& peer = window.peer();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 30.0f, 50.0f }, left, 1.0f, 0.0f, window.time);
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 40.0f, 50.0f }, left, 1.0f, 0.0f, window.time + 20);
    EXPECT_EQ (knob.getValue(), 0.25) << "a value below the threshold snaps to its value";
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 80.0f, 50.0f }, left, 1.0f, 0.0f, window.time + 40);
    EXPECT_EQ (knob.getValue(), 1.0) << "past every threshold gives 1";
    // No button is held in this event, which makes it the release that ends the drag before the
    // window goes away.
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 80.0f, 50.0f }, {}, 1.0f, 0.0f, window.time + 60);
}

//==============================================================================
TEST (Filmstrip, KnobRightButtonHooksAddToTheSlidersOwnHandling)
{
    Knob knob ("no such strip", { 0, 0, 100, 100 });
    knob.setRange (0.0, 1.0);
    knob.setValue (0.4, juce::dontSendNotification);
    OnDesktop window (knob);

    // Press and release share one list, so the comparison below checks their order as well as
    // their number.
    std::vector<std::string> calls;
    knob.onRightMouseDown = [&] { calls.push_back ("down"); };
    knob.onRightMouseUp = [&] { calls.push_back ("up"); };

    int dragStarts = 0, dragEnds = 0;
    knob.onDragStart = [&] { ++dragStarts; };
    knob.onDragEnd = [&] { ++dragEnds; };

    window.click ({ 50, 50 }, true);
    EXPECT_EQ (calls, (std::vector<std::string> { "down", "up" }));
    EXPECT_EQ (dragStarts, 1) << "the slider still saw the press";
    EXPECT_EQ (dragEnds, 1) << "the slider still saw the release";

    calls.clear();
    // The left press adds a second drag start but leaves the list empty, so the hooks depend on
    // the button while the slider's own handling does not.
    window.click ({ 50, 50 }, false);
    EXPECT_TRUE (calls.empty()) << "the left button calls no hook";
    EXPECT_EQ (dragStarts, 2);
}

TEST (Filmstrip, RightPressWithoutHooksIsTheSlidersOwnPress)
{
    // Two knobs, one with hooks that do nothing: both end in the same state.
    Knob plain ("no such strip", { 0, 0, 100, 100 });
    Knob hooked ("no such strip", { 0, 0, 100, 100 });
    hooked.onRightMouseDown = [] {};
    hooked.onRightMouseUp = [] {};

    for (auto* knob : { &plain, &hooked })
    {
        knob->setRange (0.0, 1.0);
        knob->setValue (0.4, juce::dontSendNotification);
        int dragStarts = 0;
        knob->onDragStart = [&] { ++dragStarts; };

        // The window lives for one pass, so the first knob is off the desktop before the second
        // one is shown.
        OnDesktop window (*knob);
        auto& peer = window.peer();
        const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 50.0f, 50.0f }, right, 1.0f, 0.0f, window.time);
        // Moves 20 pixels up with the right button held, so the comparison covers a real drag and
        // not just a press.
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 50.0f, 30.0f }, right, 1.0f, 0.0f, window.time + 20);
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 50.0f, 30.0f }, {}, 1.0f, 0.0f, window.time + 40);

        EXPECT_EQ (dragStarts, 1);
        // The counter is local to this pass but the knob outlives it. Clearing the callback keeps
        // it from holding a reference to a variable that is gone.
        knob->onDragStart = nullptr;
    }

    // Compares the two knobs with each other and not with a fixed number, as how far 20 pixels
    // move the value is up to the slider's drag sensitivity.
    EXPECT_EQ (plain.getValue(), hooked.getValue());
}

TEST (Filmstrip, ToggleDoubleClickCallsItsHookAndPressesOnceMore)
{
    Toggle toggle ("no such strip", { 0, 0, 40, 40 });
    OnDesktop window (toggle);

    int doubleClicks = 0;
    toggle.onDoubleClick = [&] { ++doubleClicks; };

    auto& peer = window.peer();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // The events are sent by hand because click() moves the time on by 1000 ms for each call,
    // which rules out a double click. These four fall within 90 ms, and start 5 seconds after the
    // window's own clock.
    const auto t = window.time + 5000;
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 20.0f, 20.0f }, left, 1.0f, 0.0f, t);
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 20.0f, 20.0f }, {}, 1.0f, 0.0f, t + 30);
    // The first release completes an ordinary click and switches the toggle on. The second release
    // switches it off again, which the last check relies on.
    EXPECT_TRUE (toggle.getToggleState());
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 20.0f, 20.0f }, left, 1.0f, 0.0f, t + 60);
    EXPECT_EQ (doubleClicks, 0) << "the framework reports a double click on its second release";
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 20.0f, 20.0f }, {}, 1.0f, 0.0f, t + 90);
    EXPECT_EQ (doubleClicks, 1);
    EXPECT_TRUE (toggle.isDown()) << "the double click went through the button's press once more";
    // Two clicks flip the state twice; the extra press alone flips nothing.
    EXPECT_FALSE (toggle.getToggleState());
}

} // namespace
} // namespace TKA::test
