// Whole roads through the real main component and its real pages, in a window, with the
// simulated pedal and its volume. Real windows: run under Xvfb (the test command does).

#include "ShellFixture.h"

#include "app/ConnectedView.h"
#include "link/FirmwareManager.h"
#include "maintenance/DownloadFileWindow.h"
#include "maintenance/FactoryReset.h"
#include "maintenance/FactoryVersionWindow.h"
#include "maintenance/FirmwareUpdate.h"
#include "maintenance/MaintenanceFolders.h"
#include "maintenance/VersionReply.h"
#include "maintenance/VersionsManager.h"
#include "maintenance/WebProgressWindow.h"
#include "presets/MVPresetTreeView.h"
#include "stores/DeviceFiles.h"
#include "support/AlertText.h"
#include "support/BytesOf.h"
#include "support/FirmwareFileBuilder.h"
#include "support/LocalHttpServer.h"
#include "support/LongWebRequests.h"
#include "support/SimulatedPedalFirmware.h"
#include "ui/StoreProgressWindow.h"

#include <filesystem>
#include <future>

namespace
{
    std::vector<int> orderInFile (const juce::File& file)
    {
        const auto data = bytesOf (file);
        std::vector<int> order;

        for (size_t i = 0; i + 4 <= data.getSize() && order.size() < 200; i += 4)
            order.push_back ((int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (data.getData()) + i));

        return order;
    }

    std::vector<int> identityOrder()
    {
        std::vector<int> order (200);
        for (int i = 0; i < 200; ++i)
            order[(size_t) i] = i;
        return order;
    }
}

class ShellWholeRoadTest : public ShellTest
{
protected:
    /** Answers the first-load warning with "OK" (not ticked). */
    void dismissWarning()
    {
        auto* warning = userInput::waitForAlert();
        ASSERT_NE (warning, nullptr);
        ASSERT_TRUE (userInput::pressAlertButton (*warning, "OK"));
        ASSERT_TRUE (userInput::waitUntilNothingModal());
    }

    /** Pulls the cable, waits for the waiting screen, puts it back: the ports reopen. */
    void replug()
    {
        pedal->unplug();
        rig->tick();
        ASSERT_TRUE (pumpMessagesUntil ([this] { return main().disconnectedView.isVisible() && ! storage->isPresented(); }));
        pedal->plugIn();
        rig->tick (MIDIUSBFsm::closingTickCount + 1);
        ASSERT_EQ (rig->getState(), MIDIUSBFsm::portsOpen);
    }

    /** Messages the pedal received that are none of the connection's own: state queries,
        version polls and requests to present the volume. */
    std::vector<std::vector<juce::uint8>> receivedBeyondTheConnection() const
    {
        const std::vector<std::vector<juce::uint8>> connection {
            bytesOf (DirectControlMessages::stateQuery1()), bytesOf (DirectControlMessages::stateQuery2()),
            bytesOf (DirectControlMessages::firmwareVersionPoll()), bytesOf (DirectControlMessages::storageModeRequest (1)) };

        std::vector<std::vector<juce::uint8>> others;

        for (const auto& message : pedal->getReceived())
            if (std::find (connection.begin(), connection.end(), message) == connection.end())
                others.push_back (message);

        return others;
    }

    MVTreeView& presetTree()    { return main().manageView->presetView.getPresetTreeView().treeView; }

    /** A point in the middle of the preset row shown at this position, scrolled into view. */
    juce::Point<int> pointOnPresetRow (int position)
    {
        auto* root = presetTree().getRootItem();

        for (int i = 0; root != nullptr && i < root->getNumSubItems(); ++i)
        {
            auto* item = static_cast<MVValueTreeItem*> (root->getSubItem (i));

            if (item->row == position)
            {
                presetTree().scrollToKeepItemVisible (item);
                pumpPendingMessages();
                return item->getItemPosition (true).getCentre().withX (200);
            }
        }

        ADD_FAILURE() << "no preset row " << position;
        return {};
    }

