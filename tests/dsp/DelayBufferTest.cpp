/*
 * Pins down the storage of the delay buffer: what a window and a look back return after pushes,
 * what is read before it has filled, and what a reallocation keeps. The tests also read the public
 * fields directly, so they depend on the layout as well as the results.
 */
#include <gtest/gtest.h>

#include "dsp/DelayBuffer.h"

#include <memory>

namespace TKA
{

TEST (DelayBuffer, StoresEveryValueTwiceSoTheWindowIsContiguous)
{
    DelayBuffer buffer (2, 5);
    for (int i = 1; i <= 7; ++i)
    {
        buffer.push (0, i);
        buffer.push (1, -i);
    }

    // The window holds the last five pushes, oldest first, without a wrap.
    const double* window = buffer.window (0);
    // Seven pushes into a length of 5 leave 3, 4, 5, 6, 7.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (window[i], 3.0 + i);

    for (int t = 1; t <= 5; ++t)
    {
        // One push ago is 7, five ago is 3; channel 1 holds the negatives.
        EXPECT_EQ (buffer.pushedAgo (0, t), 8.0 - t);
        EXPECT_EQ (buffer.pushedAgo (1, t), -(8.0 - t));
    }
    // The oldest value is also at the write position itself.
    EXPECT_EQ (buffer.data[0][buffer.writePos[0]], buffer.pushedAgo (0, 5));
}

TEST (DelayBuffer, ADryDelayYieldsZerosUntilItHasFilled)
{
    DelayBuffer buffer (1, 32);
    for (int i = 0; i < 100; ++i)
    {
        const double y = buffer.pushedAgo (0, 32);
        buffer.push (0, i + 1.0);
        // Read before the push, so i = 32 yields the 1 pushed at i = 0.
        EXPECT_EQ (y, i < 32 ? 0.0 : i + 1.0 - 32.0);
    }

    buffer.clear();
    EXPECT_EQ (buffer.writePos[0], 0);
    // Twice the length of 32, because each value is stored twice.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (buffer.data[0][i], 0.0);
}

TEST (DelayBuffer, ReallocationKeepsOnlyTheLastReplacedBuffer)
{
    auto current = std::make_unique<DelayBuffer>();
    auto* first = current.get();
    DelayBuffer::reallocate (current, 2, 33);
    auto* second = current.get();
    EXPECT_EQ (second->retired.get(), first);
    EXPECT_EQ (second->channels, 2);
    EXPECT_EQ (second->length, 33);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (second->writePos[c], 0);
        for (int i = 0; i < 66; ++i)
            EXPECT_EQ (second->data[c][i], 0.0);
    }

    // The second replacement frees the first buffer; one retired remains.
    DelayBuffer::reallocate (current, 1, 129);
    EXPECT_EQ (current->retired.get(), second);
    // Only the address of the first buffer may be used from here on.
    EXPECT_EQ (second->retired, nullptr);
    EXPECT_EQ (current->channels, 1);
    EXPECT_EQ (current->length, 129);
}

} // namespace TKA
