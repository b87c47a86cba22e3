#pragma once

#include <cstdint>

namespace TKA
{
/** Hash of an embedded resource's name, as both the build-time generator and the
    generated lookups compute it: h = 31 * h + b over the name's bytes, each byte read
    as a signed 8-bit value, on 32 bits with wrap-around.
*/
constexpr int32_t resourceNameHash (const char* name) noexcept
{
    uint32_t h = 0;

    for (; *name != 0; ++name)
        h = 31u * h + static_cast<uint32_t> (static_cast<int32_t> (static_cast<signed char> (*name)));

    // Two's complement reinterpretation, done without relying on narrowing rules.
    return h <= 0x7fffffffu ? static_cast<int32_t> (h)
                            : -static_cast<int32_t> (0xffffffffu - h) - 1;
}
} // namespace TKA
