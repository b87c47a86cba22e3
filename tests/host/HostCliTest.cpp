/*
 * Runs the built command-line program as a child process and checks what a user would see of it:
 * its exit code, its text, and the files left in its working folder. The fixture fills a fresh
 * scratch folder with one good WAV file and several bad inputs, and the tests pass relative names
 * that the program resolves there. Two of the tests work through tables of argument strings, a row
 * of which gives the expected result beside the command. The refusal tests also compare the folder
 * and the input file with their earlier state.
 */
#include "host/HostLayer.h"

#include "common/ScratchFolder.h"
#include "host/HostFileTestSupport.h"

#include <gtest/gtest.h>

namespace TKA::test::hostcli
{
namespace
{
using namespace TKA::host;
using hostfiles::WavBytes;

// The program built beside the tests (build/host beside build/tests).
juce::File hostProgram()
{
    // The result is an absolute path, which run() relies on: it changes the working directory
    // before it starts the program.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getSiblingFile ("host")
        .getChildFile ("quorvel-host");
}

struct Outcome
{
    // Stays -1 when the program could not be started. The tests expect 0, 1 or 2, so a failed
    // start can't pass for a result.
    int exitCode = -1;
    juce::String output; // standard output and error together
};

// Starts the program with the given folder as its working directory, collects what it prints and
// then its exit code. The working directory belongs to the whole test process, so it is changed
// just for the start, from which the child inherits it.
Outcome run (const juce::StringArray& arguments, const juce::File& folder)
{
    juce::StringArray command (hostProgram().getFullPathName());
    command.addArray (arguments);

    // Relative paths are the scratch folder's.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory();
    juce::ChildProcess process;
    const bool started = process.start (command);
    // Put back before the result of the start is looked at, so that the early return below leaves
    // the test process in its old directory too.
    previous.setAsCurrentWorkingDirectory();

    Outcome outcome;
    if (! started)
        return outcome;
    // Reading comes before waiting: the read goes on until the child closes its output, so a child
    // with much to print can't stall on a full pipe.
    outcome.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    outcome.exitCode = (int) process.getExitCode();
    return outcome;
}

// Gives a test its own folder with five entries: four files and one directory. The tests compare
// numEntries() with 5, so an entry added to SetUp has to be counted there too.
class HostCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so a program that isn't built
        // gives this one message instead of a failure for each table row.
        ASSERT_TRUE (hostProgram().existsAsFile()) << "build quorvel-host first: " << hostProgram().getFullPathName();
        ASSERT_TRUE (writeWav (temp.file ("in.wav"), makeToneBurst (48000.0, 2, 0.2), 48000.0));
        // The file holds 9600 bytes of samples (4800 mono samples of 16 bits) while its data chunk
        // claims 4294967280 bytes. A reader that believed the claim would try to make room for
        // about 4 GB.
        ASSERT_TRUE (WavBytes().format (48000, 1).data (9600, 0xfffffff0u).writeTo (temp.file ("claims4GB.wav")));
        ASSERT_TRUE (temp.file ("random.bin").replaceWithText ("not a state chunk at all, but some text"));
        ASSERT_TRUE (temp.file ("empty.bin").create());
        ASSERT_TRUE (temp.file ("folder").createDirectory());
    }

    ScratchFolder temp;
};

