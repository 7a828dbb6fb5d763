// Real windows: run under Xvfb (the CI script does; locally use xvfb-run). Skipped without a display.

#include "core/ConstVar.h"
#include "core/FileNameRule.h"
#include "support/AlertText.h"
#include "support/GallerySheet.h"
#include "support/MessagePump.h"
#include "ui/ButtonLookAndFeel.h"
#include "ui/MVAlertWindowLookAndFeel.h"
#include "ui/SharedFonts.h"

#include <gtest/gtest.h>

namespace
{
    // Each case needs a real display; without one every case is skipped before it opens a window.
    struct AlertHelperUnderXvfb : public ::testing::Test
    {
        void SetUp() override
        {
            if (! hasDisplay())
                GTEST_SKIP() << "needs a display (run under xvfb-run)";
        }

        void TearDown() override
        {
            // Nothing may stay open for the next case.
            while (auto* modal = juce::Component::getCurrentlyModalComponent())
            {
                modal->exitModalState (-1);
                pumpPendingMessages();
            }
        }

        // Waits by pumping messages until the top modal component is an AlertWindow, because the
        // alert is reached only through the modal stack. Returns nullptr if pumpMessagesUntil
        // gives up first.
        static juce::AlertWindow* openAlert()
        {
            juce::AlertWindow* alert = nullptr;
            const auto came = pumpMessagesUntil ([&]
            {
                alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
                return alert != nullptr;
            });
            return came ? alert : nullptr;
        }

        // Looks only at direct children and returns the first of the type whose button text
        // matches. An empty text accepts the first child of that type.
        template <typename ComponentType>
        static ComponentType* findChild (juce::Component& parent, const juce::String& text)
        {
            for (auto* child : parent.getChildren())
                if (auto* c = dynamic_cast<ComponentType*> (child))
                    if (text.isEmpty() || c->getButtonText() == text)
                        return c;
            return nullptr;
        }

        struct Result
        {
            // The starting values are ones the callback would overwrite: -2 is neither a button
            // index nor -1, and true lets a later false prove the callback wrote the toggle state.
            int calls = 0, button = -2;
            bool dontShowAgain = true;
        };

        static std::function<void (int, bool)> recordInto (Result& r)
        {
            // Captures r by reference, so the Result must outlive the alert's callback.
            return [&r] (int button, bool toggle) { ++r.calls; r.button = button; r.dontShowAgain = toggle; };
        }
    };
}

TEST_F (AlertHelperUnderXvfb, EachButtonReturnsItsIndexAndTheToggleIsFalseWithoutIt)
{
    // Indices follow the button list's order: pressing "Later" must report 1. With the last
    // argument false the alert has no toggle, and the callback still receives false.
    for (int pressed = 0; pressed < 3; ++pressed)
    {
        Result result;
        ConstVar::getInstance()->getMVAlertWindow ("Warning", "Are you sure to delete the selected IR?",
                                                   { "OK", "Later", "Cancel" }, recordInto (result), false);
        auto* alert = openAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), " ");
        EXPECT_TRUE (alert->isAlwaysOnTop());
        EXPECT_EQ (findChild<juce::ToggleButton> (*alert, {}), nullptr);

        auto* laf = dynamic_cast<MVAlertWindowLookAndFeel*> (&alert->getLookAndFeel());
        ASSERT_NE (laf, nullptr);
        EXPECT_EQ (laf->title, "Warning");

        const juce::StringArray names { "OK", "Later", "Cancel" };
        auto* button = findChild<juce::TextButton> (*alert, names[pressed]);
        ASSERT_NE (button, nullptr);
        button->triggerClick();

        // The SafePointer becomes null once the window is deleted, so the wait covers both the
        // callback and the deletion that follows it.
        const juce::Component::SafePointer<juce::Component> watch (alert);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return result.calls > 0 && watch == nullptr; })) << names[pressed];

        EXPECT_EQ (result.calls, 1);
        EXPECT_EQ (result.button, pressed);
        EXPECT_FALSE (result.dontShowAgain);
        EXPECT_EQ (watch.getComponent(), nullptr) << "the window is deleted after its callback";
    }
}

TEST_F (AlertHelperUnderXvfb, TheDontShowAgainToggleStateReachesTheCallback)
{
    // The toggle starts unticked in both rounds. Its state is set without notification, so only
    // the click on OK passes it to the callback.
    for (const auto ticked : { false, true })
    {
        Result result;
        ConstVar::getInstance()->getMVAlertWindow ("Warning", "Restart the device after changes.",
                                                   { "OK" }, recordInto (result), true);
        auto* alert = openAlert();
        ASSERT_NE (alert, nullptr);

        auto* toggle = findChild<juce::ToggleButton> (*alert, "Don't show this again");
        ASSERT_NE (toggle, nullptr);
        EXPECT_EQ (toggle->getWidth(), 200);
        EXPECT_EQ (toggle->getHeight(), 30);
        EXPECT_FALSE (toggle->getToggleState());

        // The toggle's state at the moment OK is clicked is what the callback receives.
        toggle->setToggleState (ticked, juce::dontSendNotification);
        findChild<juce::TextButton> (*alert, "OK")->triggerClick();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return result.calls > 0; }));

        EXPECT_EQ (result.calls, 1);
        EXPECT_EQ (result.button, 0);
        EXPECT_EQ (result.dontShowAgain, ticked);
    }
}

