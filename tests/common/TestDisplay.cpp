/*
 * Makes sure DISPLAY names a usable X server for as long as the object lives. A DISPLAY that is
 * already set is left as it is; otherwise the constructor finds Xvfb on the PATH, forks it, and
 * waits on a pipe for the display number it picked. The destructor stops only a server started
 * here, and failure to get one ends the process.
 */
#include "common/TestDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace TKA::test
{
namespace
{
[[noreturn]] void noDisplay (const char* why)
{
    std::fprintf (stderr, "No display for the tests' windows (%s): run scripts/test, "
                          "or run them under xvfb-run -a\n",
                  why);
    std::exit (1);
}

std::string findProgram (const char* name)
{
    const char* path = std::getenv ("PATH");
    std::istringstream folders (path != nullptr ? path : "/usr/bin:/bin");

    // An empty PATH entry stands for the current folder, so "::" is searched as ".".
    for (std::string folder; std::getline (folders, folder, ':');)
    {
        const auto candidate = (folder.empty() ? std::string (".") : folder) + "/" + name;
        if (access (candidate.c_str(), X_OK) == 0)
            return candidate;
    }

    return {};
}

// The display number Xvfb writes once it accepts connections, or -1.
int readDisplayNumber (int fd, int timeoutMs)
{
    std::string text;

    for (;;)
    {
        pollfd p { fd, POLLIN, 0 };
        const int ready = poll (&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // The timeout covers each wait for a byte, not the whole number.
        if (ready <= 0)
            return -1;

        char c = 0;
        const auto n = read (fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file: every write end is closed, so the server has gone without giving a number.
        if (n <= 0)
            return -1;
        if (c == '\n')
            return text.empty() ? -1 : std::atoi (text.c_str());
        text += c;
    }
}
} // namespace

TestDisplay::TestDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    if (display != nullptr && *display != 0)
        return;

    const auto xvfb = findProgram ("Xvfb");
    if (xvfb.empty())
        noDisplay ("DISPLAY is unset and Xvfb is not installed");

    int pipeFds[2];
    if (pipe (pipeFds) != 0)
        noDisplay ("cannot start Xvfb");
    // Only the read end closes on exec. The server must inherit the write end, whose number it
    // gets as -displayfd.
    fcntl (pipeFds[0], F_SETFD, FD_CLOEXEC);

    // Everything the child needs is made before the fork: between fork and
    // exec it only calls functions that neither allocate nor lock.
    const auto fdText = std::to_string (pipeFds[1]);
    const char* const argv[] = { xvfb.c_str(), "-displayfd", fdText.c_str(), "-screen", "0", "1920x1080x24",
                                 "-nolisten", "tcp", "-noreset", nullptr };
    const int devNull = open ("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t parent = getpid();

    const pid_t child = fork();
    if (child == 0)
    {
        // The server goes when this process does, however it ends.
        prctl (PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent id reveals that.
        if (getppid() != parent)
            _exit (1);
        if (devNull >= 0)
        {
            dup2 (devNull, STDOUT_FILENO);
            dup2 (devNull, STDERR_FILENO);
        }
        execv (argv[0], const_cast<char* const*> (argv));
        _exit (127);
    }

    // While this copy stayed open, a server that exits early would never show up as end of file.
    close (pipeFds[1]);
    if (devNull >= 0)
        close (devNull);

    if (child < 0)
    {
        close (pipeFds[0]);
        noDisplay ("cannot start Xvfb");
    }

    server = child;
    const int number = readDisplayNumber (pipeFds[0], 30000);
    close (pipeFds[0]);

    if (number < 0)
    {
        // noDisplay leaves through std::exit and this object is not fully constructed, so the
        // destructor will not stop the child.
        kill (server, SIGKILL);
        waitpid (server, nullptr, 0);
        server = -1;
        noDisplay ("DISPLAY is unset and Xvfb did not start");
    }

    setenv ("DISPLAY", (":" + std::to_string (number)).c_str(), 1);
}

TestDisplay::~TestDisplay()
{
    if (server < 0)
        return;

    kill (server, SIGTERM);
    // Reaps the child, so the server has ended before DISPLAY is removed.
    waitpid (server, nullptr, 0);
    unsetenv ("DISPLAY");
}

} // namespace TKA::test
