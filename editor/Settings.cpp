#include "editor/Settings.h"

#include "editor/Menu.h"

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#else
 #include <filesystem>
#endif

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
    { Menu::xsId, "xs", 0.8f },
    { Menu::sId, "s", 0.9f },
    { Menu::mId, "m", 1.0f },
    { Menu::lId, "l", 1.1f },
    { Menu::xlId, "xl", 1.5f },
    { Menu::xxlId, "xxl", 2.0f },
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

namespace
{
// At most maxFileBytes + 1 bytes of the file, so a larger one shows; false
// when it is not a regular file or cannot be read.
bool readRegularFile (const juce::File& file, juce::MemoryBlock& bytes)
{
#if ! JUCE_WINDOWS
    // Opened without waiting (a pipe would block the open itself), and the
    // opened file checked, so nothing can be swapped in after the check.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;

    struct stat info
    {};
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size <= maxFileBytes;

    if (ok)
    {
        bytes.setSize ((size_t) maxFileBytes + 1);
        size_t total = 0;
        while (total < bytes.getSize())
        {
            const auto got = ::read (fd, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);
            if (got <= 0)
            {
                ok = got == 0;
                break;
            }
            total += (size_t) got;
        }
        bytes.setSize (total);
    }

    ::close (fd);
    return ok;
#else
    std::error_code ec;
    const std::filesystem::path path (file.getFullPathName().toWideCharPointer());
    if (! std::filesystem::is_regular_file (path, ec) || std::filesystem::file_size (path, ec) > (std::uintmax_t) maxFileBytes)
        return false;
    juce::FileInputStream in (file);
    return in.openedOk() && in.readIntoMemoryBlock (bytes, maxFileBytes + 1) <= (size_t) maxFileBytes;
#endif
}
} // namespace

bool nestsNoDeeperThan (const juce::String& json, int limit)
{
    int depth = 0;
    bool inString = false, escaped = false;

    for (auto p = json.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > limit)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

juce::var readFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! readRegularFile (file, bytes) || bytes.getSize() > (size_t) maxFileBytes)
        return {};

    // Decoded as the framework decodes any text file (a byte-order mark
    // selects UTF-16).
    const auto text = juce::MemoryInputStream (bytes, false).readEntireStreamAsString();

    // The framework's parser recurses once per level.
    if (! nestsNoDeeperThan (text, maxNesting))
        return {};
    return juce::JSON::parse (text);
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
