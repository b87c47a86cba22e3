// The product's parameters as the host and the editor meet them: the list,
// ranges, defaults, the 0.00 to 10.00 texts and what typed text gives.

#include "tests/processor/ParameterTestSupport.h"

namespace TKA::test
{
namespace
{

// What one parameter must look like to the host. Raw and normalised defaults are kept apart
// because they differ once a range ends above 1: VULevel's raw default is index 1 of 0 to 2, which
// is 0.5 normalised.
struct Expected
{
    const char* id;
    // Decides both the expected class, choice or float, and the expected step of the range.
    bool isChoice;
    float end; // range end; every range starts at 0
    float defaultRaw;
    float defaultNormalised;
    const char* defaultText; // null: the framework's own float text
    juce::AudioProcessorParameter::Category category;
};

constexpr auto generic = juce::AudioProcessorParameter::genericParameter;

// Rows stand in framework order, since row i is compared with the parameter at index i. Moving the
// meter from the front would shift the index of every control behind it.
const Expected layout[] {
    { "Gain Reduction", false, 1.0f, 0.0f, 0.0f, nullptr, juce::AudioProcessorParameter::compressorLimiterGainReductionMeter },
    { "Power", true, 1.0f, 1.0f, 1.0f, "On", generic },
    { "Gain", false, 1.0f, 0.235f, 0.235f, "2.35", generic },
    { "PeakRedc", false, 1.0f, 0.0f, 0.0f, "0.00", generic },
    { "Mode", true, 1.0f, 0.0f, 0.0f, "Compress", generic },
    { "VULevel", true, 2.0f, 1.0f, 0.5f, "GainRed", generic },
};

TEST (ParameterLayout, FrameworkListHasIdsRangesDefaultsAndTexts)
{
    auto p = makeProcessor();
    ASSERT_NE (p, nullptr);

    const auto& params = p->getParameters();
    ASSERT_EQ (params.size(), 6);

    for (int i = 0; i < 6; ++i)
    {
        const auto& e = layout[i];
        SCOPED_TRACE (e.id);

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterIndex(), i);
        // The ID and the visible name are the same string, so one field of the row serves both
        // checks.
        EXPECT_EQ (ranged->paramID, e.id);
        EXPECT_EQ (ranged->getName (100), e.id);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_EQ (ranged->getLabel(), "");
        EXPECT_EQ (ranged->getCategory(), e.category);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_FALSE (ranged->isOrientationInverted());

        const auto& range = ranged->getNormalisableRange();
        EXPECT_EQ (range.start, 0.0f);
        EXPECT_EQ (range.end, e.end);
        // A step of 1 keeps a choice on whole indices; 0 leaves a float continuous.
        EXPECT_EQ (range.interval, e.isChoice ? 1.0f : 0.0f);
        EXPECT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);

        EXPECT_EQ (ranged->getDefaultValue(), e.defaultNormalised);
        EXPECT_EQ (ranged->getValue(), e.defaultNormalised);
        EXPECT_EQ (raw (*p, e.id), e.defaultRaw);
        // Together with the next check this demands that exactly one of the two casts succeeds,
        // the one the row names.
        EXPECT_EQ (e.isChoice, dynamic_cast<juce::AudioParameterChoice*> (ranged) != nullptr);
        EXPECT_EQ (! e.isChoice, dynamic_cast<juce::AudioParameterFloat*> (ranged) != nullptr);

        if (e.defaultText != nullptr)
        {
            EXPECT_EQ (ranged->getCurrentValueAsText(), e.defaultText);
        }
    }

    // The meter keeps the framework's own float text.
    juce::AudioParameterFloat referenceFloat (juce::ParameterID { "r", 1 }, "r", { 0.0f, 1.0f }, 0.0f);
    // AudioParameterFloat keeps its getText override private, so the call has to go through the
    // base class.
    const juce::AudioProcessorParameter& reference = referenceFloat;
    // Both parameters stand at 0 on a range of 0 to 1, so any difference would come from a text
    // function of the meter's own. The expected string is taken from the framework rather than
    // written down, because its format belongs to the framework.
    EXPECT_EQ (params[0]->getCurrentValueAsText(), reference.getCurrentValueAsText());
    EXPECT_EQ (params[0]->getText (0.37f, 0), reference.getText (0.37f, 0));

