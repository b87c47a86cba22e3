#pragma once

#include <csignal>
#include <sys/resource.h>

namespace TKA::test
{

// Runs the action with files limited to the given size and the signal for
// passing it ignored, so every write past it fails as on a full disk. Child
// processes started by the action inherit both. False if the limit could not
// be set (the action is then not run).
template <typename Action>
bool withFileSizeLimit (rlim_t bytes, Action&& action)
{
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit previous {};
    getrlimit (RLIMIT_FSIZE, &previous);
    rlimit tight = previous;
    tight.rlim_cur = bytes;
    const bool limited = setrlimit (RLIMIT_FSIZE, &tight) == 0;
    if (limited)
    {
        action();
        setrlimit (RLIMIT_FSIZE, &previous);
    }
    std::signal (SIGXFSZ, previousHandler);
    return limited;
}

} // namespace TKA::test
