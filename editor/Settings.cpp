#include "editor/Settings.h"

#include "editor/Menu.h"

namespace TKA::Settings
{

juce::String knobModeText (int id) { return id == Menu::circularId ? "circular" : "linear"; }

int knobModeId (const juce::String& text) { return text == "circular" ? Menu::circularId : Menu::linearId; }

juce::Slider::SliderStyle knobStyle (int id)
{
    return id == Menu::circularId ? juce::Slider::Rotary : juce::Slider::RotaryHorizontalVerticalDrag;
}

juce::String knobSensitivityText (int id)
{
    switch (id)
    {
        case Menu::mediumId: return "medium";
        case Menu::lowId: return "low";
        default: return "normal";
    }
}

int knobSensitivityId (const juce::String& text)
{
    if (text == "low")
        return Menu::lowId;
    if (text == "medium")
        return Menu::mediumId;
    return Menu::normalId;
}

int dragDistance (int id)
{
    switch (id)
    {
        case Menu::mediumId: return 290;
        case Menu::lowId: return 370;
        default: return 215;
    }
}

namespace
{
struct GuiSize
{
    int id;
    const char* text;
    float scale;
};

constexpr GuiSize guiSizes[] = {
    { Menu::xsId, "xs", 0.8f }, { Menu::sId, "s", 0.9f },   { Menu::mId, "m", 1.0f },
    { Menu::lId, "l", 1.1f },   { Menu::xlId, "xl", 1.5f }, { Menu::xxlId, "xxl", 2.0f },
};

const GuiSize& guiSizeFor (int id)
{
    for (const auto& size : guiSizes)
        if (size.id == id)
            return size;
    return guiSizes[2];
}
} // namespace

juce::String guiSizeText (int id) { return guiSizeFor (id).text; }

int guiSizeId (const juce::String& text)
{
    for (const auto& size : guiSizes)
        if (text == size.text)
            return size.id;
    return Menu::mId;
}

float guiScale (int id) { return guiSizeFor (id).scale; }

void applyKnobMode (const juce::OwnedArray<juce::Slider>& sliders, int id)
{
    for (auto* slider : sliders)
        if (slider->getSliderStyle() != juce::Slider::LinearVertical)
            slider->setSliderStyle (knobStyle (id));
}

void applyDragDistance (const juce::OwnedArray<juce::Slider>& sliders, int id)
{
    for (auto* slider : sliders)
        slider->setMouseDragSensitivity (dragDistance (id));
}

juce::MemoryBlock toFileBytes (juce::DynamicObject& settings)
{
    // The multi-line layout of the framework's JSON writer with CR LF line
    // ends; every value is a string, so no number formatting comes into it.
    const juce::String lineEnd ("\r\n");
    juce::String text ("{" + lineEnd);
    const auto& properties = settings.getProperties();

    for (int i = 0; i < properties.size(); ++i)
    {
        text << "  " << juce::JSON::toString (properties.getName (i).toString()) << ": "
             << juce::JSON::toString (properties.getValueAt (i), true);
        if (i < properties.size() - 1)
            text << ",";
        text << lineEnd;
    }

    text << "}";
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

bool replaceFileContents (const juce::File& target, const juce::MemoryBlock& bytes)
{
    // Never replace a folder that happens to stand where the file should be.
    if (target == juce::File() || target.isDirectory())
        return false;

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;
        if (! out.write (bytes.getData(), bytes.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // A short write (a full disk, a size limit) reports no error of its own.
    if (temporary.getFile().getSize() != (juce::int64) bytes.getSize())
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

} // namespace TKA::Settings