    // Casting to a reference throws on a wrong type instead of giving null. The indices count the
    // meter, so Power is 1 here and not 0.
    const auto& power = dynamic_cast<juce::AudioParameterChoice&> (*params[1]);
    const auto& mode = dynamic_cast<juce::AudioParameterChoice&> (*params[4]);
    const auto& vuLevel = dynamic_cast<juce::AudioParameterChoice&> (*params[5]);
    EXPECT_EQ (power.choices.joinIntoString ("|"), "Off|On");
    EXPECT_EQ (mode.choices.joinIntoString ("|"), "Compress|Limit");
    EXPECT_EQ (vuLevel.choices.joinIntoString ("|"), "Output|GainRed|Input");
}

TEST (ParameterLayout, IndexTablesAfterRegistration)
{
    auto p = makeProcessor();
    ASSERT_NE (p, nullptr);

    EXPECT_EQ (p->numParams, 5);
    EXPECT_EQ (p->numMeterParams, 1);
    EXPECT_EQ (p->meterParamIds[0], "Gain Reduction");
    // The slot behind the last registered meter must stay empty; the control table is checked the
    // same way at slot 5.
    EXPECT_EQ (p->meterParamIds[1], "");

    const char* ids[] { "Power", "Gain", "PeakRedc", "Mode", "VULevel" };
    const float lastSent[] { 1.0f, 0.235f, 0.0f, 0.0f, 1.0f };

    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (ids[i]);
        EXPECT_EQ (p->paramIds[i], ids[i]);
        // No block has run yet, so these are the defaults set at registration and not values
        // already passed to the DSP.
        EXPECT_EQ (p->lastSentValues[i], lastSent[i]);
        EXPECT_EQ (p->rawValues[i], p->valueTreeState.getRawParameterValue (ids[i]));

        // Framework index is the parameter index plus one, behind the meter.
        EXPECT_EQ (parameter (*p, ids[i]).getParameterIndex(), i + 1);
    }

    EXPECT_EQ ((double) p->lastSentValues[1], 0.23499999940395355);
    EXPECT_EQ (p->paramIds[5], "");

    // Walks the whole array, unused slots included: the meter has a table of its own and must not
    // turn up among the controls.
    for (const auto& id : p->paramIds)
        EXPECT_NE (id, "Gain Reduction");

    // The table points at the live value: a host change shows through it.
    parameter (*p, "Gain").setValueNotifyingHost (0.75f);
    EXPECT_EQ (p->rawValues[1]->load(), 0.75f);
    parameter (*p, "VULevel").setValueNotifyingHost (0.0f);
    EXPECT_EQ (p->rawValues[4]->load(), 0.0f);
}

TEST (ParameterLayout, ChoiceValuesMapToIndicesAndTexts)
{
    auto p = makeProcessor();
    ASSERT_NE (p, nullptr);

    const struct
    {
        const char* id;
        float normalised;
        float raw;
        const char* text;
    } rows[] {
        { "VULevel", 0.5f, 1.0f, "GainRed" },
        { "VULevel", 1.0f, 2.0f, "Input" },
        { "VULevel", 0.0f, 0.0f, "Output" },
        { "VULevel", 0.3f, 1.0f, "GainRed" }, // nearest index
        { "Power", 0.0f, 0.0f, "Off" },
        { "Power", 1.0f, 1.0f, "On" },
        { "Mode", 1.0f, 1.0f, "Limit" },
        { "Mode", 0.0f, 0.0f, "Compress" },
    };

    // The rows share one processor, so each starts from what the rows before it left behind.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.id) + " " + juce::String (row.normalised));
        parameter (*p, row.id).setValueNotifyingHost (row.normalised);
        EXPECT_EQ (raw (*p, row.id), row.raw);
        EXPECT_EQ (text (*p, row.id), row.text);
    }

    // Choice texts read back as their index.
    auto& vuLevel = parameter (*p, "VULevel");
    // The result is the index on the normalised scale: Input is index 2 of 2, giving 1.0, and
    // GainRed is 1 of 2, giving 0.5.
    EXPECT_EQ (vuLevel.getValueForText ("Input"), 1.0f);
    EXPECT_EQ (vuLevel.getValueForText ("GainRed"), 0.5f);
}

