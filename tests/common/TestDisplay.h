#pragma once

// A display for the tests' windows. scripts/test and xvfb-run give the tests
// one; a test runner started with DISPLAY unset starts an Xvfb of its own
// and stops it at the end, or, where Xvfb is not installed, stops at once
// with one line saying how to run the tests.

namespace TKA::test
{

class TestDisplay
{
public:
    TestDisplay();
    ~TestDisplay();

    TestDisplay (const TestDisplay&) = delete;
    TestDisplay& operator= (const TestDisplay&) = delete;

private:
    int server = -1; // the Xvfb started here, if any
};

} // namespace TKA::test