    static juce::String presetRowName (int position)   { return MVValueTreeItem::getRowTexts (position, false)[1]; }
};

//==============================================================================
TEST_F (ShellWholeRoadTest, PresetPageLoadReorderReplugReload)
{
    volume.writeOrder (reinterpret_cast<const int32_t*> (identityOrder().data()), false);
    const auto bank = bytesOf (volume.getSysFile ("PresetA.bin"));
    const auto indexA = bytesOf (volume.getSysFile ("IndexA.bin"));

    connectAndLoad();
    dismissWarning();
    EXPECT_EQ (presetRowName (0), "Big Hall");
    EXPECT_EQ (presetRowName (5), "Small Room");

    // Row 0 dragged onto row 3, with the mouse in the main window.
    auto& tree = presetTree();
    userInput::click (tree, pointOnPresetRow (0));
    userInput::drag (tree, pointOnPresetRow (0), tree, pointOnPresetRow (3));
    ASSERT_TRUE (pumpMessagesUntil ([] { return PresetModel::getInstance()->presetOrder[0] != 0; }));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! main().manageView->presetView.getPresetTreeView().isDragAndDropActive(); }));

    // On the volume: the new order in the other copy, the selector pointing at it; the copy in
    // use before and the bank untouched.
    auto expected = identityOrder();
    expected.erase (expected.begin());
    expected.insert (expected.begin() + 2, 0);
    EXPECT_EQ (orderInFile (volume.getSysFile ("IndexB.bin")), expected);
    EXPECT_EQ (DeviceFiles::readWord (volume.getSysFile ("option.bin"), 4), 1u);
    EXPECT_EQ (bytesOf (volume.getSysFile ("IndexA.bin")), indexA);
    EXPECT_EQ (bytesOf (volume.getSysFile ("PresetA.bin")), bank);
    EXPECT_EQ (presetRowName (2), "Big Hall");

    // Unplugged and back: the reload reads the new order from the volume.
    replug();
    EXPECT_EQ (presetRowName (2), "");
    loadOverOpenPorts();
    EXPECT_EQ (presetRowName (0), "");
    EXPECT_EQ (presetRowName (2), "Big Hall");
    EXPECT_EQ (presetRowName (5), "Small Room");
    EXPECT_EQ (orderInFile (volume.getSysFile ("IndexB.bin")), expected);
    EXPECT_EQ (bytesOf (volume.getSysFile ("PresetA.bin")), bank);

    // The pedal heard only the two connections: one request to present the volume each.
    EXPECT_EQ (requestsReceived (1), 2);
    EXPECT_EQ (requestsReceived (0), 0);
    EXPECT_TRUE (receivedBeyondTheConnection().empty());
}

TEST_F (ShellWholeRoadTest, IRPageLoadListAndCapacity)
{
    connectAndLoad();
    dismissWarning();

    auto& view = *main().manageView;
    userInput::click (*view.irButton);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return view.diskView.isShowing(); }));

    const auto listed = [&]
    {
        juce::StringArray names;
        for (int row = 0; row < view.diskView.listBox.getModel()->getNumRows(); ++row)
            if (auto* cell = view.diskView.getCellForRow (row))
                names.add (cell->playCell.name);
        return names.joinIntoString ("|");
    };

    ASSERT_TRUE (pumpMessagesUntil ([&] { return listed() == "Hall|Room"; })) << listed();

    // The capacity the load measured on the volume, as text and bar.
    juce::int64 freeBytes = 0, totalBytes = 0;
    LoadDisk::measureVolume (volume.getRoot(), freeBytes, totalBytes);
    ASSERT_GT (totalBytes, 0);
    EXPECT_EQ (view.diskView.volumeTotalBytes.load(), totalBytes);
    const auto shownFree = view.diskView.volumeFreeBytes.load();
    EXPECT_EQ (view.capacityText.getText(), MVManageView::formatCapacity (shownFree, totalBytes));
    EXPECT_TRUE (view.capacityText.getText().endsWith ("/" + MVManageView::formatCapacity (0, totalBytes).fromFirstOccurrenceOf ("/", false, false)));
    EXPECT_DOUBLE_EQ (view.capacityBar.getValue(), MVManageView::capacityFraction (shownFree, totalBytes));

    // An IR put on the volume while the pedal was away is listed after the reload.
    replug();
    volume.addIR ("Plate", 1, 0.2, 3);
    loadOverOpenPorts();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listed() == "Hall|Plate|Room"; })) << listed();
    EXPECT_EQ (view.diskView.volumeTotalBytes.load(), totalBytes);
}