// Follows a host change through its two stages. The raw value moves at once, but the DSP keeps its
// old setting until the next processBlock call passes the new one on and records it in
// lastSentValues.
TEST (ParameterLayout, PowerOffReachesTheDspAtTheNextBlock)
{
    auto p = makeProcessor();
    ASSERT_NE (p, nullptr);
    prepare (*p);
    // This block brings the DSP in line with the default, Power on, so that the later switch to
    // off is a real change.
    processOneBlock (*p);
    ASSERT_TRUE (productDsp (*p).powerOn.load());

    parameter (*p, "Power").setValueNotifyingHost (0.0f);
    EXPECT_EQ (p->rawValues[0]->load(), 0.0f);
    EXPECT_TRUE (productDsp (*p).powerOn.load()) << "nothing reaches the DSP before a block";

    processOneBlock (*p);
    EXPECT_FALSE (productDsp (*p).powerOn.load());
    // Checks the target and not the current value, because a change made while audio runs glides
    // towards its target.
    EXPECT_EQ (productDsp (*p).smoothedParams.target[Smoothed::powerCrossfade], 0.0);
    EXPECT_EQ (p->lastSentValues[0], 0.0f);
}

//==============================================================================
// The text functions of a float parameter, with the product's range and with
// others registered by a small processor of the same base.

class RangeProbe : public BaseProcessor
{
public:
    // Within this constructor the virtual call reaches RangeProbe's own createParameters. The
    // probe is built directly and not through the factory, so it has to register its parameters
    // and give the state tree its type itself.
    RangeProbe()
    {
        createParameters();
        valueTreeState.state = juce::ValueTree ("OK");
    }

    // The range given here is the display scale. The parameter value itself stays between 0 and 1,
    // and the text shows start + value * (end - start): on Symmetric, 0.5 becomes -10 + 0.5 * 20 =
    // 0.
    void createParameters() override
    {
        createFloatParameter (0, "Product", 0.0f, 0.0f, 10.0f, {}, 2, true);
        createFloatParameter (1, "Symmetric", 0.5f, -10.0f, 10.0f, {}, 2, true);
        createFloatParameter (2, "Thousand", 0.0f, 0.0f, 1000.0f, {}, 2, true);
        createFloatParameter (3, "SmallNegative", 0.0f, -0.1f, 0.0f, {}, 2, true);
        createFloatParameter (4, "Labelled", 0.0f, 0.0f, 10.0f, "dB", 2, true);
    }
};

// The value is multiplied by ten and rounded to hundredths: 0.0125 becomes 0.125 and shows 0.13,
// while 0.0004 becomes 0.004 and shows 0.00. Near the top, 0.9999 becomes 9.999 and already reads
// 10.00, although the value is still below 1.
TEST (ParameterText, ProductRangeShowsHundredthsOfTen)
{
    RangeProbe probe;
    auto& param = parameter (probe, "Product");

    const std::pair<float, const char*> rows[] {
        { 0.0f, "0.00" },
        { 0.235f, "2.35" },
        { 0.5f, "5.00" },
        { 1.0f, "10.00" },
        { 0.0125f, "0.13" },
        { 0.0005f, "0.01" },
        { 0.0004f, "0.00" },
        { 0.001f, "0.01" },
        { 0.9999f, "10.00" },
        { 0.6f, "6.00" },
        { 0.88f, "8.80" },
    };

    for (const auto& [value, expected] : rows)
        EXPECT_EQ (param.getText (value, 0), expected) << value;
}

