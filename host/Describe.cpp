/*
 * Collects what a host learns about the plug-in into one Description and prints that as text.
 * describe() creates a short-lived processor, reads the build's identity macros and the
 * processor's own answers, then tries pairs of stem formats through layoutFromMainSets and splits
 * the parameters into meters and controls. formatDescription needs no processor: it reads the
 * finished Description, so the two steps can run at different times.
 */
#include "host/Describe.h"

#include <algorithm>

namespace TKA::host
{

namespace
{
// Widening to a signed 64-bit value keeps a code with its top bit set positive. The padding gives
// eight digits, so 0x10203 prints as 0x00010203.
juce::String hex (std::uint32_t value)
{
    return "0x" + juce::String::toHexString ((juce::int64) value).paddedLeft ('0', 8);
}
} // namespace

// Undoes packFourCharCode by taking the bytes from the top down: 0x41424344 gives "ABCD".
juce::String unpackFourCharCode (std::uint32_t code)
{
    juce::String text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text << (juce::juce_wchar) ((code >> shift) & 0xff);
    return text;
}

// The list is built on the first call and shared afterwards, so the returned reference stays
// valid. Its order decides the order of the components in describe().
const std::vector<StemFormat>& stemFormats()
{
    static const std::vector<StemFormat> formats {
        { "mono", juce::AudioChannelSet::mono() },
        { "stereo", juce::AudioChannelSet::stereo() },
        { "LCR", juce::AudioChannelSet::createLCR() },
        { "LCRS", juce::AudioChannelSet::createLCRS() },
        { "quad", juce::AudioChannelSet::quadraphonic() },
        { "5.0", juce::AudioChannelSet::create5point0() },
        { "5.1", juce::AudioChannelSet::create5point1() },
        { "6.0", juce::AudioChannelSet::create6point0() },
        { "6.1", juce::AudioChannelSet::create6point1() },
        { "7.0", juce::AudioChannelSet::create7point0() },
        { "7.1", juce::AudioChannelSet::create7point1() },
    };
    return formats;
}

std::unique_ptr<juce::AudioProcessor> createInstance (juce::AudioProcessor::WrapperType type)
{
    // As the framework's wrappers do: the type is read by the processor's
    // constructor. The process-wide value is put back afterwards, because
    // tests create instances of several kinds in one process.
    const auto previous = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);

    // The factory runs the processor's constructor here, so both type markers have to be set
    // before this call and put back after it.
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous;
    return processor;
}

bool isMeterCategory (juce::AudioProcessorParameter::Category category) noexcept
{
    // The upper 16 bits of a category hold its group and the lower 16 its kind. 0x00020002 shifts
    // down to 2 and is a meter; 0x00010000, a gain, shifts down to 1 and is not.
    return ((unsigned (category) & 0xffff0000u) >> 16) == 2;
}

// Categories that are not meters also come out as "other", so this name cannot tell a meter from a
// control; isMeterCategory does that.
juce::String meterTypeName (juce::AudioProcessorParameter::Category category)
{
    switch (category)
    {
        case juce::AudioProcessorParameter::inputMeter: return "input";
        case juce::AudioProcessorParameter::outputMeter: return "output";
        case juce::AudioProcessorParameter::compressorLimiterGainReductionMeter: return "compressor/limiter gain reduction";
        case juce::AudioProcessorParameter::expanderGateGainReductionMeter: return "expander/gate gain reduction";
        case juce::AudioProcessorParameter::analysisMeter: return "analysis";
        case juce::AudioProcessorParameter::genericParameter:
        case juce::AudioProcessorParameter::inputGain:
        case juce::AudioProcessorParameter::outputGain:
        case juce::AudioProcessorParameter::otherMeter:
        default: return "other";
    }
}

