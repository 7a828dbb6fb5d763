#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

/**
    The process-wide shared constants: the three text sizes, the language flag, the preset
    store's readiness and the rows currently selected or playing on the preset and IR pages.
    It also carries the volume finder and the program's message box.

    There is at most one instance. Start-up creates it before the device link can deliver
    anything; getInstance() creates it for whoever comes first.
*/
class ConstVar : public juce::DeletedAtShutdown
{
public:
    ConstVar();
    ~ConstVar() override;

    /** getInstance() makes the instance on first use; getInstanceWithoutCreating() is for
        code that must not. */
    JUCE_DECLARE_SINGLETON (ConstVar, false)

    //==============================================================================
    /** Text sizes in pixels: 14, 15 and 22 until start-up shifts them by the font-size setting. */
    float smallFontSize = 14.0f;
    float mediumFontSize = 15.0f;
    float largeFontSize = 22.0f;

    /** Shifts the three sizes for the "FontSize" setting: "0" makes them 2 px larger, "2"
        2 px smaller; "1", an empty or any other value leaves them. Called once at start-up. */
    void applyFontSizeSetting (int fontSizeSetting);

    /** Set once, when the preset store is first created; read on the MIDI input thread. */
    std::atomic<bool> presetStoreReady { false };

    /** The preset tree row selected on the preset page, −1 for none. */
    int currentPresetRow = -1;

    /** The IR list row whose preview is playing, −1 for none. */
    int playingIRRow = -1;

    /** The IR list row selected on the IR page, −1 for none. The page sets it; a worker that
        removes list entries above it lowers it. Both do so holding DiskModel::irListLock, so
        that the row keeps naming its entry; the page reads it without the lock. */
    std::atomic<int> selectedIRRow { -1 };

    /** 1 when the English translation is in use, 0 for Chinese. */
    int isEnglish = 1;

    //==============================================================================
    /** True when a pedal volume is mounted, and then the device volume names it; false
        otherwise, leaving the device volume as it was.

        A volume reported by the disk-event callbacks (which check the disk's vendor and model)
        is kept while it still holds "SYS" and "IRFiles"; otherwise the first folder in the
        volumes roots that holds both entries is taken. */
    bool findDeviceVolume();

    //==============================================================================
    /** Shows the program's message box and returns at once.

        The box has `titleText` in its title band, `messageText` below it, one button per name
        (in order) and, when `showDontShowAgain` is true, a "Don't show this again" toggle.
        The texts are shown as given (callers translate them). When a button is pressed the
        box closes and `resultCallback`, when set, is called once on the message thread with
        the button's index in `buttonNames` and the toggle's state (false without a toggle).
        Several boxes may be open at once. Message thread only. */
    void getMVAlertWindow (const juce::String& titleText, const juce::String& messageText,
                           juce::Array<juce::String> buttonNames,
                           std::function<void (int, bool)> resultCallback,
                           bool showDontShowAgain);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConstVar)
};