TEST (ParameterText, OtherRangesKeepFiveCharactersAndAppendTheLabel)
{
    RangeProbe probe;

    struct Row
    {
        const char* id;
        float value;
        const char* expected;
    };

    // The cut to five characters applies to the number alone and comes before the label is added,
    // so 10.00dB keeps its seven characters. The cut drops characters without rounding again:
    // 500.00 becomes 500.0.
    const Row rows[] {
        { "Symmetric", 0.0f, "-10.0" }, // "-10.00" cut to five characters
        { "Symmetric", 1.0f, "10.00" },
        { "Symmetric", 0.5f, "0.00" },
        { "Symmetric", 0.49975f, "-0.01" }, // -0.005 in display units rounds away from zero
        { "Thousand", 1.0f, "1000." },      // the hundredths cut away
        { "Thousand", 0.5f, "500.0" },
        { "SmallNegative", 0.5f, "-0.05" },
        { "SmallNegative", 0.0f, "-0.10" },
        { "Labelled", 0.5f, "5.00dB" }, // no blank before the label
        { "Labelled", 1.0f, "10.00dB" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (parameter (probe, row.id).getText (row.value, 0), row.expected) << row.id << " " << row.value;
}

// A caller asking for a short text still gets the full one: even at length 1, Labelled returns its
// number and the dB behind it. The text for length 0 serves as the reference.
TEST (ParameterText, RequestedMaximumLengthIsIgnored)
{
    RangeProbe probe;

    for (const auto* id : { "Product", "Symmetric", "Labelled" })
    {
        auto& param = parameter (probe, id);
        const auto reference = param.getText (0.2345f, 0);

        for (int length : { 1, 2, 3, 4, 5, 6, 8, 100, 1024 })
            EXPECT_EQ (param.getText (0.2345f, length), reference) << id << " length " << length;
    }
}

TEST (ParameterText, TypedTextReadsTheLeadingNumber)
{
    RangeProbe probe;
    auto& product = parameter (probe, "Product");

    // The float just below the float nearest 0.235.
    const float twoPointThreeFive = (float) ((double) 2.35f / 10.0);
    // 2.35f lies just under 2.35, at about 2.3499999046. Divided by 10 in double it gives
    // 0.23499999046, and the nearest float to that is one step below 0.235f. Typing the text shown
    // for Gain's default therefore does not give back the very same float, and expecting 0.235f
    // here would fail.
    EXPECT_EQ (twoPointThreeFive, std::nextafter (0.235f, 0.0f));
    EXPECT_NEAR ((double) twoPointThreeFive, 0.2349999845, 1.0e-10);

    // Leading blanks are skipped, and reading stops at the first character that cannot belong to
    // the number. An exponent counts as part of it: 2.5e-1xyz is 0.25 on display and 0.025 as a
    // value. Text without a leading number reads as 0, and the result is limited to 0 to 1.
    const std::pair<const char*, float> rows[] {
        { "2.35", twoPointThreeFive },
        { "10.00", 1.0f },
        { "5", 0.5f },
        { "12", 1.0f }, // 1.2, limited
        { "11", 1.0f },
        { "-3", 0.0f }, // -0.3, limited
        { "abc", 0.0f },
        { "  7.5 dB", 0.75f },
        { "2.5e-1xyz", 0.025f },
        { "", 0.0f },
    };

    for (const auto& [typed, expected] : rows)
        EXPECT_EQ (product.getValueForText (typed), expected) << '"' << typed << '"';

    // Other ranges read back on their own scale.
    EXPECT_EQ (parameter (probe, "Symmetric").getValueForText ("-10"), 0.0f);
    // The range start is taken off before scaling: (5 + 10) / 20 = 0.75.
    EXPECT_EQ (parameter (probe, "Symmetric").getValueForText ("5"), 0.75f);
    EXPECT_EQ (parameter (probe, "Thousand").getValueForText ("250"), 0.25f);
    // A text that carries the label reads back without trouble, since reading ends before the d.
    EXPECT_EQ (parameter (probe, "Labelled").getValueForText ("4.00dB"), 0.4f);
}

// Runs the whole path of a typed entry: text to normalised value, value to parameter, parameter
// back to text. The shown text may differ from the typed one, as 11 is limited to 1.0 and comes
// back as 10.00.
TEST (ParameterText, TypingIntoGainSetsValueAndText)
{
    auto p = makeProcessor();
    ASSERT_NE (p, nullptr);
    auto& gain = parameter (*p, "Gain");

    const struct
    {
        const char* typed;
        float value;
        const char* shown;
    } rows[] {
        { "5", 0.5f, "5.00" },
        { "11", 1.0f, "10.00" },
        { "2.35", std::nextafter (0.235f, 0.0f), "2.35" },
        { "abc", 0.0f, "0.00" },
        { "-3", 0.0f, "0.00" },
        { "7.25", 0.725f, "7.25" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.typed);
        gain.setValueNotifyingHost (gain.getValueForText (row.typed));
        EXPECT_EQ (gain.getValue(), row.value);
        // Gain's own range is 0 to 1, so its raw and normalised values are equal; for VULevel this
        // comparison would not hold.
        EXPECT_EQ (raw (*p, "Gain"), row.value);
        EXPECT_EQ (gain.getCurrentValueAsText(), row.shown);
    }
}

// The framework's number reader takes these words for NaN and infinity; a
// user who types them has typed text, which reads as 0 on the display scale.
TEST (ParameterText, NotANumberAndInfinityWordsReadAsText)
{
    RangeProbe probe;
    auto& product = parameter (probe, "Product");
    auto& symmetric = parameter (probe, "Symmetric");

    // Varies sign, case, leading blanks and trailing text, since the number reader accepts these
    // words in many spellings.
    for (const auto* typed : { "nan", "NaN", "NAN", "-nan", "+nan", "nan(1)", " nan", "nan 5",
                               "inf", "INF", "-inf", "+inf", "Inf", "infinity", "-Infinity", "  -inf dB" })
    {
        EXPECT_EQ (product.getValueForText (typed), 0.0f) << '"' << typed << '"';
        // Symmetric tells a word read as text from one read as a number. Text means 0 on display,
        // which is the middle of -10 to 10 and so 0.5; an infinity limited to the range would give
        // 0.0 or 1.0.
        EXPECT_EQ (symmetric.getValueForText (typed), 0.5f) << '"' << typed << '"';
    }

    // Numbers too large for a float are still numbers, limited to the range.
    const std::pair<const char*, float> numbers[] {
        { "1e39", 1.0f },
        { "1e999", 1.0f },
        { "-1e39", 0.0f },
        { "-1e999", 0.0f },
        { "9", 0.9f },
    };

    // 1e39 is too large for a float and 1e999 even for a double, so both can turn infinite on
    // conversion. They must still end at the range limit, which is why an infinite result alone
    // cannot be taken as a sign of typed words.
    for (const auto& [typed, expected] : numbers)
        EXPECT_EQ (product.getValueForText (typed), expected) << '"' << typed << '"';
}

TEST (ParameterText, TypedNotANumberNeverReachesTheParameterOrTheSavedState)
{
    for (const auto* typed : { "nan", "-nan", "inf", "-inf", "infinity" })
    {
        SCOPED_TRACE (typed);
        auto p = makeProcessor();
        ASSERT_NE (p, nullptr);
        auto& gain = parameter (*p, "Gain");
        // Starts away from 0, so that the 0.0 below proves the typed text was applied and not
        // ignored.
        gain.setValueNotifyingHost (0.5f);

        gain.setValueNotifyingHost (gain.getValueForText (typed));
        EXPECT_EQ (gain.getValue(), 0.0f);
        EXPECT_EQ (raw (*p, "Gain"), 0.0f);
        EXPECT_EQ (gain.getCurrentValueAsText(), "0.00");

        juce::MemoryBlock block;
        p->getStateInformation (block);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (xml, nullptr);
        // On a single line the PARAM element can be matched as one plain string.
        const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine());
        EXPECT_TRUE (text.contains ("<PARAM id=\"Gain\" value=\"0.0\"/>")) << text;
        // Searches the whole document, names included, so a parameter ID containing either of
        // these letter groups would fail here too.
        EXPECT_FALSE (text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf")) << text;
    }
}

TEST (ParameterRegistration, SetParameterValueIsOneCompleteGesture)
{
    auto p = makeProcessor();
    ASSERT_NE (p, nullptr);

    {
        // The listener is attached for this block only. The next block makes a new one, so its
        // lists start empty.
        HostEvents events (*p);
        p->setParameterValue (Param::Gain, 0.5f);

        EXPECT_EQ (parameter (*p, "Gain").getValue(), 0.5f);
        EXPECT_EQ (raw (*p, "Gain"), 0.5f);
        EXPECT_EQ (text (*p, "Gain"), "5.00");

        // Framework index 2 is "Gain".
        EXPECT_EQ (events.begins, juce::Array<int> { 2 });
        EXPECT_EQ (events.changes, juce::Array<int> { 2 });
        EXPECT_EQ (events.ends, juce::Array<int> { 2 });
    }

    {
        HostEvents events (*p);
        // The value passed in is normalised: 1.0 selects index 2, Input, and not index 1. VULevel
        // is control 4, which the meter in front turns into framework index 5.
        p->setParameterValue (Param::VULevel, 1.0f);
        EXPECT_EQ (text (*p, "VULevel"), "Input");
        EXPECT_EQ (events.begins, juce::Array<int> { 5 });
        EXPECT_EQ (events.ends, juce::Array<int> { 5 });
    }

    // An index that names no parameter changes nothing.
    const auto before = allValues (*p);
    HostEvents events (*p);
    // numControls is the first index past the controls. Together with -1 and 64 it covers both
    // sides of the valid range, and the snapshot includes the meter.
    p->setParameterValue (Param::numControls, 1.0f);
    p->setParameterValue (-1, 1.0f);
    p->setParameterValue (64, 1.0f);
    EXPECT_EQ (allValues (*p), before);
    EXPECT_TRUE (events.begins.isEmpty());
    EXPECT_TRUE (events.changes.isEmpty());
}

} // namespace
} // namespace TKA::test