// Writes fullLayout just before returning true; on false the caller's layout is left as it was.
bool layoutFromMainSets (const juce::AudioProcessor& processor, const juce::AudioChannelSet& mainInput,
                         const juce::AudioChannelSet& mainOutput, juce::AudioProcessor::BusesLayout& fullLayout)
{
    // Start from every bus at its default layout, then ask each main bus for
    // its set: the framework may move the other buses to make it fit.
    juce::AudioProcessor::BusesLayout current;
    for (const bool isInput : { true, false })
        for (int i = 0; i < processor.getBusCount (isInput); ++i)
            (isInput ? current.inputBuses : current.outputBuses).add (processor.getBus (isInput, i)->getDefaultLayout());

    const int numInputBuses = processor.getBusCount (true);
    const int numOutputBuses = processor.getBusCount (false);

    // The call both tests the set and updates current with the layout it found. A processor
    // without an input bus gives a null pointer here and skips the test.
    if (auto* bus = processor.getBus (true, 0))
        if (! bus->isLayoutSupported (mainInput, &current))
            return false;

    // The output is asked second, starting from what the input request left behind. With a
    // processor that needs equal sides, mono in and stereo out moves the input to stereo here, and
    // the comparison below then refuses the pair.
    if (auto* bus = processor.getBus (false, 0))
        if (! bus->isLayoutSupported (mainOutput, &current))
            return false;

    // Fitting the output may have moved the input again.
    if (numInputBuses > 0 && current.inputBuses.getReference (0) != mainInput)
        return false;

    auto onlyMains = current;
    for (int i = 1; i < numInputBuses; ++i)
        onlyMains.inputBuses.getReference (i) = juce::AudioChannelSet::disabled();
    for (int i = 1; i < numOutputBuses; ++i)
        onlyMains.outputBuses.getReference (i) = juce::AudioChannelSet::disabled();

    // Switching off the extra buses makes a combination that the two requests above did not test,
    // so it is checked as a whole.
    if (! processor.checkBusesLayoutSupported (onlyMains))
        return false;

    fullLayout = onlyMains;
    return true;
}

Description describe()
{
    Description d;
    auto plugin = createInstance (juce::AudioProcessor::wrapperType_AAX);

    d.names = plugin->getAlternateDisplayNames();
    // The plug-in name goes in before duplicates are removed, because removal keeps the first
    // occurrence. An alternate name equal to it, case included, is dropped and the name stays in
    // front.
    d.names.insert (0, JucePlugin_Name);
    d.names.removeDuplicates (false);

    d.packageNames.add (JucePlugin_Desc);
    d.packageNames.add (JucePlugin_Name);
    d.manufacturer = JucePlugin_Manufacturer;
    d.effectIdentifier = JUCE_STRINGIFY (JucePlugin_AAXIdentifier);
    d.versionString = JucePlugin_VersionString;
    d.versionCode = (std::uint32_t) JucePlugin_VersionCode;
    d.category = (std::uint32_t) JucePlugin_AAXCategory;
    d.manufacturerCode = (std::uint32_t) JucePlugin_AAXManufacturerCode;
    d.productCode = (std::uint32_t) JucePlugin_AAXProductId;

    d.numInputBuses = plugin->getBusCount (true);
    d.numOutputBuses = plugin->getBusCount (false);
    d.hasEditor = plugin->hasEditor();
    d.acceptsMidi = plugin->acceptsMidi();
    d.producesMidi = plugin->producesMidi();
    d.isMidiEffect = plugin->isMidiEffect();

    // As the wrapper does: every pair of stem formats, the input side
    // standing in for "none" when the processor has no input bus.
    const auto& formats = stemFormats();
    const int numIns = d.numInputBuses > 0 ? (int) formats.size() : 0;
    const int numOuts = d.numOutputBuses > 0 ? (int) formats.size() : 0;

    // A side without buses still gets one pass, with a disabled set and the name "none", and does
    // not index the format list. With buses on both sides, 11 formats give 121 pairs to try.
    for (int in = 0; in < std::max (numIns, 1); ++in)
    {
        const auto inSet = numIns > 0 ? formats[(size_t) in].channels : juce::AudioChannelSet::disabled();

        for (int out = 0; out < std::max (numOuts, 1); ++out)
        {
            const auto outSet = numOuts > 0 ? formats[(size_t) out].channels : juce::AudioChannelSet::disabled();

            juce::AudioProcessor::BusesLayout layout;
            if (! layoutFromMainSets (*plugin, inSet, outSet, layout))
                continue;

            d.components.push_back ({ numIns > 0 ? formats[(size_t) in].name : "none",
                                      numOuts > 0 ? formats[(size_t) out].name : "none",
                                      inSet.size(), outSet.size() });
        }
    }

    const auto& parameters = plugin->getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];

        if (isMeterCategory (parameter->getCategory()))
        {
            // Meters leave the loop here and so do not appear among the control parameters. Their
            // names may be up to 1024 characters long, against 31 for a control.
            d.meters.push_back ({ parameter->getName (1024), parameter->getCategory() });
            continue;
        }

        HostParameter hp;
        // A parameter without an ID of its own is known by its position in the full list. That
        // position counts meters too: a control after two meters at the start gets "2".
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            hp.id = withId->paramID;
        else
            hp.id = juce::String (i);
        hp.name = parameter->getName (31);
        hp.defaultValue = parameter->getDefaultValue();
        // A continuous parameter usually reports the framework's very large default step count,
        // which is cut to 2048 here; a two-step switch keeps 2.
        hp.numSteps = std::min (parameter->getNumSteps(), 2048);
        hp.automatable = parameter->isAutomatable();
        hp.discrete = parameter->isDiscrete();
        d.parameters.push_back (hp);
    }

    // Added when the processor offers no bypass of its own, so the host's list does not get a
    // second one. It goes last: off by default, two steps, automatable and discrete.
    if (plugin->getBypassParameter() == nullptr)
        d.parameters.push_back ({ masterBypassId, masterBypassName, 0.0f, 2, true, true });

    return d;
}