//==============================================================================
/** The load as the volume timer launches it, with the volume's "IRFiles" folder empty at the
    start, waiting between its tries on its own clock: nothing here shortens or lengthens it. */
class ShellLoadClockTest : public ShellWholeRoadTest
{
protected:
    /** Moves the volume's IRs aside (to arrivingIRs), leaving "IRFiles" empty, then connects and
        launches the load; the time of the launch is kept. */
    void launchLoadWithNoIRs()
    {
        ASSERT_TRUE (volume.getIRFolder().moveFileTo (arrivingIRs));
        ASSERT_TRUE (volume.getIRFolder().createDirectory());

        connectUntilVolumeWait();
        if (HasFatalFailure())
            return;

        launchedAt = juce::Time::getMillisecondCounterHiRes();
        tickTimer (MainComponent::volumeTimerId);
        ASSERT_NE (main().manageView->diskView.currentLoad.load(), nullptr);
    }

    /** Runs the message loop until the main page shows or the guard gives up, and gives the
        seconds since the launch: the load's time plus however late a busy message loop saw its
        end, never less. */
    bool waitForMainPage (double& secondsSinceLaunch)
    {
        // Beyond the bound a test puts on the load, so that the bound speaks first.
        const auto shown = pumpMessagesUntil ([this] { return main().manageView->isVisible(); }, 150000);
        secondsSinceLaunch = (juce::Time::getMillisecondCounterHiRes() - launchedAt) / 1000.0;
        return shown;
    }

    static std::string listedIRs()
    {
        juce::StringArray names;
        for (const auto& ir : DiskModel::getInstance()->getIRListCopy())
            names.add (ir.name);
        return names.joinIntoString ("|").toStdString();
    }

    TemporaryFolder beside;
    const juce::File arrivingIRs { beside.getFile().getChildFile ("IRFiles") };
    double launchedAt = 0;
};

TEST_F (ShellLoadClockTest, IRsArrivingTwoSecondsIntoTheRetriesAreAllListed)
{
    volume.addIR ("Plate", 1, 0.2, 3);
    launchLoadWithNoIRs();
    if (HasFatalFailure())
        return;

    // The IRs come on a thread of the test's own, two seconds after the load's first retry as
    // its worker counts it, however busy the message loop is. Their folder replaces the empty
    // one in one rename, so a listing sees all of them or none (an IR written in place shows
    // its temporary file first).
    auto& retries = main().manageView->diskView.loadRetryCount;
    const auto from = arrivingIRs.getFullPathName().toStdString();
    const auto to = volume.getIRFolder().getFullPathName().toStdString();

    auto arrival = std::async (std::launch::async, [&retries, from, to]
    {
        if (! pollUntil ([&] { return retries.load() > 0; }))
            return false;

        juce::Thread::sleep (2000);
        std::error_code error;
        std::filesystem::rename (from, to, error);
        return ! error;
    });

    double seconds = 0;
    const auto shown = waitForMainPage (seconds);
    const auto listedWhenShown = listedIRs();

    EXPECT_TRUE (arrival.get()) << "the IRs were not put in place after a retry";
    ASSERT_TRUE (shown) << "no main page " << seconds << " s after the launch";
    EXPECT_EQ (listedWhenShown, "Hall|Plate|Room") << "after " << seconds << " s";
}

