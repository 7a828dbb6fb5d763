// The main component where an unguarded shell would go wrong: timers of a lost connection,
// quitting or a returning volume while a worker writes to the pedal, the commands that bring
// IRs, and an update that fails.
// Real windows: run under Xvfb (the test command does). Skipped without a display.

#include "ShellDriveFixture.h"

#include "core/PageCommands.h"
#include "irs/LoadDisk.h"

namespace
{
    /** Indexes into what the pedal received. */
    int firstIndexOf (const std::vector<std::vector<juce::uint8>>& received,
                      const std::function<bool (const std::vector<juce::uint8>&)>& match)
    {
        for (size_t i = 0; i < received.size(); ++i)
            if (match (received[i]))
                return (int) i;

        return -1;
    }
}

//==============================================================================
namespace
{
    struct ReplugCase
    {
        const char* name;
        int secondsUnplugged;   ///< how long the cable stays out
        int silentQueries;      ///< state queries of the new connection the pedal leaves unanswered
        bool presentsVolume;    ///< the new connection's pedal presents its volume when asked
    };

    void PrintTo (const ReplugCase& c, std::ostream* os)   { *os << c.name; }

    const ReplugCase replugCases[] = {
        { "AtOnce",                 0, 0, true },
        { "LateWithASlowHandshake", 4, 3, false },
    };

    class ShellReplug : public ShellDriveTest,
                        public ::testing::WithParamInterface<ReplugCase>
    {
    };
}

TEST_P (ShellReplug, NewConnectionIsNotDrivenByTheOldOnesTimers)
{
    const auto& c = GetParam();

    // The storage requests run: the pedal is slow to present its volume.
    keepVolumeAway();
    plugIn();
    handshake();
    tickTimer (MainComponent::versionTimerId);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return running (MainComponent::storageTimerId); }));
    tickTimer (MainComponent::storageTimerId);
    tickTimer (MainComponent::storageTimerId);
    settle();
    ASSERT_EQ (storageValues(), (std::vector<int> { 1, 1 }));

    if (c.presentsVolume)
        presentVolumeAgain();

    // The cable is pulled; the link notices.
    pedal->unplug();
    rig->tick();
    settle();
    ASSERT_EQ (events.count ("disconnected"), 1);
    pedal->clearReceived();
    const auto versionsBefore = events.count ("version");

    // The program's time goes on: the link's tenth-of-a-second ticks, the main component's seconds.
    bool reopened = false;
    int lossesBefore = 0;

    const auto runSecond = [&] (int s)
    {
        if (s == c.secondsUnplugged)
            pedal->plugIn();

        for (int i = 0; i < 10; ++i)
        {
            rig->tick();
            pumpPendingMessages();

            if (! reopened && rig->getState() == MIDIUSBFsm::portsOpen)
            {
                reopened = true;
                lossesBefore = events.count ("disconnected");
            }
        }

        pedal->silent = main().handshakeTicks < c.silentQueries;
        second();
        pedal->silent = false;
    };

    // Until the new connection has its version (and, with the volume, has started its load).
    const auto arrived = [&]
    {
        return c.presentsVolume ? main().manageView->diskView.currentLoad != nullptr || main().manageView->isVisible()
                                : events.count ("version") > versionsBefore;
    };

    int s = 0;

    for (; s < 30 && ! arrived(); ++s)
        runSecond (s);

    ASSERT_TRUE (reopened);
    ASSERT_TRUE (arrived());

    if (c.presentsVolume)
    {
        ASSERT_TRUE (pumpMessagesUntil ([&] { return main().manageView->isVisible(); }));

        // And ten seconds more on the working screen.
        for (int end = s + 10; s < end; ++s)
            runSecond (s);

        EXPECT_EQ (screen(), Screen::main);
    }

    EXPECT_EQ (events.count ("disconnected"), lossesBefore) << "the new connection was disconnected";

    // The new pedal was asked for its volume only after its state and version.
    const auto received = pedal->getReceived();
    const auto firstPoll = firstIndexOf (received, isVersionPoll);
    const auto firstStorage = firstIndexOf (received, [] (auto& m) { return storageValueOf (m) >= 0; });
    ASSERT_GE (firstPoll, 0);
    EXPECT_TRUE (firstStorage < 0 || firstStorage > firstPoll) << firstStorage << " " << firstPoll;
    EXPECT_EQ (storageValues(), c.presentsVolume ? std::vector<int> { 1 } : std::vector<int> {});
}

