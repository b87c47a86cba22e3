// Not a check: writes pictures of the window for a person to look at, when
// QUORVEL_SCREENSHOT_DIR names a folder (scripts/screenshot sets it).

#include "tests/editor/EditorTestSupport.h"

namespace TKA::test
{
namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

TEST (EditorScreenshot, WritesTheWindowAndTheAboutPanel)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("QUORVEL_SCREENSHOT_DIR", {});
    if (dir.isEmpty())
        GTEST_SKIP() << "set QUORVEL_SCREENSHOT_DIR to write the pictures";

    const juce::File folder (dir);
    ASSERT_TRUE (folder.createDirectory());

    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    processor->prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    // One block, so the needle has a value of the DSP to show.
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    OnDesktop window (*editor);
    pumpMessages (200);

    const auto area = editor->getLocalBounds();
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto suffix = scale == 1.0f ? juce::String() : juce::String ("@2x");
        EXPECT_TRUE (writePng (editor->createComponentSnapshot (area, true, scale),
                               folder.getChildFile ("quorvel-editor" + suffix + ".png")));

        dynamic_cast<BaseEditor&> (*editor).about.toFront (true);
        EXPECT_TRUE (writePng (editor->createComponentSnapshot (area, true, scale),
                               folder.getChildFile ("quorvel-about" + suffix + ".png")));
        dynamic_cast<BaseEditor&> (*editor).about.toBack();
    }

    std::cout << "pictures in " << folder.getFullPathName() << std::endl;
}

} // namespace
} // namespace TKA::test