TEST_F (AlertHelperUnderXvfb, AnEmptyCallbackOnlyClosesAndSeveralAlertsCanBeOpen)
{
    Result second;
    // An empty callback is allowed: this alert must still open and close on its button.
    ConstVar::getInstance()->getMVAlertWindow ("First", "no callback", { "OK" }, {}, false);
    auto* first = openAlert();
    ASSERT_NE (first, nullptr);
    const juce::Component::SafePointer<juce::Component> firstWatch (first);

    ConstVar::getInstance()->getMVAlertWindow ("Second", "with callback", { "OK" }, recordInto (second), false);
    auto* top = openAlert();
    ASSERT_NE (top, nullptr);
    // The second alert is now the top modal, so openAlert returns it rather than the first one.
    EXPECT_NE (top, first);

    findChild<juce::TextButton> (*top, "OK")->triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return second.calls > 0; }));
    EXPECT_EQ (second.button, 0);
    // Closing the top alert leaves the one beneath it open.
    EXPECT_NE (firstWatch.getComponent(), nullptr);

    findChild<juce::TextButton> (*first, "OK")->triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return firstWatch == nullptr; }));
}

TEST_F (AlertHelperUnderXvfb, TheDontShowAgainToggleShowsItsTextWholeAtEveryFontSize)
{
    // The three "FontSize" settings, and a medium size beyond the largest, where a box of fixed
    // width squeezes the English text.
    const float beyondTheLargest = 26.0f;

    for (const auto& language : galleryLanguages)
    {
        const ScopedGalleryLanguage scopedLanguage (language);

        // i runs to 3: rounds 0–2 apply the three settings, and round 3 reapplies the largest one
        // and then raises the medium size to 26.
        for (int i = 0; i <= 3; ++i)
        {
            SCOPED_TRACE (juce::String (language.suffix) + " " + (i < 3 ? galleryFontSizes[i].label : "beyond"));
            const ScopedGalleryFontSize scopedSize (galleryFontSizes[juce::jmin (i, 2)]);

            if (i == 3)
                ConstVar::getInstance()->mediumFontSize = beyondTheLargest;

            ConstVar::getInstance()->getMVAlertWindow ("Warning", "Restart the device after changes.",
                                                       { "OK" }, {}, true);
            auto* alert = openAlert();
            ASSERT_NE (alert, nullptr);
            auto* toggle = findChild<juce::ToggleButton> (*alert, {});
            ASSERT_NE (toggle, nullptr);

            const auto label = ButtonLookAndFeel::getToggleLabelArea (toggle->getWidth(), toggle->getHeight());
            // The toggle's label area, taken from the toggle's actual size, must be at least as
            // wide as its text in the medium font, so the text is not cut.
            EXPECT_GE ((float) label.getWidth(), sharedfonts::medium().getStringWidthFloat (toggle->getButtonText()));
            EXPECT_GE (toggle->getWidth(), 200);
            // The toggle must also stay inside the alert's width.
            EXPECT_LE (toggle->getRight(), alert->getWidth());

            // Closed inside the loop so that the next openAlert finds the new alert and not this
            // one.
            alert->exitModalState (-1);
            pumpPendingMessages();
        }
    }
}

TEST_F (AlertHelperUnderXvfb, TheForbiddenCharactersStayTogetherOnOneLine)
{
    const auto list = juce::String ("\\ / : * ? \" < > |");

    for (const auto& language : galleryLanguages)
    {
        const ScopedGalleryLanguage scopedLanguage (language);

        for (const auto& size : galleryFontSizes)
        {
            const ScopedGalleryFontSize scopedSize (size);

            // With no prefix, the list ends the message. With a file-name line first, the message
            // wraps differently.
            for (const auto& prefix : { juce::String(), juce::String ("Hall:2.wav\n"), juce::String ("A/B.preset\n") })
            {
                ConstVar::getInstance()->getMVAlertWindow (TRANS ("Rename"), prefix + forbiddenFileNameMessage(), { TRANS ("OK") }, nullptr, false);
                auto* alert = openAlert();
                ASSERT_NE (alert, nullptr);

                const auto lines = getAlertMessageLines (*alert);
                const auto where = juce::String (language.suffix) + " " + size.label + " " + prefix.quoted() + ": " + lines.joinIntoString (" | ");
                // The last wrapped line ends with the whole list, so a wrap did not split it. Line
                // wrapping must not change the message text itself.
                EXPECT_TRUE (lines[lines.size() - 1].endsWith (list)) << where;
                EXPECT_EQ (getAlertMessage (*alert), prefix + forbiddenFileNameMessage()) << where;

                alert->exitModalState (0);
                pumpPendingMessages();
            }
        }
    }
}
