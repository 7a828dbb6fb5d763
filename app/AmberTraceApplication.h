#pragma once

#include "app/MainComponent.h"
#include "platform/DesktopSession.h"
#include "platform/XEventQueueWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    The application: builds the main window at start-up, quits on the window's close button,
    the system's request and the signals the entry point routes here, and shuts down in order.

    A quit while a progress window runs is held until that window has gone: the pedal must not
    withdraw its volume, nor the pages go, under a worker that writes to it.
*/
class AmberTraceApplication : public juce::JUCEApplication
{
public:
    AmberTraceApplication();
    ~AmberTraceApplication() override;

    const juce::String getApplicationName() override        { return JUCE_APPLICATION_NAME_STRING; }
    const juce::String getApplicationVersion() override     { return JUCE_APPLICATION_VERSION_STRING; }
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override;

    //==============================================================================
    /** The main window: native title bar, its content resizable through the border within
        970 × 700 and 10000 × 10000; closing it quits. */
    class MainWindow : public juce::DocumentWindow,
                       private juce::Timer
    {
    public:
        MainWindow (const juce::String& name, MainComponent::DiskSessionMaker makeDiskSession);
        ~MainWindow() override;

        void closeButtonPressed() override;
        void moved() override;
        void resized() override;

        /** The content's limits. */
        static constexpr int minimumWidth = 970, minimumHeight = 700, maximumSize = 10000;

        /** The limits given to the window for a native frame of this size: JUCE takes them for
            the whole window, frame included, and gives the window manager what is left for the
            content. */
        static juce::Rectangle<int> limitsForFrame (juce::BorderSize<int> frame);

        std::unique_ptr<MainComponent> mainComponent;

    private:
        void timerCallback() override;
        void keepContentLimits();

        juce::BorderSize<int> limitsFrame;
        int framePolls = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

    //==============================================================================
    /** Where the disk events come from; the system's unless a test replaces it before
        initialise(). */
    MainComponent::DiskSessionMaker makeDiskSession;

    /** Ends the message loop; tests replace it. */
    std::function<void()> endLoop;

    /** Set by the entry point: Ctrl+C, SIGTERM and SIGHUP quit as the close
        button does. */
    bool routesQuitSignals = false;

    /** The entry point's lock on being the user's one running copy (null in tests): a later
        copy's request to show the window brings it to the front. */
    platform::InstanceLock* instanceLock = nullptr;

    /** Brings the window to the front, restored if it was minimised. */
    void showWindowToTheUser();

    /** True once a quit was asked for (it may be waiting for a progress window). */
    bool isQuitting() const noexcept        { return quitting; }

    std::unique_ptr<MainWindow> mainWindow;

private:
    // Gets the window's X events read when a round trip left them queued (the close button's
    // request among them).
    std::unique_ptr<platform::XEventQueueWatch> xEventQueueWatch;
    bool quitting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmberTraceApplication)
};