TEST_F (ShellLoadClockTest, AnEmptyIRFolderIsRetriedForSecondsThenTheMainPageShowsNoIRs)
{
    launchLoadWithNoIRs();
    if (HasFatalFailure())
        return;

    double seconds = 0;
    const auto shown = waitForMainPage (seconds);

    // Ten retries a second apart take about ten seconds, which a busy machine only lengthens.
    EXPECT_GT (seconds, 5.0) << "the load gave up too soon";
    EXPECT_LT (seconds, 90.0) << "the load waited far longer than ten retries a second apart";
    ASSERT_TRUE (shown);
    EXPECT_EQ (listedIRs(), "");
}

//==============================================================================
class ShellFirmwareRoadTest : public ShellWholeRoadTest
{
protected:
    void SetUp() override
    {
        ShellWholeRoadTest::SetUp();

        if (pedal != nullptr)
            firmware = std::make_unique<SimulatedPedalFirmware> (*pedal);
    }

    void TearDown() override
    {
        if (auto* hub = FirmwareManager::getInstanceWithoutCreating())
            hub->clearFirmwarePath();

        firmware.reset();
        ShellWholeRoadTest::TearDown();
    }

    /** Loads, opens the firmware page, picks the file and clicks "Update now": the pedal
        restarts in its update mode and the link finds it again. */
    void updateNowWith (const FirmwareFileBuilder& builder)
    {
        connectAndLoad();
        dismissWarning();

        auto& view = *main().manageView;
        userInput::click (*view.settingTab);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return view.firmwareButton->isShowing(); }));
        userInput::click (*view.firmwareButton);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return view.firmwareView.isShowing(); }));

        const auto file = builder.writeTo (files.getFile().getChildFile ("firmware.bin"));
        view.firmwareView.firmwareFileChooser.setCurrentFile (file, false, juce::sendNotificationSync);
        ASSERT_EQ (FirmwareManager::getInstance()->getFirmwarePath(), file.getFullPathName());

        userInput::click (view.firmwareView.updateNowButton);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return pedal->enterUpdates.load() == 1 && pedal->isIdle(); }));
        EXPECT_EQ (pedal->mode.load(), 0);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return main().disconnectedView.isVisible(); }));

        // Back in update mode: the handshake finds state 0 with the file chosen (265).
        rig->tick (MIDIUSBFsm::closingTickCount + 1);
        ASSERT_EQ (rig->getState(), MIDIUSBFsm::portsOpen);
        handshake();
        ASSERT_TRUE (pumpMessagesUntil ([this] { return main().connectedView.isVisible(); }));
    }

    static std::vector<FirmwareFileBuilder::Bytes> nonEmptySections (const FirmwareFileBuilder& builder)
    {
        std::vector<FirmwareFileBuilder::Bytes> sections;
        for (const auto& s : builder.sections)
            if (! s.empty())
                sections.push_back (s);
        return sections;
    }

    std::vector<FirmwareFileBuilder::Bytes> receivedSections() const
    {
        std::vector<FirmwareFileBuilder::Bytes> sections;
        for (const auto& s : firmware->getSections())
            sections.push_back (s.data);
        return sections;
    }

    TemporaryFolder files;
    std::unique_ptr<SimulatedPedalFirmware> firmware;
};

