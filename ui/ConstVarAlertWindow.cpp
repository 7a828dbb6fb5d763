#include "core/ConstVar.h"
#include "core/FileNameRule.h"

#include "ui/ButtonLookAndFeel.h"
#include "ui/MVAlertWindowLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // Everything one message box is made of; it lives until its callback has returned. The
    // window goes first, then the toggle and the look-and-feels it was drawn with.
    struct AlertParts : public juce::ModalComponentManager::Callback
    {
        std::unique_ptr<MVAlertWindowLookAndFeel> alertLookAndFeel;
        std::unique_ptr<ButtonLookAndFeel> toggleLookAndFeel;
        std::unique_ptr<juce::ToggleButton> toggle;
        std::unique_ptr<juce::AlertWindow> window;
        std::function<void (int, bool)> resultCallback;

        void modalStateFinished (int result) override
        {
            if (resultCallback)
                resultCallback (result, toggle->getToggleState());

            window.reset();
            toggle.reset();
            toggleLookAndFeel.reset();
            alertLookAndFeel.reset();
        }
    };
}

void ConstVar::getMVAlertWindow (const juce::String& titleText, const juce::String& messageText,
                                 juce::Array<juce::String> buttonNames,
                                 std::function<void (int, bool)> resultCallback,
                                 bool showDontShowAgain)
{
    auto parts = std::make_unique<AlertParts>();
    parts->resultCallback = std::move (resultCallback);

    // The window's own title line stays blank; the look-and-feel draws the visible title.
    parts->window = std::make_unique<juce::AlertWindow> (juce::translate (" "), keepForbiddenCharactersTogether (messageText),
                                                         juce::MessageBoxIconType::NoIcon, nullptr);
    parts->alertLookAndFeel = std::make_unique<MVAlertWindowLookAndFeel>();
    parts->alertLookAndFeel->title = titleText;
    parts->window->setAlwaysOnTop (true);

    // Screen readers announce the box by its title and message (the window's own title is blank).
    parts->window->setTitle (titleText);
    parts->window->setDescription (messageText);
    parts->window->setLookAndFeel (parts->alertLookAndFeel.get());

    parts->toggle = std::make_unique<juce::ToggleButton>();
    parts->toggle->setToggleState (false, juce::dontSendNotification);

    if (showDontShowAgain)
    {
        parts->toggle->setButtonText (juce::translate ("Don't show this again"));
        parts->toggleLookAndFeel = std::make_unique<ButtonLookAndFeel>();
        parts->toggle->setLookAndFeel (parts->toggleLookAndFeel.get());
        parts->window->addCustomComponent (parts->toggle.get());
        // Wider than 200 when the text needs it (the largest font size): a fixed box squeezed it.
        parts->toggle->setSize (juce::jmax (200, ButtonLookAndFeel::getToggleWidthForText (parts->toggle->getButtonText(), 30)), 30);
    }

    for (int i = 0; i < buttonNames.size(); ++i)
        parts->window->addButton (buttonNames[i], i);

    auto* window = parts->window.get();
    window->enterModalState (true, parts.release(), false);
}
