/*
 * Turns a whole text into one number with std::from_chars, which ignores the locale, and gives
 * nullopt when any character is left over.
 */
#include "host/Numbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace TKA::host
{

std::optional<juce::int64> parseWholeNumber (const juce::String& text)
{
    const std::string s (text.toRawUTF8());
    long long value = 0;
    const auto [end, error] = std::from_chars (s.data(), s.data() + s.size(), value);
    // A value past the 64-bit range sets error; in "12 " the space is left over.
    if (s.empty() || error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return (juce::int64) value;
}

std::optional<double> parseDecimalNumber (const juce::String& text)
{
    const std::string s (text.toRawUTF8());
    double value = 0.0;
    const auto [end, error] = std::from_chars (s.data(), s.data() + s.size(), value);
    // from_chars also takes "inf" and "nan", hence the isfinite test.
    if (s.empty() || error != std::errc() || end != s.data() + s.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

} // namespace TKA::host