TEST_F (HostCli, EveryRefusedInputEndsNonZeroWithOneLine)
{
    struct Case
    {
        const char* arguments;
        // 2 in the rows where the command line itself is refused, 1 in those where the arguments
        // are fine but a file can't be read or written.
        int exitCode;
        // Compared as a prefix, so a row may stop before the part of the message that it doesn't
        // pin down.
        const char* start; // of the one line
    };
    // The rows cover different ways to fail. 99999999999 is a whole number but doesn't fit in 32
    // bits; 1e9 and 48k begin with digits but aren't plain whole numbers. PeakRedc=7.00 is a
    // number outside the raw range 0 to 1, yet a good value text, hence the hint at --set-text.
    // 0.1 s at 1 Hz is a tenth of a sample, so two values that are fine alone are refused
    // together.
    const Case cases[] = {
        { "run --rate 0", 2, "quorvel-host: --rate takes a whole number of Hz from 1 to 768000, not '0'" },
        { "run --rate -48000", 2, "quorvel-host: --rate takes" },
        { "run --rate nan", 2, "quorvel-host: --rate takes" },
        { "run --rate abc", 2, "quorvel-host: --rate takes" },
        { "run --rate 0.5", 2, "quorvel-host: --rate takes" },
        { "run --rate 48k", 2, "quorvel-host: --rate takes" },
        { "run --block 1e9", 2, "quorvel-host: --block takes a whole number from 1 to 1048576, not '1e9'" },
        { "run --block 99999999999", 2, "quorvel-host: --block takes" },
        { "run --block 0", 2, "quorvel-host: --block takes" },
        { "run --seconds 0", 2, "quorvel-host: --seconds takes" },
        { "run --seconds inf", 2, "quorvel-host: --seconds takes" },
        { "run --channels two", 2, "quorvel-host: --channels takes" },
        { "run --bypass-blocks 5", 2, "quorvel-host: --bypass-blocks takes FROM:TO" },
        { "run --bypass-blocks 10:5", 2, "quorvel-host: --bypass-blocks takes FROM:TO" },
        { "run --set Gain=--1", 2, "quorvel-host: --set takes a raw value (a number), not '--1'" },
        { "run --set Gain=1.5", 2, "quorvel-host: --set Gain=1.5: Gain takes a raw value from 0 to 1, not '1.5'" },
        { "run --set PeakRedc=7.00", 2, "quorvel-host: --set PeakRedc=7.00: PeakRedc takes a raw value from 0 to 1, not '7.00'; for a value text use --set-text PeakRedc=7.00" },
        { "run --set Mode=0.5", 2, "quorvel-host: --set Mode=0.5: Mode takes a raw value from 0 to 1 (a whole number)" },
        { "run --set Mode=Limit", 2, "quorvel-host: --set takes a raw value (a number), not 'Limit'; for a value text use --set-text Mode=Limit" },
        { "run --set MasterBypass=2", 2, "quorvel-host: --set MasterBypass=2: MasterBypass takes the raw value 0 or 1" },
        { "run --set Volume=1", 2, "quorvel-host: --set Volume=1: no parameter Volume" },
        { "run --set-text PeakRedc=11", 2, "quorvel-host: --set-text PeakRedc=11: PeakRedc takes a value text from 0.00 to 10.00, not '11'" },
        { "run --set-text Gain=nan", 2, "quorvel-host: --set-text Gain=nan: Gain takes a value text" },
        { "run --set-text Mode=Bogus", 2, "quorvel-host: --set-text Mode=Bogus: Mode takes the value text Compress or Limit" },
        { "run --frobnicate", 2, "quorvel-host: unknown option --frobnicate" },
        { "run --rate", 2, "quorvel-host: --rate needs a value" },
        { "generate out.wav --rate 1e12", 2, "quorvel-host: --rate takes" },
        { "generate out.wav --rate 1 --seconds 0.1", 2, "quorvel-host: --seconds 0.1 at 1 Hz is shorter than one sample" },
        { "render in.wav", 2, "quorvel-host: render takes an input and an output file" },
        { "render claims4GB.wav out.wav", 1, "Render failed: cannot read the WAV file " },
        { "render missing.wav out.wav", 1, "Render failed: cannot read the WAV file " },
        { "render folder out.wav", 1, "Render failed: cannot read the WAV file " },
        { "render /dev/zero out.wav", 1, "Render failed: cannot read the WAV file /dev/zero: it is not a regular file" },
        { "render in.wav folder", 1, "Render failed: cannot write the WAV file " },
        { "render in.wav /dev/stdout", 1, "Render failed: cannot write the WAV file /dev/stdout: it is not a regular file" },
        { "render in.wav out.wav --state-in random.bin", 1, "Render failed: cannot use the state file " },
        { "render in.wav out.wav --state-in empty.bin", 1, "Render failed: cannot use the state file " },
        { "render in.wav out.wav --state-in missing.bin", 1, "Render failed: cannot use the state file " },
        { "render in.wav out.wav --state-out folder", 1, "Render failed: cannot write the state file " },
        { "run --meter-trace folder", 1, "Render failed: cannot write the meter trace " },
        { "generate folder", 1, "quorvel-host: cannot write " },
        { "generate /dev/stdout", 1, "quorvel-host: cannot write /dev/stdout: it is not a regular file" },
    };

    // Taken before the loop, since several rows name in.wav as their input and it must come
    // through them unchanged.
    const auto input = hostfiles::bytesOf (temp.file ("in.wav"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments);
        // The string is split at white space and quotes are not honoured, so an argument in the
        // table can't contain a space.
        const auto outcome = run (juce::StringArray::fromTokens (c.arguments, false), temp.folder);
        EXPECT_EQ (outcome.exitCode, c.exitCode) << outcome.output;
        EXPECT_TRUE (outcome.output.startsWith (c.start)) << outcome.output;
        // One line means a newline at the end and none before it: "a\nb\n" trims to "a\nb", still
        // holds a newline and fails.
        EXPECT_TRUE (outcome.output.endsWith ("\n") && ! outcome.output.trimEnd().containsChar ('\n')) << outcome.output;
    }

    // Nothing was written or lost on the way.
    EXPECT_EQ (hostfiles::bytesOf (temp.file ("in.wav")), input);
    EXPECT_TRUE (temp.file ("folder").isDirectory());
    // Many rows name out.wav as their output, so a single row that creates it is enough to fail
    // here.
    EXPECT_FALSE (temp.file ("out.wav").exists());
    // Still the five entries from SetUp. A temporary file left behind under some other name would
    // make it six.
    EXPECT_EQ (temp.numEntries(), 5);
}