TEST_F (ShellFirmwareRoadTest, UpdateNowTransfersAndThePedalComesBackWithItsNewVersion)
{
    auto builder = FirmwareFileBuilder::withSections (300, 70, 64, 500);
    builder.tag = { 'V', '2', '0', '5' };
    updateNowWith (builder);

    auto& connected = main().connectedView;
    auto* hub = FirmwareManager::getInstance();
    EXPECT_TRUE (connected.progressSlider.isVisible());
    EXPECT_FALSE (connected.updateButton.isVisible());

    // The transfer runs to its end (259): the pedal has every section whole and restarts.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return firmware->restartedNormal.load() && ! hub->updateRunning.load(); }));
    pumpPendingMessages();
    EXPECT_EQ (receivedSections(), nonEmptySections (builder));
    EXPECT_EQ (firmware->finishes.load(), 1);
    EXPECT_EQ (connected.progressSlider.getValue(), 1.0);
    EXPECT_TRUE (hub->getFirmwarePath().isEmpty());

    // A second later the link lets go; it finds the pedal again in normal mode.
    EXPECT_EQ (rig->clock.getPendingDelays(), std::vector<int> { 1000 });
    rig->clock.runDelayedCalls();
    rig->tick (MIDIUSBFsm::closingTickCount + 1);
    ASSERT_EQ (rig->getState(), MIDIUSBFsm::portsOpen);
    loadOverOpenPorts();

    EXPECT_EQ (main().manageView->versionText, "V 2.0.5");
    EXPECT_EQ (main().manageView->firmwareView.currentFirmwareText, "V 2.0.5");
    EXPECT_EQ (pedal->enterUpdates.load(), 1);
    EXPECT_EQ (requestsReceived (0), 0);
    EXPECT_EQ (presetRowName (0), "Big Hall");
}

TEST_F (ShellFirmwareRoadTest, ABlockRefusedThreeTimesShowsTheErrorAndOffersTheUpdateAgain)
{
    firmware->refusedBlock = 1;
    firmware->refuseBlockTimes = 3;
    updateNowWith (FirmwareFileBuilder::withSections (300, 0, 0, 0));

    auto* alert = userInput::waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (userInput::getAlertTitle (*alert), "Update Firmware");
    EXPECT_EQ (getAlertMessage (*alert), "Update error, please try again!");
    ASSERT_TRUE (userInput::pressAlertButton (*alert, "OK"));

    auto& connected = main().connectedView;
    EXPECT_FALSE (connected.progressSlider.isVisible());
    EXPECT_TRUE (connected.updateButton.isVisible());
    EXPECT_FALSE (FirmwareManager::getInstance()->updateRunning.load());
    EXPECT_EQ (firmware->refusalsSent.load(), 3);
    EXPECT_EQ (firmware->finishes.load(), 0);
    EXPECT_EQ (pedal->mode.load(), 0);
}

TEST_F (ShellFirmwareRoadTest, AnUpdateThatFailsBeforeItsStartHasReturnedIsReported)
{
    // The pedal refuses the start before the engine's start call has returned (a fast link
    // can: the reply runs on another thread). The failure still reaches the screen.
    struct InstantRefusal : public DataListener
    {
        explicit InstantRefusal (FirmwareUpdate& e) : engine (e) {}

        void rawMessage (int length, const juce::uint8* bytes, int direction) override
        {
            if (direction == 1 && length == 3 && bytes[0] == 0x7E && bytes[1] == 0x48 && bytes[2] == 0x01)
            {
                const juce::uint8 refusal[] { 0xF0, 0x7E, 0x48, 0x03, 0x7E, 0xF7 };
                engine.updateMessage ((int) sizeof (refusal), refusal);
            }
        }

        FirmwareUpdate& engine;
    };

    auto& connected = main().connectedView;
    InstantRefusal refusal (*connected.firmwareUpdate);
    connected.firmwareUpdate->dataListenerList.add (&refusal);

    const auto file = FirmwareFileBuilder::withSections (100, 0, 0, 0).writeTo (files.getFile().getChildFile ("firmware.bin"));
    FirmwareManager::getInstance()->setFirmwarePath (file.getFullPathName());
    connected.setVisible (true);
    connected.handleCommandMessage (ConnectedView::startChosenUpdateCommand);
    EXPECT_FALSE (connected.firmwareUpdate->isUpdateRunning());

    auto* alert = userInput::waitForAlert();
    connected.firmwareUpdate->dataListenerList.removeFirstMatchingValue (&refusal);
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (getAlertMessage (*alert), "Update error, please try again!");
    ASSERT_TRUE (userInput::pressAlertButton (*alert, "OK"));
    EXPECT_FALSE (connected.progressSlider.isVisible());
    EXPECT_TRUE (connected.updateButton.isVisible());
    EXPECT_FALSE (FirmwareManager::getInstance()->updateRunning.load());
}