juce::String formatDescription (const Description& d)
{
    juce::String text;
    text << "Effect: " << d.names.joinIntoString (", ") << "\n";
    text << "Identifier: " << d.effectIdentifier << "\n";
    text << "Manufacturer: " << d.manufacturer << "\n";
    text << "Package names: " << d.packageNames.joinIntoString (", ") << "\n";
    text << "Version: " << d.versionString << " (" << hex (d.versionCode) << ")\n";
    // The name is added on an exact match, not per flag: 2 prints as "2 (dynamics)", while 3,
    // which also contains that bit, prints as "3".
    text << "Category: " << (int) d.category << (d.category == AAX_ePlugInCategory_Dynamics ? " (dynamics)" : "") << "\n";
    text << "Manufacturer code: " << unpackFourCharCode (d.manufacturerCode) << " " << hex (d.manufacturerCode) << "\n";
    text << "Product code: " << unpackFourCharCode (d.productCode) << " " << hex (d.productCode) << "\n";
    text << "Buses: " << d.numInputBuses << " in, " << d.numOutputBuses << " out\n";
    text << "Editor: " << (d.hasEditor ? "yes" : "no") << "\n";
    text << "MIDI: " << (d.acceptsMidi ? "input" : "no input") << ", " << (d.producesMidi ? "output" : "no output")
         << (d.isMidiEffect ? ", MIDI effect" : "") << "\n";

    text << "Components: " << (int) d.components.size() << "\n";
    for (const auto& c : d.components)
        text << "  " << c.input << " -> " << c.output << "\n";

    text << "Host parameters: " << (int) d.parameters.size() << "\n";
    // The default printed here is the normalised value from getDefaultValue, between 0 and 1, not
    // a value in the parameter's own unit.
    for (const auto& p : d.parameters)
        text << "  " << p.id << " \"" << p.name << "\" default " << juce::String (p.defaultValue, 6)
             << ", " << p.numSteps << " steps" << (p.discrete ? ", discrete" : ", continuous")
             << (p.automatable ? "" : ", not automatable") << "\n";

    text << "Meters: " << (int) d.meters.size() << "\n";
    for (const auto& m : d.meters)
        text << "  \"" << m.name << "\" " << meterTypeName (m.category) << "\n";

    return text;
}

} // namespace TKA::host
