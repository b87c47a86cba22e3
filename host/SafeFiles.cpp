/*
 * Checks the paths the program is asked to use and replaces output files in one step. The
 * OutputFile constructor settles the real target, createStream() opens a hidden temporary file
 * beside it, and commit() measures that file and renames it over the target; replaceWith() does
 * all of this for one block of memory. The error string is the shared state: once it is set,
 * isOk() is false and the later steps refuse to go on. The stream must be closed before commit()
 * is called.
 */
#include "host/SafeFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace TKA::host
{

namespace fs = std::filesystem;

namespace
{
fs::path pathOf (const juce::File& file) { return fs::path (file.getFullPathName().toStdString()); }

// /dev/stdout and its kind lead, through /proc, to whatever the stream is:
// a terminal, a pipe, or a file the shell holds open. Replacing that file
// would leave the shell writing to a file no longer there, so none of them
// is taken as an output.
bool isStreamOrDevice (const fs::path& path)
{
    // Normalising works on the text alone and folds detours, so "/tmp/../dev/stdout" is seen as
    // "/dev/stdout". rfind with position 0 is a prefix test. /dev/shm is let through because it
    // holds ordinary files in memory.
    const auto text = path.lexically_normal().string();
    return (text.rfind ("/dev/", 0) == 0 && text.rfind ("/dev/shm/", 0) != 0) || text.rfind ("/proc/", 0) == 0;
}

juce::String withDetail (const juce::String& what, const juce::String& detail)
{
    // With no detail the brackets hold just the question, with no stray semicolon.
    return what + " (" + (detail.isNotEmpty() ? detail + "; " : juce::String()) + "is the disk full?)";
}
} // namespace

juce::String cannotWrite (const juce::String& detail) { return withDetail ("the file cannot be written", detail); }

juce::String checkInputFile (const juce::File& file, juce::int64 maxBytes)
{
    if (file == juce::File())
        return "no file was given";

    std::error_code ec;
    const auto status = fs::status (pathOf (file), ec);

    // status() follows links, so a dangling link looks like a missing file; symlink_status() looks
    // at the link itself and tells the two apart.
    if (! fs::exists (status))
        return fs::is_symlink (fs::symlink_status (pathOf (file), ec)) ? "it is a link to nothing" : "it does not exist";
    if (fs::is_directory (status))
        return "it is a folder";
    // A pipe or a device could block the read or never end.
    if (! fs::is_regular_file (status))
        return "it is not a regular file";

    const auto size = (juce::int64) fs::file_size (pathOf (file), ec);
    if (ec)
        return "its size cannot be read (" + juce::String (ec.message()) + ")";
    // A negative limit means none, and a file of exactly maxBytes passes.
    if (maxBytes >= 0 && size > maxBytes)
        return "it is larger than " + juce::String (maxBytes) + " bytes (" + juce::String (size) + ")";
    if (! file.hasReadAccess())
        return "it cannot be opened for reading";
    return {};
}

OutputFile::OutputFile (const juce::File& requested)
    : target (requested)
{
    if (target == juce::File())
    {
        error = "no file was given";
        return;
    }

    std::error_code ec;
    auto path = pathOf (target);
    const auto notAFile = "it is not a regular file (a device, a pipe, a socket or a stream such as /dev/stdout); "
                          "give the name of a file";

    // Tested before links are followed, since /dev/stdout may lead to a regular file that would
    // pass the later checks. It is tested again on the resolved path because a link elsewhere can
    // point into /dev.
    if (isStreamOrDevice (path))
    {
        error = notAFile;
        return;
    }

    // From here on target is the file behind the link. The temporary file then lands in that
    // file's folder, and the rename replaces the file and not the link.
    if (fs::is_symlink (fs::symlink_status (path, ec)))
    {
        const auto resolved = fs::canonical (path, ec);
        if (ec)
        {
            error = "it is a link to nothing";
            return;
        }
        path = resolved;
        target = juce::File (juce::String (path.string()));

        if (isStreamOrDevice (path))
        {
            error = notAFile;
            return;
        }
    }

    const auto status = fs::status (path, ec);
    if (fs::is_directory (status))
    {
        error = "it is a folder";
        return;
    }
    // A target that does not exist yet is fine; only an existing one has to be a regular file.
    if (fs::exists (status) && ! fs::is_regular_file (status))
    {
        error = notAFile;
        return;
    }
    if (! target.getParentDirectory().isDirectory())
    {
        error = "the folder " + target.getParentDirectory().getFullPathName() + " does not exist";
        return;
    }

    // Being in the target's own folder puts the temporary file on the same file system, which
    // rename() needs. Only the name is chosen here; createStream() makes the file.
    temporary = std::make_unique<juce::TemporaryFile> (target, juce::TemporaryFile::useHiddenFile);
}

// TemporaryFile deletes its file on destruction. After a commit nothing is left under that name,
// so the renamed file is untouched.
OutputFile::~OutputFile() = default;

std::unique_ptr<juce::FileOutputStream> OutputFile::createStream()
{
    if (! isOk())
        return {};

    auto stream = std::make_unique<juce::FileOutputStream> (temporary->getFile());
    if (! stream->openedOk())
    {
        error = "a file cannot be created in " + target.getParentDirectory().getFullPathName() + " ("
              + stream->getStatus().getErrorMessage() + ")";
        return {};
    }
    return stream;
}

bool OutputFile::commit (juce::int64 expectedBytes)
{
    // A second call after a success does nothing and returns true; after an error it returns false
    // without touching the target.
    if (! isOk() || committed)
        return isOk();

    const auto written = temporary->getFile().getSize();
    if (written != expectedBytes)
    {
        error = withDetail ("only " + juce::String (written) + " of " + juce::String (expectedBytes) + " bytes could be written", {});
        return false;
    }

    std::error_code ec;
    const auto from = pathOf (temporary->getFile()), to = pathOf (target);

    // The new file keeps the permissions of the one it replaces.
    const auto old = fs::status (to, ec);
    // A new target has no permissions to copy, so the temporary file keeps the ones it was created
    // with.
    if (fs::is_regular_file (old))
        fs::permissions (from, old.permissions(), ec);

    // A rename replaces the target in one step: there is never a moment with
    // neither file, and it never replaces a folder.
    if (std::rename (from.c_str(), to.c_str()) != 0)
    {
        error = "the finished file cannot be moved into place (" + juce::String (std::strerror (errno)) + ")";
        return false;
    }

    committed = true;
    return true;
}

bool OutputFile::replaceWith (const void* data, size_t numBytes)
{
    auto stream = createStream();
    if (stream == nullptr)
        return false;

    const bool written = stream->write (data, numBytes);
    stream->flush();
    if (! written || stream->getStatus().failed())
    {
        error = cannotWrite (stream->getStatus().getErrorMessage());
        return false;
    }
    // Closes the file so that commit() measures and renames a finished one.
    stream.reset();
    return commit ((juce::int64) numBytes);
}

} // namespace TKA::host
