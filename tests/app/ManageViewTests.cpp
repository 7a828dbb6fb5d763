#include "app/MVManageView.h"
#include "stores/StoresFixture.h"

// The loaded callback the main page installs on the IR page: nothing until the main
// component's handler is there, then the preset files, the rows and the handler, in that order.
class ManageViewTest : public StoresTest {};

TEST_F (ManageViewTest, LoadedCallbackReadsThePresetFilesThenCallsTheHandler)
{
    PresetRecord records[200];
    for (auto& r : records)
        r = PedalVolume::makeRecord ("Bank");
    volume->writeBank (records, false);
    volume->makeCurrent();

    MVManageView view;
    ASSERT_NE (view.diskView.loadedCallback, nullptr);

    view.diskView.loadedCallback();
    EXPECT_FALSE (presets().isBankLoaded());

    juce::StringArray calls;
    view.onLoaded = [&]
    {
        calls.add ("handler");
        EXPECT_EQ (presets().records[0].getNameText(), "Bank");
    };

    view.diskView.loadedCallback();
    EXPECT_EQ (calls, juce::StringArray ({ "handler" }));
    EXPECT_TRUE (presets().isBankLoaded());
}
