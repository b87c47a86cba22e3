#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Numbers typed by the user, read strictly: the whole text is the number,
// with nothing before or after it, so "--1", "1e9" for a count, "nan" or
// "48k" are refused instead of read as something else.
namespace TKA::host
{

// Decimal digits with an optional leading minus sign.
std::optional<juce::int64> parseWholeNumber (const juce::String& text);

// A finite decimal number, with an optional fraction and exponent.
std::optional<double> parseDecimalNumber (const juce::String& text);

} // namespace TKA::host