// Renders a file onto itself while files can't grow past 16 KiB. The new audio can't be written in
// full, so the old content survives only if it isn't given up before the new one is complete.
TEST_F (HostCli, AFullDiskNeverCostsTheInput)
{
    const auto input = hostfiles::bytesOf (temp.file ("in.wav"));
    Outcome outcome;
    // The input has 9600 samples in 2 channels, so even one byte per sample would need 19200
    // bytes, more than the 16384 allowed. The program is started inside the callback, while the
    // limit is in force.
    ASSERT_TRUE (withFileSizeLimit (16 * 1024, [&] { outcome = run ({ "render", "in.wav", "in.wav" }, temp.folder); }));

    EXPECT_EQ (outcome.exitCode, 1);
    EXPECT_TRUE (outcome.output.startsWith ("Render failed: cannot write the WAV file ")) << outcome.output;
    EXPECT_EQ (hostfiles::bytesOf (temp.file ("in.wav")), input);
    // A half-written temporary file would show up here as a sixth entry.
    EXPECT_EQ (temp.numEntries(), 5);
}

TEST_F (HostCli, TheDisplayedValueAndEveryListedParameterAreTaken)
{
    const auto described = run ({ "describe" }, temp.folder);
    ASSERT_EQ (described.exitCode, 0);

    // Every host parameter describe lists takes a raw value.
    juce::StringArray lines;
    lines.addLines (described.output.fromFirstOccurrenceOf ("Host parameters:", false, false)
                        .upToFirstOccurrenceOf ("Meters:", false, false));
    lines.removeEmptyStrings();
    // The rest of the heading line and six parameters. The loop starts at 1 to pass over the
    // former.
    ASSERT_EQ (lines.size(), 7);
    for (int i = 1; i < lines.size(); ++i)
    {
        // The ID is the first word of the line, ahead of the quoted name.
        const auto id = lines[i].trim().upToFirstOccurrenceOf (" ", false, false);
        SCOPED_TRACE (id);
        // 1 is a raw value that all six parameters take: the top of the range for the two
        // continuous ones and a whole step for the others.
        const auto outcome = run ({ "run", "--seconds", "0.1", "--set", id + "=1" }, temp.folder);
        EXPECT_EQ (outcome.exitCode, 0) << outcome.output;
    }

    struct Case
    {
        const char* arguments;
        // Text that has to occur somewhere in the output; an empty one asks for nothing.
        const char* shows;
    };
    // The block counts follow from the length. At 48000 Hz, for example, 0.1 s is 4800 samples:
    // four blocks of 1024 hold 4096 and a fifth takes the other 704. In the last row 3 s at 1 Hz
    // are just 3 samples.
    const Case cases[] = {
        { "run --seconds 0.1 --set-text PeakRedc=7.00 --set-text Mode=Limit", "in 5 blocks of 1024 (0 bypassed)" },
        { "run --seconds 0.1 --set-text PeakRedc=7 --set-text mode=limit", "" },
        { "run --seconds 0.1 --set PeakRedc=0.7 --set Mode=1 --set VULevel=2", "(0 bypassed)" },
        { "run --seconds 0.1 --set MasterBypass=1", "in 5 blocks of 1024 (5 bypassed)" },
        { "run --seconds 0.1 --set-text MasterBypass=On", "in 5 blocks of 1024 (5 bypassed)" },
        { "generate out.wav --rate 1 --seconds 3 --channels 1", "Wrote a 3 s 1 kHz tone burst (3 samples), 1 channel(s) at 1 Hz" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments);
        const auto outcome = run (juce::StringArray::fromTokens (c.arguments, false), temp.folder);
        // The one row that must be refused, because its "mode" is not the ID "Mode". It is found
        // by its full text, so a change to the row has to be made here as well, or the row is
        // expected to succeed.
        if (juce::String (c.arguments) == "run --seconds 0.1 --set-text PeakRedc=7 --set-text mode=limit")
        {
            EXPECT_EQ (outcome.exitCode, 2) << "IDs are exact";
            continue;
        }
        EXPECT_EQ (outcome.exitCode, 0) << outcome.output;
        EXPECT_TRUE (outcome.output.contains (c.shows)) << outcome.output;
    }

    // A file at 1 Hz reads back.
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    // Reads the out.wav that the generate row of the table above has left in the scratch folder.
    ASSERT_TRUE (readWav (temp.file ("out.wav"), audio, rate));
    EXPECT_EQ (rate, 1.0);
}

} // namespace
} // namespace TKA::test::hostcli
