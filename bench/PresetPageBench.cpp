// Preset page: one search keystroke (a new root, the 200 rows filtered, the tree laid out, the
// visible cells made, the page painted) against painting the same page without a rebuild.
// Run in a Release build; figures in bench/README.md.

#include <benchmark/benchmark.h>

#include "presets/MVPresetTreeView.h"
#include "presets/MVPresetView.h"
#include "stores/PresetModel.h"
#include "support/MessagePump.h"

namespace
{
    // The preset page's size inside the main page at start.
    constexpr int pageWidth = 770, pageHeight = 600;

    // Typed key by key: every prefix narrows the rows a little, the last letter matches none.
    const juce::String word ("reverbplates");

    struct PresetPageBench
    {
        PresetPageBench()
        {
            auto* store = PresetModel::getInstance();

            for (int slot = 0; slot < PresetModel::numSlots; ++slot)
            {
                auto record = store->copyRecord (slot);
                const auto name = slot % 3 == 0 ? "Reverb plate " + juce::String (slot)
                                : slot % 3 == 1 ? "Reverb hall " + juce::String (slot)
                                                : "Room " + juce::String (slot);
                PresetRecord::writeNameField (record.name, name.removeCharacters (" ").substring (0, 31));
                PresetRecord::writeNameField (record.irName, "Plate " + juce::String (slot));
                store->storeRecord (slot, record);
            }

            parent.setSize (pageWidth, pageHeight);
            parent.addAndMakeVisible (page);
            page.setBounds (parent.getLocalBounds());
            pumpPendingMessages();
        }

        ~PresetPageBench()
        {
            page.searchBar.textEditor.setText ({}, true);
            pumpPendingMessages();
        }

        void paint()
        {
            juce::Graphics g (image);
            page.paintEntireComponent (g, false);
        }

        juce::Component parent;
        MVPresetView page { &parent };
        juce::Image image { juce::Image::ARGB, pageWidth, pageHeight, true };
    };

    void BM_PresetSearchKeystroke (benchmark::State& state)
    {
        PresetPageBench bench;
        int rowsShown = 0;

        for (auto _ : state)
        {
            for (int i = 1; i <= word.length(); ++i)
            {
                bench.page.searchBar.textEditor.setText (word.substring (0, i), true);
                pumpPendingMessages();   // the change notice, then the tree's layout
                bench.paint();
                rowsShown += bench.page.getPresetTreeView().treeView.getRootItem()->getNumSubItems();
            }

            state.PauseTiming();
            bench.page.searchBar.textEditor.setText ({}, true);
            pumpPendingMessages();
            state.ResumeTiming();
        }

        state.counters["ms_per_key"] = benchmark::Counter ((double) state.iterations() * word.length() / 1000.0,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        benchmark::DoNotOptimize (rowsShown);
    }

    void BM_PresetPagePaint (benchmark::State& state)
    {
        PresetPageBench bench;

        for (auto _ : state)
            for (int i = 1; i <= word.length(); ++i)
            {
                pumpPendingMessages();
                bench.paint();
            }

        state.counters["ms_per_key"] = benchmark::Counter ((double) state.iterations() * word.length() / 1000.0,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

BENCHMARK (BM_PresetSearchKeystroke)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PresetPagePaint)->Unit (benchmark::kMillisecond);
