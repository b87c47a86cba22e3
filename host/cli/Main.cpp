// quorvel-host: drives the plug-in the way its host does, from the command line.

#include "host/HostLayer.h"
#include "host/Numbers.h"

#include <iostream>
#include <new>

namespace
{
using namespace TKA::host;

// The limits are written out in this text, so a change to a check in parse() or generate() needs
// the same change here: 3600 is maxSeconds, and 1-8 is the channel limit of generate.
const char* usage =
    "usage:\n"
    "  quorvel-host describe\n"
    "      what the host is told about the plug-in\n"
    "  quorvel-host generate OUT.wav [--rate HZ] [--channels 1-8] [--seconds S]\n"
    "      writes a 1 kHz tone burst test signal\n"
    "  quorvel-host render IN.wav OUT.wav [options]\n"
    "      runs a WAV file through one instance, writes a 32-bit float WAV\n"
    "      (OUT.wav may be IN.wav: it is replaced only once the render is complete)\n"
    "  quorvel-host run [options] [--channels 1|2] [--seconds S]\n"
    "      runs a generated tone burst through one instance and writes no audio\n"
    "options:\n"
    "  --rate HZ             the host's sample rate, 1 to 768000 (default: the file's, or 48000)\n"
    "  --block N             block size, 1 to 1048576 (default 1024)\n"
    "  --seconds S           length of the tone burst, above 0 up to 3600 (default 3)\n"
    "  --bypass              bypass every block\n"
    "  --bypass-blocks A:B   bypass blocks A to B-1\n"
    "  --set ID=RAW          set a parameter to a raw value: 0 to 1 for Gain and PeakRedc,\n"
    "                        the choice's number for a switch (repeatable)\n"
    "  --set-text ID=TEXT    set a parameter by a value text as the host shows it,\n"
    "                        such as PeakRedc=7.00 or Mode=Limit (repeatable)\n"
    "  --state-in FILE       restore the state chunk from FILE first\n"
    "  --state-out FILE      save the state chunk to FILE at the end\n"
    "  --meter-trace FILE    write the meter reading after every block as CSV\n"
    "Parameter IDs and their defaults are listed by describe.\n";

// At the highest rate, 768000 Hz, 3600 s make 2764800000 samples, more than a 32-bit int holds, so
// sample counts and positions are juce::int64.
constexpr double maxSeconds = 3600.0;

// Once error is set, parsing has stopped, and the other fields hold just what came before the bad
// argument.
struct Arguments
{
    RenderOptions options;
    juce::StringArray positional;
    int channels = 2;
    double seconds = 3.0;
    juce::String error;