INSTANTIATE_TEST_SUITE_P (Cases, ShellReplug, ::testing::ValuesIn (replugCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
namespace
{
    enum class Work { idle, alertOpen, loadReads, loadRetries, irImport, firmwareTransfer };

    struct WorkCase
    {
        const char* name;
        Work work;
    };

    void PrintTo (const WorkCase& c, std::ostream* os)   { *os << c.name; }

    /** Workers that write to or read from the pedal with their progress window open. */
    const WorkCase workCases[] = {
        { "IRImport",    Work::irImport },
        { "LoadRetries", Work::loadRetries },
    };

    /** Every moment a quit can come at. */
    const WorkCase quitCases[] = {
        { "Idle",             Work::idle },
        { "AlertOpen",        Work::alertOpen },
        { "LoadReads",        Work::loadReads },
        { "LoadWaitsForIRs",  Work::loadRetries },
        { "IRImport",         Work::irImport },
        { "FirmwareTransfer", Work::firmwareTransfer },
    };

    /** Brings the program to one of the moments above. */
    class ShellWorkDriver : public ShellDriveTest
    {
    protected:
        void TearDown() override
        {
            ShellDriveTest::TearDown();
            LoadDisk::setRetryWaitForTesting (0);
        }

        void startWork (Work work)
        {
            switch (work)
            {
                case Work::idle:
                    connectLoadAndDismissWarning();
                    break;

                case Work::alertOpen:
                    connectAndLoad();
                    ASSERT_NE (userInput::waitForAlert(), nullptr);
                    break;

                case Work::loadReads:
                    // The load is launched and has not come back to the message thread.
                    connectUntilVolumeWait();
                    tickTimer (MainComponent::volumeTimerId);
                    ASSERT_NE (main().manageView->diskView.currentLoad.load(), nullptr);
                    break;

                case Work::irImport:
                {
                    connectLoadAndDismissWarning();

                    // A ready IR of the user's: it is copied unchanged onto the pedal.
                    irImage = PedalVolume::makeIRImage (2, 0.5, 7);
                    const auto source = files.getFile().getChildFile ("Plate.hrir");
                    ASSERT_TRUE (source.replaceWithData (irImage.getData(), irImage.getSize()));

                    main().manageView->diskView.importChosenIRFiles ({ source });
                    ASSERT_EQ (StoreProgressWindow::getNumOpen(), 1);
                    break;
                }

                case Work::loadRetries:
                    // The pedal's IR folder is empty: the load waits for it between tries. The
                    // wait is made ten minutes long, so the load is still waiting whenever the
                    // test acts, however slow the machine: only the test lets it look again.
                    for (const auto& f : volume.getIRFolder().findChildFiles (juce::File::findFiles, false))
                        f.deleteFile();

                    LoadDisk::setRetryWaitForTesting (10 * 60 * 1000);
                    connectUntilVolumeWait();
                    tickTimer (MainComponent::volumeTimerId);
                    ASSERT_NE (main().manageView->diskView.currentLoad.load(), nullptr);
                    // Just counted a retry: it waits before it looks again.
                    ASSERT_TRUE (pumpMessagesUntil ([&] { return main().manageView->diskView.loadRetryCount > 0; }));
                    break;

                case Work::firmwareTransfer:
                    // Update mode with a file chosen on the firmware page; the pedal stops
                    // answering in the middle of the blocks.
                    attachFirmware();
                    firmware->silentAfter = 4;
                    FirmwareManager::getInstance()->setFirmwarePath (writeFirmwareFile().getFullPathName());
                    plugIn();
                    handshake();
                    ASSERT_TRUE (pumpMessagesUntil ([&] { return firmwareMessagesReceived() >= 4; }));
                    settle();
                    ASSERT_TRUE (engine().isUpdateRunning());
                    break;
            }
        }

        /** Lets a retrying load find what it waits for: the IR arrives and the load's next
            try comes now. */
        void letWorkEnd (Work work)
        {
            if (work != Work::loadRetries)
                return;

            volume.addIR ("Late", 2, 0.2, 9);

            if (auto* load = main().manageView->diskView.currentLoad.load())
                load->notify();
        }

        /** One second of the program's time, with the firmware engine's reply timer while the
            engine is there. */
        void secondWithTheEngine()
        {
            if (auto* e = main().connectedView.firmwareUpdate.get())
                if (rig->clock.isTimerRunning (*e, FirmwareUpdate::replyTimerId))
                    e->timerCallback (FirmwareUpdate::replyTimerId);

            second();
        }

        juce::File importedIR() const   { return volume.getIRFolder().getChildFile ("Plate.hrir"); }

        juce::MemoryBlock irImage;
    };

    class ShellDuringWork : public ShellWorkDriver,
                            public ::testing::WithParamInterface<WorkCase>
    {
    protected:
        void startWork()    { ShellWorkDriver::startWork (GetParam().work); }
        void letWorkEnd()   { ShellWorkDriver::letWorkEnd (GetParam().work); }
    };

    class ShellQuit : public ShellWorkDriver,
                      public ::testing::WithParamInterface<WorkCase>
    {
    };
}

TEST_P (ShellQuit, EndsOnceAndNothingStartsAfterIt)
{
    const auto work = GetParam().work;
    startWork (work);

    if (HasFatalFailure())
        return;

    const auto requestsBefore = requestsReceived (0);
    const auto firmwareBefore = firmwareMessagesReceived();
    const auto checksBefore = updateChecks;
    // The warning left open stays; a progress window's own alert goes with it.
    auto* const alertBefore = work == Work::alertOpen ? userInput::findAlert() : nullptr;

    app->systemRequestedQuit();
    letWorkEnd (work);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return loopEnds == 1; }));

    // The program's time goes on until the loop has really ended, and the pedal presents its
    // volume once more meanwhile.
    volume.detach (*session);
    volume.attach (*session);

    for (int i = 0; i < 12; ++i)
        secondWithTheEngine();

    EXPECT_EQ (loopEnds, 1);
    EXPECT_EQ (requestsReceived (0), requestsBefore + 1) << "the pedal is told to withdraw its volume once";
    EXPECT_EQ (firmwareMessagesReceived(), firmwareBefore) << "firmware sent after the quit";
    EXPECT_EQ (updateChecks, checksBefore) << "an update check started after the quit";
    if (work == Work::irImport)
    {
        // The import the quit waited for still says how it ended.
        auto* result = userInput::findAlert();
        ASSERT_NE (result, nullptr);
        EXPECT_EQ (getAlertMessage (*result), "Import success!");
    }
    else
    {
        EXPECT_EQ (userInput::findAlert(), alertBefore) << "an alert opened after the quit";
    }
    EXPECT_EQ (StoreProgressWindow::getNumOpen(), 0) << "a worker started after the quit";

    for (auto id : { MainComponent::versionTimerId, MainComponent::storageTimerId,
                     MainComponent::volumeTimerId, MainComponent::handshakeTimerId })
        EXPECT_FALSE (running (id)) << "timer " << id;

    if (work == Work::firmwareTransfer)
    {
        // The pedal stays in its update mode: the next start finds it there and offers the
        // update again.
        EXPECT_EQ (pedal->mode.load(), 0);
        EXPECT_FALSE (firmware->restartedNormal.load());
        EXPECT_FALSE (FirmwareManager::getInstance()->updateRunning.load());
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, ShellQuit, ::testing::ValuesIn (quitCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_P (ShellDuringWork, QuitWaitsForTheProgressWindow)
{
    startWork();
    const auto requestsBefore = requestsReceived (0);

    // What the pedal holds when it is told to withdraw its volume and the loop ends, and the
    // IR list then (the volume's going empties it soon after).
    int openAtEnd = -1, requestsAtEnd = -1, irsListedAtEnd = -1;
    juce::MemoryBlock irAtEnd;
    app->endLoop = [&]
    {
        ++loopEnds;
        openAtEnd = StoreProgressWindow::getNumOpen();
        requestsAtEnd = requestsReceived (0);
        importedIR().loadFileAsData (irAtEnd);
        irsListedAtEnd = DiskModel::getInstance()->getIRListCopy().size();
    };

    const auto checksBefore = updateChecks;

    app->systemRequestedQuit();
    letWorkEnd();
    EXPECT_EQ (loopEnds, 0);
    EXPECT_EQ (requestsReceived (0), requestsBefore);

    ASSERT_TRUE (pumpMessagesUntil ([&] { return loopEnds == 1; }));
    EXPECT_EQ (openAtEnd, 0);
    EXPECT_EQ (requestsAtEnd, requestsBefore + 1);

    if (GetParam().work == Work::irImport)
    {
        EXPECT_TRUE (irAtEnd == irImage) << "the IR is not whole on the pedal";
    }

    // A load told to stop loads nothing, even when what it waited for arrives meanwhile.
    EXPECT_EQ (updateChecks, checksBefore);

    if (GetParam().work == Work::loadRetries)
    {
        EXPECT_EQ (irsListedAtEnd, 0);
        EXPECT_TRUE (DiskModel::getInstance()->getIRListCopy().isEmpty());
    }

    app->systemRequestedQuit();
    settle();
    EXPECT_EQ (loopEnds, 1);
    EXPECT_EQ (requestsReceived (0), requestsBefore + 1);
}

TEST_P (ShellDuringWork, VolumeBackDuringTheWorkWaitsForIt)
{
    startWork();

    // The volume goes and comes back while the window is open.
    volume.detach (*session);
    volume.attach (*session);
    ASSERT_TRUE (running (MainComponent::volumeTimerId));

    for (int i = 0; i < 15 && running (MainComponent::volumeTimerId); ++i)
    {
        main().timerCallback (MainComponent::volumeTimerId);
        ASSERT_EQ (StoreProgressWindow::getNumOpen(), 1) << "a second worker beside the first";
    }

    EXPECT_TRUE (running (MainComponent::volumeTimerId));
    EXPECT_EQ (main().volumeTicks, 0);

    // Once the window has gone the next tick loads.
    letWorkEnd();
    ASSERT_TRUE (pumpMessagesUntil ([] { return StoreProgressWindow::getNumOpen() == 0; }));
    closeAlerts();
    tickTimer (MainComponent::volumeTimerId);
    EXPECT_FALSE (running (MainComponent::volumeTimerId));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return screen() == Screen::main && StoreProgressWindow::getNumOpen() == 0; }));
}