//==============================================================================
/** The program's own update check after each load, against a local web server. */
class ShellUpdateCheckRoadTest : public ShellWholeRoadTest
{
protected:
    void SetUp() override
    {
        ShellWholeRoadTest::SetUp();

        if (app == nullptr)
            return;

        VersionsManager::getInstance()->clear();
        createAppProperties()->getUserSettings()->setValue (SETTINGS_KEY_VERSION_API_ADDRESS, server.getBaseAddress());
        main().startUpdateCheck = programUpdateCheck;
    }

    void TearDown() override
    {
        ShellWholeRoadTest::TearDown();
        server.stop();
        VersionsManager::getInstance()->clear();
    }

    juce::String versionPath() const   { return juce::String (VersionReply::requestPath).upToFirstOccurrenceOf ("?", false, false); }

    // A request ends only by its reply or by the program's cancel, not by a limit that a loaded
    // machine could outlast before the test looks.
    const LongWebRequests longRequests;
    LocalHttpServer server;
};

TEST_F (ShellUpdateCheckRoadTest, EachLoadChecksOnceAndTheMarksShowWhatIsNewer)
{
    server.setReply (versionPath(), LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.3","fmwr_ver":"1.2.4"}]})"));

    connectAndLoad();
    dismissWarning();
    ASSERT_TRUE (pumpMessagesUntil ([] { return VersionsManager::getInstance()->getRecords().size() == 1; }));

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].path, versionPath());
    EXPECT_EQ (requests[0].query["s"], "/getAppInfo/19/1.0.0");

    // The marks of the "Setting" group: a newer program and a newer firmware than the pedal's
    // "V 1.2.3".
    auto& view = *main().manageView;
    userInput::click (*view.settingTab);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return view.softwareButton->showNewMark && view.firmwareButton->showNewMark; }));

    // A reload checks again, once.
    replug();
    loadOverOpenPorts();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return server.getNumRequests() == 2; }));
    pumpPendingMessages();
    EXPECT_EQ (server.getNumRequests(), 2);
    EXPECT_EQ (VersionsManager::getInstance()->getRecords().size(), 1);
}

TEST_F (ShellUpdateCheckRoadTest, TheMainComponentGoesWhileItsCheckWaits)
{
    auto stalled = LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.3"}]})");
    stalled.stalls = true;
    server.setReply (versionPath(), stalled);

    connectAndLoad();

    // The request has reached the server, and only the quit can end it now.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return server.getNumRequests() == 1; })) << server.getNumRequests() << " requests";
    ASSERT_EQ (server.getNumOpenConnections(), 1) << "the check's request ended before the quit";

    // Quit and shut down while the server keeps the check waiting: the check is cancelled
    // with its page, and nothing of it arrives afterwards. A shutdown that let it run would
    // wait minutes for the request to end by itself.
    closeAlerts();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    app->systemRequestedQuit();
    EXPECT_EQ (loopEnds, 1);
    storage.reset();
    app->shutdown();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, LongWebRequests::cancelBoundMilliseconds)
        << "the shutdown waited for the check to end by itself";
    EXPECT_EQ (app->mainWindow, nullptr);

    // The check let go of its connection; the server never answered it.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return server.getNumOpenConnections() == 0; }));
    server.stop();
    pumpPendingMessages();
    EXPECT_TRUE (VersionsManager::getInstance()->getRecords().isEmpty());
    EXPECT_EQ (server.getNumRequests(), 1);
}