    // The rate given, or the generated signal's own when none was.
    double rateOr48k() const { return options.sampleRate > 0.0 ? options.sampleRate : 48000.0; }
};

// getChildFile() returns an absolute path unchanged and resolves a relative one against the
// working directory; juce::File's own constructor expects an absolute path.
juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::String quoted (const juce::String& text) { return "'" + text + "'"; }

// Walks the arguments from index first and stops at the first one refused, because the loop
// condition tests a.error. Nothing is printed here: runCommand() reports the error.
Arguments parse (const juce::StringArray& args, int first)
{
    Arguments a;
    auto refuse = [&a] (const juce::String& why) { a.error = why; };

    for (int i = first; i < args.size() && a.error.isEmpty(); ++i)
    {
        const auto arg = args[i];
        // An option with a value must be listed here as well as have a branch below. One left out
        // would get an empty value, and the word after it would be read as an argument of its own.
        const bool takesValue = arg == "--rate" || arg == "--block" || arg == "--bypass-blocks" || arg == "--set"
                             || arg == "--set-text" || arg == "--state-in" || arg == "--state-out"
                             || arg == "--meter-trace" || arg == "--channels" || arg == "--seconds";
        if (takesValue && i + 1 >= args.size())
        {
            refuse (arg + " needs a value");
            break;
        }
        // ++i consumes the value, so the next word is taken whatever it looks like: "--state-out
        // --bypass" names a file "--bypass" and bypasses nothing.
        const auto value = takesValue ? args[++i] : juce::String();

        if (arg == "--rate")
        {
            const auto rate = parseWholeNumber (value);
            // An unreadable number is ruled out first, since the comparisons dereference the
            // result.
            if (! rate || *rate < minSampleRate || *rate > maxSampleRate)
                refuse ("--rate takes a whole number of Hz from " + juce::String (minSampleRate) + " to "
                        + juce::String (maxSampleRate) + ", not " + quoted (value));
            else
                a.options.sampleRate = (double) *rate;
        }
        else if (arg == "--block")
        {
            const auto block = parseWholeNumber (value);
            if (! block || *block < 1 || *block > maxBlockSize)
                refuse ("--block takes a whole number from 1 to " + juce::String (maxBlockSize) + ", not " + quoted (value));
            else
                a.options.blockSize = (int) *block;
        }
        else if (arg == "--bypass")
            a.options.bypass = true;
        else if (arg == "--bypass-blocks")
        {
            // Without a colon the first call returns the whole text and the second an empty one,
            // hence the separate test for ':'. 4:8 covers blocks 4 to 7, and 4:4 is accepted as an
            // empty range.
            const auto from = parseWholeNumber (value.upToFirstOccurrenceOf (":", false, false));
            const auto to = parseWholeNumber (value.fromFirstOccurrenceOf (":", false, false));
            if (! value.containsChar (':') || ! from || ! to || *from < 0 || *to < *from)
                refuse ("--bypass-blocks takes FROM:TO, two whole numbers with 0 <= FROM <= TO, not " + quoted (value));
            else
            {
                a.options.bypassFromBlock = *from;
                a.options.bypassToBlock = *to;
            }
        }
        else if (arg == "--set" || arg == "--set-text")
        {
            // The split is at the first '=', so a value text may hold further ones: ID=a=b gives
            // the text a=b. An ID given twice to the same option keeps its last value.
            const auto id = value.upToFirstOccurrenceOf ("=", false, false);
            const auto setting = value.fromFirstOccurrenceOf ("=", false, false);
            if (! value.containsChar ('=') || id.isEmpty())
                refuse (arg + " takes ID=" + (arg == "--set" ? "RAW" : "TEXT") + ", not " + quoted (value));
            else if (arg == "--set" && ! parseDecimalNumber (setting))
                refuse ("--set takes a raw value (a number), not " + quoted (setting) + "; for a value text use --set-text "
                        + id + "=" + setting);
            else
                (arg == "--set" ? a.options.parameters : a.options.valueTexts).set (id, setting);
        }
        else if (arg == "--state-in")
            a.options.stateIn = fileArgument (value);
        else if (arg == "--state-out")
            a.options.stateOut = fileArgument (value);
        else if (arg == "--meter-trace")
            a.options.meterTrace = fileArgument (value);
        else if (arg == "--channels")
        {
            const auto channels = parseWholeNumber (value);
            // 64 is the outer limit shared by the commands; generate() applies its own limit of 8
            // later.
            if (! channels || *channels < 1 || *channels > 64)
                refuse ("--channels takes a whole number from 1 to 64, not " + quoted (value));
            else
                a.channels = (int) *channels;
        }
        else if (arg == "--seconds")
        {
            const auto seconds = parseDecimalNumber (value);
            // The range test is negated as a whole, so a NaN, which fails both comparisons, is
            // refused too.
            if (! seconds || ! (*seconds > 0.0 && *seconds <= maxSeconds))
                refuse ("--seconds takes a number above 0 up to " + juce::String (maxSeconds) + ", not " + quoted (value));
            else
                a.seconds = *seconds;
        }
        else if (arg.startsWith ("-") && arg != "-")
            refuse ("unknown option " + arg);
        else
            a.positional.add (arg);
    }

    return a;
}

// Settings are tried on an instance of their own first, so a bad one is a
// refused option, told before anything is read or written.
juce::String checkSettings (const RenderOptions& options)
{
    // This instance is gone on return; the render is handed the options, not the instance.
    Instance instance;
    for (const auto& id : options.parameters.getAllKeys())
    {
        const auto why = instance.setRawValue (id, options.parameters[id]);
        // An empty text means the value was accepted. A message that starts with "no parameter"
        // gets no hint, as --set-text cannot help with a wrong ID; the test hangs on the exact
        // wording of setRawValue()'s message.
        if (why.isNotEmpty())
            return "--set " + id + "=" + options.parameters[id] + ": " + why
                 + (why.startsWith ("no parameter") ? "" : "; for a value text use --set-text " + id + "=" + options.parameters[id]);
    }
    for (const auto& id : options.valueTexts.getAllKeys())
    {
        const auto why = instance.setValueText (id, options.valueTexts[id]);
        if (why.isNotEmpty())
            return "--set-text " + id + "=" + options.valueTexts[id] + ": " + why;
    }
    return {};
}

// One line on the error stream; 2 for a refused command line.
int refuse (const juce::String& message)
{
    std::cerr << "quorvel-host: " << message << "\n";
    return 2;
}

int refuseWithUsage (const juce::String& message)
{
    return refuse (message + " (quorvel-host --help shows the usage)");
}

// Exit code 1 is for a command line that was accepted but could not be carried out. Unlike
// refuse(), this adds no program name, so the message has to be complete.
int failed (const juce::String& message)
{
    std::cerr << message << "\n";
    return 1;
}

int generate (const Arguments& a)
{
    if (a.positional.size() != 1)
        return refuseWithUsage ("generate takes one output file");
    if (a.channels > 8)
        return refuse ("--channels for generate is 1 to 8, not " + juce::String (a.channels));

    const double rate = a.rateOr48k();
    const auto numSamples = ToneBurst::lengthFor (rate, a.seconds);
    // Measured on the unrounded product: --rate 1 --seconds 0.4 gives 0.4 of a sample and is
    // refused, while 0.5 passes. The default 3 s at 48000 Hz gives 144000 samples.
    if (rate * a.seconds < 0.5)
        return refuse ("--seconds " + juce::String (a.seconds) + " at " + juce::String (rate) + " Hz is shorter than one sample");

    const auto out = fileArgument (a.positional[0]);
    WavWriter writer (out, rate, a.channels);

    const ToneBurst burst (rate, numSamples);
    juce::AudioBuffer<float> block (a.channels, defaultBlockSize);
    for (juce::int64 start = 0; start < numSamples && writer.isOk(); start += defaultBlockSize)
    {
        // The last block is cut to what is left: with blocks of 1024, 144000 samples make 140 full
        // blocks and one of 640.
        const auto length = (int) std::min ((juce::int64) defaultBlockSize, numSamples - start);
        burst.fill (block, start, length);
        writer.write (block, length);
    }

    // Reached even when a writer error ended the loop early, so write failures are reported in one
    // place. The target is replaced only in this call, so success is printed after it.
    if (! writer.finish())
        return failed ("quorvel-host: cannot write " + out.getFullPathName() + ": " + writer.getError());

    std::cout << "Wrote a " << (double) numSamples / rate << " s 1 kHz tone burst (" << numSamples << " samples), "
              << a.channels << " channel(s) at " << rate << " Hz, to " << out.getFullPathName() << "\n";
    return 0;
}

// Turns one command line into an exit code: 0 for done, 1 for failed, 2 for refused. The options
// and their settings are checked before a render starts.
int runCommand (const juce::StringArray& args)
{
    // Help that was asked for goes to standard output with code 0; an empty command line is a
    // mistake, so the same text goes to the error stream with code 2.
    if (args.isEmpty() || args[0] == "--help" || args[0] == "help")
    {
        (args.isEmpty() ? std::cerr : std::cout) << usage;
        return args.isEmpty() ? 2 : 0;
    }

    const auto command = args[0];

    if (command == "describe")
    {
        if (args.size() > 1)
            return refuseWithUsage ("describe takes no arguments");
        std::cout << formatDescription (describe());
        return 0;
    }

    // Tested before parse(), so a mistyped command is named rather than an option that follows it.
    if (command != "generate" && command != "render" && command != "run")
        return refuseWithUsage ("unknown command " + command);

    const auto a = parse (args, 1);
    // Matches the wording set in parse(), so the two must change together. The other parse errors
    // already name the option at fault and go out without the pointer to the usage.
    if (a.error.startsWith ("unknown option"))
        return refuseWithUsage (a.error);
    if (a.error.isNotEmpty())
        return refuse (a.error);

    if (command == "generate")
        return generate (a);

    const auto settings = checkSettings (a.options);
    if (settings.isNotEmpty())
        return refuse (settings);

    RenderResult result;

    if (command == "render")
    {
        if (a.positional.size() != 2)
            return refuseWithUsage ("render takes an input and an output file");
        result = renderFile (fileArgument (a.positional[0]), fileArgument (a.positional[1]), a.options);
    }
    else
    {
        if (! a.positional.isEmpty())
            return refuseWithUsage ("run takes no files");
        // The 48000 fallback is for generated signals; render hands on an unset rate, for which
        // the usage text promises the file's own.
        const double rate = a.rateOr48k();
        result = renderToneBurst (rate, a.channels, a.seconds, a.options);
    }

    // formatSummary() words both outcomes. Its trailing newline is trimmed here because failed()
    // adds one.
    if (! result.ok)
        return failed (formatSummary (result).trimEnd());

    std::cout << formatSummary (result);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // The value-tree state and the framework's parameter objects want the
    // message manager to exist; no event loop runs.
    const juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray args;
    // Index 0 is the program's own name, so args[0] becomes the command.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        // The framework object is declared outside the try block, so whatever runCommand() creates
        // is destroyed while the message manager still exists.
        return runCommand (args);
    }
    catch (const std::bad_alloc&)
    {
        return failed ("quorvel-host: out of memory");
    }
}