INSTANTIATE_TEST_SUITE_P (Cases, ShellDuringWork, ::testing::ValuesIn (workCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (ShellDriveTest, CommandsThatBringIRsUpdateTheIRList)
{
    struct Case { int command; int rowsAfter; };
    const Case cases[] = {
        { PageCommands::presetsImported,       3 },
        { PageCommands::presetImportedIntoRow, 4 },
        { PageCommands::exportSelectedPresets, 4 },
        { 9999,                                4 },
    };

    connectLoadAndDismissWarning();
    auto& page = *main().manageView;
    userInput::click (*page.irButton);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return page.diskView.isVisible(); }));

    const auto rowsShown = [&]
    {
        auto& list = page.diskView.listBox;
        return list.getViewport()->getViewedComponent()->getHeight() / list.getRowHeight();
    };

    ASSERT_EQ (rowsShown(), 2);
    int irs = 2;

    for (const auto& c : cases)
    {
        // An IR arrives on the pedal and in the IR store, as an import brings it.
        ++irs;
        volume.addIR ("Arrived" + juce::String (irs), 2, 0.2, 20 + irs);
        DiskModel::getInstance()->loadIRList (DiskModel::listIRFiles());

        page.postCommandMessage (c.command);
        pumpPendingMessages();
        EXPECT_EQ (rowsShown(), c.rowsAfter) << c.command;
    }
}