//==============================================================================
namespace
{
    struct FactoryRequestCase
    {
        const char* name;
        bool download;   ///< the archive's download; otherwise the factory data's version request
    };

    void PrintTo (const FactoryRequestCase& c, std::ostream* os)   { *os << c.name; }

    class ShellQuitDuringFactoryRequest : public ShellUpdateCheckRoadTest,
                                          public ::testing::WithParamInterface<FactoryRequestCase>
    {
    protected:
        void TearDown() override
        {
            // A quit that did not stop the request leaves its window waiting on the server for
            // minutes, and the quit held until it goes. Stopped here, the window goes and the
            // held quit runs (posted as the window went) while the program is still there: such
            // a test fails once, by its own message.
            WebProgressWindow::stopAll();
            EXPECT_TRUE (pumpMessagesUntil ([] { return StoreProgressWindow::getNumOpen() == 0; })) << "a stopped window stayed open";
            pumpPendingMessages();

            ShellUpdateCheckRoadTest::TearDown();
            DownloadFileWindow::setLimitsForTesting ({});
            createAppProperties()->getUserSettings()->removeValue (SETTINGS_KEY_FILE_SERVER_ADDRESS);
            MaintenanceFolders::getFactoryDataFolder().getParentDirectory().deleteRecursively();
        }
    };
}

TEST_P (ShellQuitDuringFactoryRequest, EndsWithoutWaitingForTheServer)
{
    // The archive's server accepts the request and never answers, and the download may connect
    // for ten minutes: nothing but a cancel ends it for that long. The version service stalls
    // (a status line, then blanks for ever), and the fixture gives the version request minutes:
    // nothing but a cancel ends that one either.
    auto silent = LocalHttpServer::Reply::text ("");
    silent.silent = true;
    server.setDefaultReply (silent);

    auto stalled = LocalHttpServer::Reply::text ("");
    stalled.stalls = true;
    server.setReply (versionPath(), stalled);
    createAppProperties()->getUserSettings()->setValue (SETTINGS_KEY_FILE_SERVER_ADDRESS, server.getBaseAddress());

    ArchiveDownload::Limits tenMinutesToConnect;
    tenMinutesToConnect.connectionTimeoutMilliseconds = 10 * 60 * 1000;
    DownloadFileWindow::setLimitsForTesting (tenMinutesToConnect);

    if (GetParam().download)
        FactoryReset::startFirstDownload();
    else
        FactoryVersionWindow::start();

    ASSERT_TRUE (pumpMessagesUntil ([this] { return server.getNumRequests() == 1; })) << server.getNumRequests() << " requests";
    ASSERT_EQ (server.getNumOpenConnections(), 1) << "the request ended before the quit";
    ASSERT_EQ (StoreProgressWindow::getNumOpen(), 1);

    // A quit that let the request run would wait minutes for it, far past this wait's minute; one
    // that stops it takes a fraction of a second, a few seconds on a loaded machine.
    app->systemRequestedQuit();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return loopEnds == 1; })) << "the quit waits for the server";

    // A request that ended by itself would have made its window ask (whether to use the last
    // data; that the download failed): the stopped one ends quietly.
    EXPECT_EQ (StoreProgressWindow::getNumOpen(), 0);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "the stopped window asked something";
    EXPECT_FALSE (MaintenanceFolders::getFactoryDataFolder().getSiblingFile ("AmberTrace.zip").exists());
}

INSTANTIATE_TEST_SUITE_P (Cases, ShellQuitDuringFactoryRequest,
                          ::testing::Values (FactoryRequestCase { "ArchiveDownload", true },
                                             FactoryRequestCase { "VersionRequest", false }),
                          [] (const auto& info) { return std::string (info.param.name); });
