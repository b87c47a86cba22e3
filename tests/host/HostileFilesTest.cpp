/*
 * Hands the host layer malformed WAV files, unusable output paths and damaged states, and checks
 * that refusals carry a reason and leave the disk as it was. Inputs are built byte by byte, or as
 * links, pipes and folders, inside a ScratchFolder that each test makes for itself. Whole renders
 * go through renderFile; readWav, saveState and restoreState are called directly where their bare
 * result or reason matters. Some good files run beside the bad ones, so code that refused
 * everything would fail too. Counting the folder's entries catches temporary files left behind.
 */
#include "host/HostLayer.h"

#include "common/ScratchFolder.h"
#include "host/HostFileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace TKA::test::hostfiles
{
namespace
{
using namespace TKA::host;

// The body of a ds64 chunk: RIFF size, data size and sample count as 64-bit values, then a 32-bit
// table length, 8 + 8 + 8 + 4 = 28 bytes in little-endian order. The sample count and table length
// stay at zero.
juce::MemoryBlock ds64 (std::uint64_t riffSize, std::uint64_t dataSize)
{
    juce::MemoryOutputStream out;
    out.writeInt64 ((juce::int64) riffSize);
    out.writeInt64 ((juce::int64) dataSize);
    out.writeInt64 (0);
    out.writeInt (0);
    return out.getMemoryBlock();
}

//==============================================================================
TEST (HostileWav, EverySizeIsHeldAgainstTheFile)
{
    ScratchFolder temp;
    const auto file = temp.file ("in.wav");

    struct Case
    {
        const char* what;
        WavBytes bytes;
        const char* reason; // empty: read
    };

    // In RF64 a 32-bit data size of 0xffffffff sends the reader to ds64 for the real one, so
    // claimedData goes there while the data chunk holds 100 bytes. The RIFF size adds the form
    // type (4), ds64 (8 + 28), format (8 + 16) and data (8 + 100), 172 in all, and stays true
    // whatever claimedData says.
    auto rf64 = [] (std::uint64_t claimedData) {
        WavBytes w;
        w.header ("RF64").chunk ("ds64", ds64 (4 + 36 + 24 + 108, claimedData)).format (48000, 1).data (100, 0xffffffffu);
        return w;
    };

    // Reasons are matched as substrings, so a row may give just the telling part. Sizes in them
    // are the claimed ones: 0xfffffff0 is 4294967280 and 1 << 40 is 1099511627776. The claim of
    // 9602 over 9600 bytes is one 16-bit sample too many, the smallest overrun in the table.
    Case cases[] = {
        { "a valid file", WavBytes().format (48000, 1).data (9600), "" },
        { "a valid RF64 file", rf64 (100), "" },
        { "4 GB claimed by 9.6 KB", WavBytes().format (48000, 1).data (9600, 0xfffffff0u), "it is cut short: its audio data gives 4294967280 bytes" },
        { "a data size one sample long", WavBytes().format (48000, 1).data (9600, 9602), "it is cut short" },
        { "a RIFF size past the end", WavBytes().header ("RIFF", 1000000).format (48000, 1).data (96), "it is cut short: its header gives" },
        { "a metadata chunk past the end", WavBytes().format (48000, 1).chunk ("bext", 0xfffffff0u, juce::MemoryBlock (64, true)).data (96), "its 'bext' chunk gives 4294967280 bytes, more than the file holds" },
        { "a list chunk past the end", WavBytes().format (48000, 1).data (96).chunk ("LIST", 5000, juce::MemoryBlock (8, true)), "its 'LIST' chunk gives 5000 bytes" },
        { "RF64 claiming more than it has", rf64 (1ull << 40), "it is cut short: its audio data gives 1099511627776 bytes" },
        { "no format chunk", WavBytes().data (96), "it has no format chunk" },
        { "a short format chunk", WavBytes().chunk ("fmt ", juce::MemoryBlock (8, true)).data (96), "its format chunk is too short" },
        { "no data chunk", WavBytes().format (48000, 1), "it has no audio data chunk" },
        { "no samples", WavBytes().format (48000, 1).data (0), "it holds no samples" },
        { "a rate of 0 Hz", WavBytes().format (0, 1).data (96), "its sample rate is not positive" },
        { "a rate of 1 MHz", WavBytes().format (1000000, 1).data (96), "its sample rate (1000000 Hz) is not a whole number of Hz from 1 to 768000" },
        { "no channels", WavBytes().format (48000, 0).data (96), "it holds no samples the reader knows" },
        { "a compressed encoding", WavBytes().format (48000, 1, 4, 2).data (96), "it holds no samples the reader knows" },
        { "another RIFF form", WavBytes().header ("RIFX").format (48000, 1).data (96), "it is not a WAV file" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (c.bytes.writeTo (file));

        juce::AudioBuffer<float> audio;
        double rate = 0.0;
        juce::String error;
        const bool read = readWav (file, audio, rate, &error);

        if (juce::String (c.reason).isEmpty())
        {
            EXPECT_TRUE (read) << error;
            EXPECT_EQ (rate, 48000.0);
        }
        else
        {
            EXPECT_FALSE (read);
            EXPECT_TRUE (error.contains (c.reason)) << error;
        }
    }

    // Four bytes hold the RIFF tag and nothing more, short of the 12 bytes of a RIFF header, so
    // the length has to be checked before the fields are read. The whole message is compared here,
    // byte count included.
    ASSERT_TRUE (file.replaceWithData ("RIFF", 4));
    juce::String error;
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    EXPECT_FALSE (readWav (file, audio, rate, &error));
    EXPECT_EQ (error, "it is too short to be a WAV file (4 bytes)");
}

TEST (HostileWav, ARefusedInputWritesNothing)
{
    ScratchFolder temp;
    const auto in = temp.file ("in.wav");
    const auto out = temp.file ("out.wav");

    ASSERT_TRUE (WavBytes().format (48000, 1).data (9600, 0xfffffff0u).writeTo (in));
    auto r = renderFile (in, out, {});
    EXPECT_FALSE (r.ok);
    // The reason is the one readWav gives for the same false size; renderFile puts the failed
    // action and the path in front of it.
    EXPECT_TRUE (r.error.startsWith ("cannot read the WAV file " + in.getFullPathName() + ": it is cut short")) << r.error;

    // This file is well formed: 960 bytes are 160 frames of three 16-bit channels. The refusal is
    // about the channel count, so the message has no file prefix.
    ASSERT_TRUE (WavBytes().format (48000, 3).data (960).writeTo (in));
    r = renderFile (in, out, {});
    EXPECT_EQ (r.error, "the plug-in accepts mono or stereo, not 3 channels");

    // None of these is a regular file. Reading /dev/zero never reaches an end, so a reader that
    // collected bytes until end of file would not return.
    for (const auto& input : { temp.file ("missing.wav"), temp.folder, juce::File ("/dev/zero") })
    {
        r = renderFile (input, out, {});
        EXPECT_FALSE (r.ok);
        EXPECT_TRUE (r.error.contains (": it ")) << r.error;
    }

    EXPECT_FALSE (out.exists());
    // The one entry is in.wav; a temporary output left by a refused render would raise the count.
    EXPECT_EQ (temp.numEntries(), 1);
}

//==============================================================================
TEST (HostileOutput, NothingButARegularFileIsReplaced)
{
    ScratchFolder temp;
    const auto in = temp.file ("in.wav");
    ASSERT_TRUE (writeWav (in, makeToneBurst (48000.0, 2, 0.1), 48000.0));

    const auto emptyFolder = temp.file ("empty");
    const auto fullFolder = temp.file ("full");
    const auto fifo = temp.file ("fifo.wav");
    const auto toNull = temp.file ("null.wav");
    const auto dangling = temp.file ("dangling.wav");
    ASSERT_TRUE (emptyFolder.createDirectory());
    ASSERT_TRUE (fullFolder.getChildFile ("keep.txt").create());
    // A blocking open of a FIFO for writing waits until something reads it, so the output's type
    // has to be checked before it is opened, or the test would hang here.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::symlink ("/dev/null", toNull.getFullPathName().toRawUTF8()), 0);
    // The target is relative and resolves against the scratch folder, where no nowhere.wav exists.
    ASSERT_EQ (::symlink ("nowhere.wav", dangling.getFullPathName().toRawUTF8()), 0);

    struct Case
    {
        juce::File output;
        const char* reason;
    };
    const Case cases[] = {
        { emptyFolder, "it is a folder" },
        { fullFolder, "it is a folder" },
        { fifo, "it is not a regular file" },
        { toNull, "it is not a regular file" },
        { juce::File ("/dev/stdout"), "it is not a regular file" },
        { juce::File ("/dev/null"), "it is not a regular file" },
        { dangling, "it is a link to nothing" },
        { temp.file ("no/such/folder.wav"), "does not exist" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.output.getFullPathName());
        // Each bad path is tried in all three output roles, 8 x 3 = 24 renders. For state and
        // trace the audio goes to a plain out.wav, so its absence at the end shows that one bad
        // side output holds back the audio as well.
        for (auto* what : { "wav", "state", "trace" })
        {
            RenderOptions options;
            auto output = temp.file ("out.wav");
            if (juce::String (what) == "wav")
                output = c.output;
            else if (juce::String (what) == "state")
                options.stateOut = c.output;
            else
                options.meterTrace = c.output;

            const auto r = renderFile (in, output, options);
            EXPECT_FALSE (r.ok) << what;
            EXPECT_TRUE (r.error.contains (c.reason)) << what << ": " << r.error;
        }
    }

    EXPECT_TRUE (emptyFolder.isDirectory());
    EXPECT_TRUE (fullFolder.getChildFile ("keep.txt").existsAsFile());
    EXPECT_TRUE (juce::File ("/dev/stdout").exists());
    struct stat info
    {};
    // lstat reads the type of the entry itself without opening it, so a pipe swapped for a regular
    // file would show here.
    ASSERT_EQ (::lstat (fifo.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
    EXPECT_TRUE (toNull.isSymbolicLink());
    EXPECT_EQ (toNull.getLinkedTarget(), juce::File ("/dev/null"));
    EXPECT_FALSE (temp.file ("out.wav").exists()) << "a refused output leaves the others unwritten";
    // The six are in.wav, empty, full, fifo.wav, null.wav and dangling.wav; keep.txt lies one
    // level down and is not counted.
    EXPECT_EQ (temp.numEntries(), 6);
}

TEST (HostileOutput, ALinkToAFileKeepsTheLink)
{
    ScratchFolder temp;
    const auto in = temp.file ("in.wav");
    const auto real = temp.file ("real.wav");
    const auto link = temp.file ("link.wav");
    ASSERT_TRUE (writeWav (in, makeToneBurst (48000.0, 1, 0.1), 48000.0));
    ASSERT_TRUE (real.replaceWithText ("old"));
    ASSERT_EQ (::symlink ("real.wav", link.getFullPathName().toRawUTF8()), 0);

    // Renaming a finished file onto link.wav itself would swap the link for a file and leave
    // real.wav holding the text "old", which is no WAV. The link has to be followed to its target
    // before anything is replaced.
    ASSERT_TRUE (renderFile (in, link, {}).ok);
    EXPECT_TRUE (link.isSymbolicLink());
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    EXPECT_TRUE (readWav (real, audio, rate));
    // The render keeps the input's length: 0.1 s at 48000 Hz is 4800 samples.
    EXPECT_EQ (audio.getNumSamples(), 4800);
}

TEST (HostileOutput, AFailedWriteOverTheInputLeavesItWhole)
{
    ScratchFolder temp;
    const auto file = temp.file ("take.wav");
    // Half a second is 24000 frames, and two channels of at least 16 bits make that 96000 bytes or
    // more, well over the 65536 allowed below.
    ASSERT_TRUE (writeWav (file, makeToneBurst (48000.0, 2, 0.5), 48000.0));
    const auto before = bytesOf (file);

    RenderResult r;
    // The assertion covers withFileSizeLimit itself; the render's own outcome comes back through
    // r, captured by reference.
    ASSERT_TRUE (withFileSizeLimit (64 * 1024, [&] { r = renderFile (file, file, {}); }));
    EXPECT_FALSE (r.ok);
    EXPECT_TRUE (r.error.startsWith ("cannot write the WAV file " + file.getFullPathName() + ": ")) << r.error;
    EXPECT_TRUE (r.error.endsWith ("is the disk full?)")) << r.error;
    // Input and output are one file, so writing in place would have cut the only copy short when
    // the limit struck.
    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (temp.numEntries(), 1) << "no temporary file is left behind";

    // With room, the input is replaced by the rendered audio.
    r = renderFile (file, file, {});
    ASSERT_TRUE (r.ok) << r.error;
    EXPECT_NE (bytesOf (file), before);
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    ASSERT_TRUE (readWav (file, audio, rate));
    EXPECT_EQ (audio.getNumSamples(), 24000);
    EXPECT_EQ (temp.numEntries(), 1);
}

TEST (HostileOutput, AFailedStateWriteKeepsTheOldState)
{
    ScratchFolder temp;
    const auto state = temp.file ("state.bin");
    ASSERT_TRUE (state.replaceWithText (juce::String::repeatedString ("x", 4096)));
    const auto before = bytesOf (state);

    Instance instance;
    juce::String error;
    // Starts as true so that the check below fails if saveState never gets to report its result.
    bool saved = true;
    // Sixteen bytes are too few for the state, so the write fails. The old 4096 bytes must outlast
    // that, which rules out truncating state.bin before the new state is complete.
    ASSERT_TRUE (withFileSizeLimit (16, [&] { saved = instance.saveState (state, &error); }));
    EXPECT_FALSE (saved);
    EXPECT_TRUE (error.endsWith ("is the disk full?)")) << error;
    EXPECT_EQ (bytesOf (state), before);
    EXPECT_EQ (temp.numEntries(), 1);
}

//==============================================================================
TEST (HostileState, ARefusedStateIsAnErrorWithAReason)
{
    ScratchFolder temp;
    const auto in = temp.file ("in.wav");
    ASSERT_TRUE (writeWav (in, makeToneBurst (48000.0, 2, 0.1), 48000.0));

    const auto good = temp.file ("good.bin");
    {
        Instance instance;
        ASSERT_TRUE (instance.setParameter ("Gain", "0.75"));
        ASSERT_TRUE (instance.saveState (good));
    }
    const auto saved = bytesOf (good);

    // A fixed seed gives the same 300 bytes on every run, so a failure can be repeated.
    juce::Random random (13);
    juce::MemoryBlock noise (300);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* reason;
    };
    // truncated.bin keeps the first half of a real state and header.bin its first 8 bytes, so both
    // begin like a good one. Looking at the opening bytes alone would not be enough to refuse
    // them.
    const Case cases[] = {
        { "random.bin", noise, "the plug-in did not take it" },
        { "empty.bin", {}, "it is empty" },
        { "truncated.bin", juce::MemoryBlock (saved.getData(), saved.getSize() / 2), "the plug-in did not take it" },
        { "header.bin", juce::MemoryBlock (saved.getData(), 8), "the plug-in did not take it" },
        { "wav.bin", bytesOf (in), "the plug-in did not take it" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = temp.file (c.name);
        // Given no bytes, JUCE's replaceWithData deletes the file instead of leaving an empty one,
        // so the empty case creates it afterwards. Without that the reason would be about a
        // missing file.
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()) || c.bytes.isEmpty());
        if (c.bytes.isEmpty())
        {
            ASSERT_TRUE (file.create());
        }

        RenderOptions options;
        options.stateIn = file;
        const auto r = renderFile (in, temp.file ("out.wav"), options);
        EXPECT_FALSE (r.ok);
        EXPECT_TRUE (r.error.startsWith ("cannot use the state file " + file.getFullPathName() + ": " + c.reason)) << r.error;
    }

    // restoreState gives the bare reason; the "cannot use the state file" prefix checked above
    // comes from renderFile.
    for (const auto& file : { temp.file ("missing.bin"), temp.folder, juce::File ("/dev/zero") })
    {
        Instance instance;
        juce::String error;
        EXPECT_FALSE (instance.restoreState (file, &error));
        EXPECT_TRUE (error.startsWith ("it ")) << error;
    }

    // The saved one is still taken.
    Instance instance;
    juce::String error;
    // The truncated cases were cut from these same bytes, so taking them whole shows that the
    // damage caused those refusals.
    EXPECT_TRUE (instance.restoreState (good, &error)) << error;
    EXPECT_FALSE (temp.file ("out.wav").exists());
}

} // namespace
} // namespace TKA::test::hostfiles
