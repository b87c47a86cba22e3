#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <dlfcn.h>

namespace
{
// Plain Xvfb runs no window manager, so focus and stacking requests on our
// windows can come back as X errors. Xlib's default handler exits the
// process; ours ignores them, as a test of our own code has no use for them.
int ignoreXError (void*, void*) { return 0; }

void installXErrorHandler()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    if (void* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (xlib, "XSetErrorHandler")))
            setHandler (ignoreXError);
}

// Keeps the framework (message manager, fonts, image cache) alive for every test.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        // Opens the display (the framework installs its handlers then), so
        // ours goes in last.
        juce::Desktop::getInstance().getDisplays();
        installXErrorHandler();
    }

    void TearDown() override { juceInit.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
};

// The settings file lives under the per-user configuration folder: point it
// at a fresh temporary folder so no test ever touches the real one.
void useTemporaryConfigFolder()
{
    char pattern[] = "/tmp/quorvel-tests-XXXXXX";
    if (const char* dir = mkdtemp (pattern))
    {
        setenv ("XDG_CONFIG_HOME", dir, 1);
        // The framework reads no XDG variables: it takes ~/.config and
        // ~/Documents from HOME, so that moves too.
        setenv ("HOME", dir, 1);
    }
}
} // namespace

int main (int argc, char** argv)
{
    useTemporaryConfigFolder();
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
    return RUN_ALL_TESTS();
}
