#pragma once

// Process set-up shared by the test runners: no window manager under plain
// Xvfb, and a home folder of the tests' own.

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <system_error>

namespace TKA::test
{

// Plain Xvfb runs no window manager, so focus and stacking requests can come
// back as X errors. Xlib's default handler exits the process; this one ignores
// them. Install it after the framework has opened its display.
inline void ignoreXErrors()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    if (void* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (xlib, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}

// A fresh temporary HOME and XDG_CONFIG_HOME for this process, removed when
// it goes: the framework takes ~/.config and ~/Documents from HOME, so no test
// ever touches the real user folders, and processes running side by side
// never share one.
class TemporaryHome
{
public:
    explicit TemporaryHome (const char* prefix)
    {
        std::string pattern = std::string ("/tmp/") + prefix + "-XXXXXX";

        if (const char* dir = mkdtemp (pattern.data()))
        {
            path = dir;
            setenv ("HOME", dir, 1);
            setenv ("XDG_CONFIG_HOME", dir, 1);
        }
    }

    ~TemporaryHome()
    {
        std::error_code ignored;
        if (! path.empty())
            std::filesystem::remove_all (path, ignored);
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    std::string path;
};

} // namespace TKA::test
