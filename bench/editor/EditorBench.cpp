// Time to build the product's window, with its strips decoded (cold: nothing
// in the image cache) and shared from the cache (warm: another window holds
// them), and the memory the decoded strips take.
//   xvfb-run -a quorvel_editor_bench

#include "editor/QuorvelEditor.h"
#include "processor/BaseProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
std::unique_ptr<juce::AudioProcessor> makeProcessor() { return std::unique_ptr<juce::AudioProcessor> (createPluginFilter()); }

// Every strip and artwork the window holds, counted once each.
double decodedBytes (TKA::BaseEditor& editor)
{
    // Images sharing pixel data report the same data pointer, so a strip used by several controls
    // adds its bytes once.
    juce::Array<const void*> seen;
    double bytes = 0.0;

    const auto add = [&] (const juce::Image& image) {
        if (! image.isValid())
            return;

        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        // Stride times height includes row padding: 100 rows at a stride of 256 bytes add 25600.
        if (seen.addIfNotAlreadyThere (data.data))
            bytes += (double) data.lineStride * image.getHeight();
    };

    add (editor.background.getImage());
    add (editor.about.aboutImage.getImage());
    add (editor.bannerButton.image);
    add (editor.settingsButton.image);

    // Controls of another class fail the cast and add nothing.
    for (auto* s : editor.sliders)
        if (auto* knob = dynamic_cast<TKA::Knob*> (s))
            add (knob->image);
    for (auto* b : editor.buttons)
        if (auto* toggle = dynamic_cast<TKA::Toggle*> (b))
            add (toggle->image);
    for (auto* s : editor.choiceSliders)
        if (auto* threeWay = dynamic_cast<TKA::ThreeWaySwitch*> (s))
            add (threeWay->image);

    return bytes;
}

void editorCold (benchmark::State& state)
{
    auto processor = makeProcessor();

    for (auto _ : state)
    {
        state.PauseTiming();
        // Frees just the images nobody else references, so the previous pass must have destroyed
        // its editor by now.
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();

        // An editor still open would be handed back instead of a new one, so each pass must end
        // with the reset below.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        benchmark::DoNotOptimize (editor.get());

        state.PauseTiming();
        // The reference cast throws if the editor is of another class. Each pass overwrites the
        // counter, so the last one is reported.
        state.counters["decodedMB"] = decodedBytes (dynamic_cast<TKA::BaseEditor&> (*editor)) / (1024.0 * 1024.0);
        editor.reset();
        state.ResumeTiming();
    }
}

void editorWarm (benchmark::State& state)
{
    // The held window keeps its images referenced throughout the loop. Declared before it, its
    // processor is destroyed after it. Timing needs a second processor, since this one would
    // return the window already open.
    auto holder = makeProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> held (holder->createEditorIfNeeded());
    auto processor = makeProcessor();

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        benchmark::DoNotOptimize (editor.get());

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

BENCHMARK (editorCold)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (editorWarm)->Unit (benchmark::kMillisecond)->MinTime (0.5);
} // namespace

int main (int argc, char** argv)
{
    // No settings file of the user's is read.
    char pattern[] = "/tmp/quorvel-bench-XXXXXX";
    // mkdtemp fills in the X's in place, hence the writable array; on failure it returns null and
    // the variable stays as it was.
    if (const char* dir = mkdtemp (pattern))
        setenv ("XDG_CONFIG_HOME", dir, 1);

    // Must outlive the benchmarks, whose windows need JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
