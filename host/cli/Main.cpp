// quorvel-host: drives the plug-in the way its host does, from the command line.

#include "host/HostLayer.h"

#include <iostream>

namespace
{
using namespace TKA::host;

const char* usage =
    "usage:\n"
    "  quorvel-host describe\n"
    "      what the host is told about the plug-in\n"
    "  quorvel-host generate OUT.wav [--rate HZ] [--channels 1|2] [--seconds S]\n"
    "      writes a 1 kHz tone burst test signal\n"
    "  quorvel-host render IN.wav OUT.wav [options]\n"
    "      runs a WAV file through one instance, writes a 32-bit float WAV\n"
    "  quorvel-host run [options] [--channels 1|2] [--seconds S]\n"
    "      runs a generated tone burst through one instance, in memory\n"
    "options:\n"
    "  --rate HZ            the host's sample rate (default: the file's, or 48000)\n"
    "  --block N            block size (default 1024)\n"
    "  --bypass             bypass every block\n"
    "  --bypass-blocks A:B  bypass blocks A to B-1\n"
    "  --set ID=VALUE       set a parameter by ID: a raw value or a value text (repeatable)\n"
    "  --state-in FILE      restore the state chunk from FILE first\n"
    "  --state-out FILE     save the state chunk to FILE at the end\n"
    "  --meter-trace FILE   write the meter reading after every block as CSV\n";

int fail (const juce::String& message)
{
    std::cerr << "quorvel-host: " << message << "\n\n" << usage;
    return 2;
}

struct Arguments
{
    RenderOptions options;
    juce::StringArray positional;
    int channels = 2;
    double seconds = 3.0;
    juce::String error;
};

Arguments parse (const juce::StringArray& args, int first)
{
    Arguments a;
    auto value = [&] (int& i) -> juce::String {
        if (i + 1 >= args.size())
        {
            a.error = args[i] + " needs a value";
            return {};
        }
        return args[++i];
    };

    for (int i = first; i < args.size() && a.error.isEmpty(); ++i)
    {
        const auto& arg = args[i];

        if (arg == "--rate")
            a.options.sampleRate = value (i).getDoubleValue();
        else if (arg == "--block")
            a.options.blockSize = value (i).getIntValue();
        else if (arg == "--bypass")
            a.options.bypass = true;
        else if (arg == "--bypass-blocks")
        {
            const auto range = value (i);
            if (! range.containsChar (':'))
                a.error = "--bypass-blocks takes FROM:TO";
            a.options.bypassFromBlock = range.upToFirstOccurrenceOf (":", false, false).getIntValue();
            a.options.bypassToBlock = range.fromFirstOccurrenceOf (":", false, false).getIntValue();
        }
        else if (arg == "--set")
        {
            const auto pair = value (i);
            if (! pair.containsChar ('='))
                a.error = "--set takes ID=VALUE";
            a.options.parameters.set (pair.upToFirstOccurrenceOf ("=", false, false),
                                      pair.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (arg == "--state-in")
            a.options.stateIn = juce::File::getCurrentWorkingDirectory().getChildFile (value (i));
        else if (arg == "--state-out")
            a.options.stateOut = juce::File::getCurrentWorkingDirectory().getChildFile (value (i));
        else if (arg == "--meter-trace")
            a.options.meterTrace = juce::File::getCurrentWorkingDirectory().getChildFile (value (i));
        else if (arg == "--channels")
            a.channels = value (i).getIntValue();
        else if (arg == "--seconds")
            a.seconds = value (i).getDoubleValue();
        else if (arg.startsWith ("--"))
            a.error = "unknown option " + arg;
        else
            a.positional.add (arg);
    }

    if (a.error.isEmpty() && ! (a.seconds > 0.0 && a.seconds <= 3600.0))
        a.error = "--seconds must be between 0 and 3600";
    return a;
}

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

int runCommand (const juce::StringArray& args)
{
    if (args.isEmpty())
        return fail ("no command");

    const auto command = args[0];

    if (command == "describe")
    {
        if (args.size() > 1)
            return fail ("describe takes no arguments");
        std::cout << formatDescription (describe());
        return 0;
    }

    auto a = parse (args, 1);
    if (a.error.isNotEmpty())
        return fail (a.error);

    if (command == "generate")
    {
        if (a.positional.size() != 1)
            return fail ("generate takes one output file");
        const double rate = a.options.sampleRate > 0.0 ? a.options.sampleRate : 48000.0;
        if (a.channels < 1 || a.channels > 8)
            return fail ("--channels must be 1 to 8");

        const auto out = fileArgument (a.positional[0]);
        if (! writeWav (out, makeToneBurst (rate, a.channels, a.seconds), rate))
            return fail ("cannot write " + out.getFullPathName());

        std::cout << "Wrote a " << a.seconds << " s 1 kHz tone burst, " << a.channels << " channel(s) at "
                  << rate << " Hz, to " << out.getFullPathName() << "\n";
        return 0;
    }

    RenderResult result;

    if (command == "render")
    {
        if (a.positional.size() != 2)
            return fail ("render takes an input and an output file");
        result = renderFile (fileArgument (a.positional[0]), fileArgument (a.positional[1]), a.options);
    }
    else if (command == "run")
    {
        if (! a.positional.isEmpty())
            return fail ("run takes no files");
        if (a.channels < 1 || a.channels > 64)
            return fail ("--channels must be 1 to 64");
        const double rate = a.options.sampleRate > 0.0 ? a.options.sampleRate : 48000.0;
        auto audio = makeToneBurst (rate, a.channels, a.seconds);
        result = renderBuffer (audio, rate, a.options);
    }
    else
    {
        return fail ("unknown command " + command);
    }

    std::cout << formatSummary (result);
    return result.ok ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    // The value-tree state and the framework's parameter objects want the
    // message manager to exist; no event loop runs.
    const juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return runCommand (args);
}