//==============================================================================
namespace
{
    struct FailureCase
    {
        const char* name;
        std::function<void (SimulatedPedalFirmware&)> script;
        int engineState;            ///< where the engine is when its reply timer ticks
        bool reported;              ///< the failure is shown and the update offered again
    };

    void PrintTo (const FailureCase& c, std::ostream* os)   { *os << c.name; }

    const FailureCase failureCases[] = {
        // The start is answered with an abort: 260 once the engine has stopped.
        { "StartAborted",       [] (SimulatedPedalFirmware& f) { f.abortAt = 1; },      FirmwareUpdate::idle,            true },
        // The section select goes unanswered until the ticks give up: 261.
        { "SelectTimedOut",     [] (SimulatedPedalFirmware& f) { f.silentAfter = 2; },  FirmwareUpdate::sectionSelected, true },
        // A block goes unanswered: its tick reports 260 but the engine waits on.
        { "BlockUnanswered",    [] (SimulatedPedalFirmware& f) { f.silentAfter = 4; },  FirmwareUpdate::blockSent,       false },
    };

    class ShellFailedUpdate : public ShellDriveTest,
                              public ::testing::WithParamInterface<FailureCase>
    {
    };
}

TEST_P (ShellFailedUpdate, IsReportedOnceTheEngineStopped)
{
    const auto& c = GetParam();
    attachFirmware();
    c.script (*firmware);

    // Update mode with a file chosen on the firmware page: the update starts at once.
    FirmwareManager::getInstance()->setFirmwarePath (writeFirmwareFile().getFullPathName());
    plugIn();
    handshake();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return firmwareMessagesReceived() > 0; }));
    settle();

    auto& view = main().connectedView;
    auto* hub = FirmwareManager::getInstance();
    EXPECT_EQ (engine().getUpdatingState(), c.engineState);

    // The reply timer's ticks, as long as it runs (a silent pedal).
    for (int i = 0; i < 10 && rig->clock.isTimerRunning (engine(), FirmwareUpdate::replyTimerId); ++i)
    {
        engine().timerCallback (FirmwareUpdate::replyTimerId);
        pumpPendingMessages();

        if (! c.reported)
            break;
    }

    settle();

    if (c.reported)
    {
        auto* alert = userInput::waitForAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (userInput::getAlertTitle (*alert), "Update Firmware");
        EXPECT_EQ (getAlertMessage (*alert), "Update error, please try again!");
        EXPECT_NE (userInput::findButton (*alert, "OK"), nullptr);
        EXPECT_FALSE (view.progressSlider.isVisible());
        EXPECT_TRUE (view.updateButton.isVisible());
        EXPECT_EQ (view.updateButton.getButtonText(), "Firmware Update");
        EXPECT_FALSE (hub->updateRunning);
        EXPECT_FALSE (engine().isUpdateRunning());
    }
    else
    {
        EXPECT_EQ (userInput::findAlert(), nullptr);
        EXPECT_TRUE (view.progressSlider.isVisible());
        EXPECT_FALSE (view.updateButton.isVisible());
        EXPECT_TRUE (hub->updateRunning);
        EXPECT_TRUE (engine().isUpdateRunning());
    }

    EXPECT_EQ (screen(), Screen::connected);
}

INSTANTIATE_TEST_SUITE_P (Cases, ShellFailedUpdate, ::testing::ValuesIn (failureCases),
                          [] (const auto& info) { return std::string (info.param.name); });
