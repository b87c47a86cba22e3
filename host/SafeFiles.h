#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Files the host program reads and writes on the user's word: an input is
// read only when it is a regular file, and an output is written beside its
// target and renamed over it once complete, so no failure on the way (a full
// disk, a refused input) ever costs the user a file.
namespace TKA::host
{

// "the file cannot be written (DETAIL; is the disk full?)"
juce::String cannotWrite (const juce::String& detail);

// Why a file cannot be read as an input ("it does not exist", "it is a
// folder", "it is not a regular file", "it is larger than ..."); empty
// when it can.
juce::String checkInputFile (const juce::File& file, juce::int64 maxBytes = -1);

class OutputFile
{
public:
    // Refuses a target that is a folder or exists as anything but a regular
    // file (a device such as /dev/stdout, a pipe, a socket), a link to
    // nothing, and a target whose folder does not exist. A link to a regular
    // file is followed: the file is replaced and the link kept.
    explicit OutputFile (const juce::File& target);
    ~OutputFile(); // removes the temporary file unless it was committed

    OutputFile (const OutputFile&) = delete;
    OutputFile& operator= (const OutputFile&) = delete;

    bool isOk() const noexcept { return error.isEmpty(); }
    const juce::String& getError() const noexcept { return error; }

    // A stream on the temporary file, or null (with the error set).
    std::unique_ptr<juce::FileOutputStream> createStream();

    // After the stream is closed: checks that the temporary file holds all
    // of the expected bytes (a full disk can cut it short without a word)
    // and renames it over the target. False, with the error set, otherwise;
    // the target is then as it was.
    bool commit (juce::int64 expectedBytes);

    // Writes the bytes and commits them.
    bool replaceWith (const void* data, size_t numBytes);

private:
    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temporary;
    juce::String error;
    bool committed = false;
};

} // namespace TKA::host
