// Real windows: run under Xvfb (the test command does). Skipped without a display.

#include "ui/DeviceCheck.h"
#include "ui/MVAlertWindowLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include "support/MessagePump.h"
#include "support/PedalVolume.h"
#include "support/StoresReset.h"

#include <gtest/gtest.h>

namespace
{
    // The stores are reset before and after each case, so a volume made current in one case is not
    // seen by the next.
    struct DeviceCheckUnderXvfb : public ::testing::Test
    {
        void SetUp() override
        {
            if (! hasDisplay())
                GTEST_SKIP() << "needs a display (run under xvfb-run)";

            resetStoresForTesting();
        }

        void TearDown() override
        {
            while (auto* modal = juce::Component::getCurrentlyModalComponent())
            {
                modal->exitModalState (-1);
                pumpPendingMessages();
            }

            resetStoresForTesting();
        }
    };
}

TEST_F (DeviceCheckUnderXvfb, WithTheVolumeItPassesSilently)
{
    // With a live volume made current, the check passes and opens no alert, even after pending
    // messages are handled.
    const PedalVolume volume;
    volume.makeCurrent();

    EXPECT_TRUE (checkDeviceVolume());
    pumpPendingMessages();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (DeviceCheckUnderXvfb, WithoutTheVolumeItSaysSoAndFails)
{
    juce::File gone;
    {
        // The volume goes out of scope after being made current, so its root is removed while it
        // is still the current one. The check must then fail.
        const PedalVolume volume;
        volume.makeCurrent();
        gone = volume.getRoot();
    }
    ASSERT_FALSE (gone.exists());

    EXPECT_FALSE (checkDeviceVolume());

    juce::AlertWindow* alert = nullptr;
    // The failure alert is found through the modal stack. Its title is on its look-and-feel, and
    // it must offer a single button.
    ASSERT_TRUE (pumpMessagesUntil ([&]
    {
        alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        return alert != nullptr;
    }));

    auto* look = dynamic_cast<MVAlertWindowLookAndFeel*> (&alert->getLookAndFeel());
    ASSERT_NE (look, nullptr);
    EXPECT_EQ (look->title, "Operation failed");
    EXPECT_EQ (alert->getNumButtons(), 1);
}
