/*
 * Tests the capacity text and bar fraction of MVManageView, and the order in which the loaded
 * callback set on its disk view reads the preset files and calls the handler.
 */
#include "app/MVManageView.h"
#include "stores/StoresFixture.h"

#include <gtest/gtest.h>

namespace
{
    constexpr double gib = 1073741824.0;

    // Rounds to whole bytes, so fractional gibibytes such as 13.97 are exact only to the byte.
    juce::int64 bytes (double gibibytes)   { return (juce::int64) std::llround (gibibytes * gib); }
}

TEST (MVManageViewTest, TextAndBarFromFreeAndTotalBytes)
{
    struct Case { juce::int64 freeBytes, totalBytes; const char* text; double fraction; };

    // The text is used over total, with used being total minus free clamped to between 0 and
    // total: 14.84 - 13.97 gives 0.87G, 6.5 - 0.5 gives 6G with no decimals, and a total of zero
    // or below shows 0G/0G with fraction 0.
    const Case cases[] = {
        { bytes (20),    bytes (30),    "10G/30G",          1.0 / 3.0 },
        { bytes (13.97), bytes (14.84), "0.87G/14.84G",     (14.84 - 13.97) / 14.84 },
        { 0,             bytes (14.84), "14.84G/14.84G",    1.0 },
        { bytes (14.84), bytes (14.84), "0G/14.84G",        0.0 },
        { 0,             0,             "0G/0G",            0.0 },
        { bytes (5),     0,             "0G/0G",            0.0 },
        { bytes (40),    bytes (30),    "0G/30G",           0.0 },   // free beyond total
        { -bytes (1),    bytes (30),    "30G/30G",          1.0 },   // used never beyond total
        { bytes (1),     -bytes (2),    "0G/0G",            0.0 },
        { bytes (0.5),   bytes (6.5),   "6G/6.5G",          6.0 / 6.5 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (MVManageView::formatCapacity (c.freeBytes, c.totalBytes), juce::String (c.text)) << c.text;
        EXPECT_NEAR (MVManageView::capacityFraction (c.freeBytes, c.totalBytes), c.fraction, 1e-6) << c.text;
    }
}

// The loaded callback the main page installs on the IR page: nothing until the main
// component's handler is there, then the preset files, the rows and the handler, in that order.
class MVManageViewLoadTest : public StoresTest {};

TEST_F (MVManageViewLoadTest, LoadedCallbackReadsThePresetFilesThenCallsTheHandler)
{
    // 200 records named Bank fill the volume's bank before it is made the current one.
    PresetRecord records[200];
    for (auto& r : records)
        r = PedalVolume::makeRecord ("Bank");
    volume->writeBank (records, false);
    volume->makeCurrent();

    MVManageView view;
    ASSERT_NE (view.diskView.loadedCallback, nullptr);

    view.diskView.loadedCallback();
    // With onLoaded still unset, the callback reads nothing.
    EXPECT_FALSE (presets().isBankLoaded());

    juce::StringArray calls;
    view.onLoaded = [&]
    {
        calls.add ("handler");
        // Inside the handler the records have already been read.
        EXPECT_EQ (presets().records[0].getNameText(), "Bank");
    };

    view.diskView.loadedCallback();
    EXPECT_EQ (calls, juce::StringArray ({ "handler" }));
    EXPECT_TRUE (presets().isBankLoaded());
}
