#pragma once

#include "stores/StoresFixture.h"

#include "app/PedalVolumeWatcher.h"
#include "core/ConstVar.h"
#include "core/DeviceRoot.h"
#include "irs/LoadDisk.h"
#include "irs/MVDiskView.h"
#include "support/MessagePump.h"
#include "support/MissingRow.h"
#include "support/TestAudioDevice.h"
#include "support/UserInput.h"

/**
    The IR page on a pedal volume that is presented through a plain disk-event session and
    loaded as the program loads it, with the test sound card in place of a real one.
*/
class IRPageTest : public StoresTest,
                   protected PedalVolumeWatcher::Target
{
protected:
    void SetUp() override
    {
        StoresTest::SetUp();
        setDeviceVolume ({}, {}, DeviceVolumeSource::none);
        ConstVar::getInstance()->playingIRRow = -1;
        DiskModel::emptyIRPreviewCache();
    }

    void TearDown() override
    {
        // A menu, prompt or alert a test left open would take the next test's clicks, and its
        // answer would act on the next test's pedal.
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpMessagesUntil ([]
        {
            if (auto* alert = userInput::findAlert())
                userInput::pressAlertButton (*alert, alert->getNumButtons() > 1 ? "Cancel" : "OK");

            return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
        })) << "a window the test left open did not close";

        session.reset();
        watcher.reset();
        window.reset();
        page.reset();
        pumpPendingMessages();
        audio.reset();
        ConstVar::getInstance()->playingIRRow = -1;
        StoresTest::TearDown();
    }

    /** Builds the page with the test sound card (or with the program's own audio manager). */
    void makePage (bool withTestDevice = true, double speed = 1.0)
    {
        if (withTestDevice)
            audio = std::make_unique<TestAudioOutput> (speed);

        page = std::make_unique<MVDiskView>();
        page->setSize (970, 620);
        watcher = std::make_unique<PedalVolumeWatcher> (static_cast<PedalVolumeWatcher::Target&> (*this), page.get());
        session = std::make_unique<platform::DiskEventSession> (*watcher);
    }

    /** Presents the volume and loads it as the main component does, with the page as client. */
    void attachAndLoad()
    {
        volume->attach (*session);
        const std::atomic<bool> allowed { true };
        ASSERT_TRUE (LoadDisk::loadPedalData (*page, allowed, [] { return false; }));
        LoadDisk::finishLoad (*page, true);
        pumpPendingMessages();
    }

    void detach()
    {
        volume->detach (*session);
        pumpPendingMessages();
    }

    /** Shows the page in a real window; false without a display. */
    bool showInWindow()
    {
        if (! hasDisplay())
            return false;

        window = std::make_unique<juce::DocumentWindow> ("IR page", juce::Colours::black, 0);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (page.get(), true);
        window->setTopLeftPosition (20, 20);
        window->setVisible (true);
        return pumpMessagesUntil ([this] { return page->isShowing() && page->listBox.isShowing(); });
    }

    /** The names of the list's rows, in order, joined with "|". */
    static juce::String listedNames()
    {
        juce::StringArray names;

        for (const auto& entry : DiskModel::getInstance()->getIRListCopy())
            names.add (entry.name);

        return names.joinIntoString ("|");
    }

    /** The cell of a row, or null when the row has none on screen. */
    MVWavListBoxViewCell* cell (int row) const     { return page->getCellForRow (row); }

    /** The cell of a row; a row without one fails the test (MissingRow). */
    MVWavListBoxViewCell& cellAt (int row) const   { return requireRow (cell (row), "cell", row); }

    /** A point on a row's play cell, in the row's cell. */
    juce::Point<int> onRow (int row, juce::Point<int> inCell) const
    {
        return page->listBox.getLocalPoint (&cellAt (row), inCell);
    }

    void clickRow (int row, juce::Point<int> inCell = { 300, 25 }, juce::ModifierKeys mods = {})
    {
        userInput::click (page->listBox, onRow (row, inCell), mods);
        pumpPendingMessages();
    }

    static juce::Point<int> centreOf (const juce::Component& c)   { return c.getBounds().getCentre(); }

    /** Waits until the page has loaded the preview of a row and, when the page is in a window
        and the row on screen, has painted it as the preview row: its play button and its dots
        are shown only then, and a click before that (soon on an idle machine, late on a loaded
        one) finds no button. */
    bool waitForPreview (int row)
    {
        return pumpMessagesUntil ([this, row]
        {
            if (ConstVar::getInstance()->selectedIRRow != row || page->getPendingDecodes() != 0)
                return false;

            auto* shown = cell (row);
            return shown == nullptr || ! page->isShowing() || shown->playCell.moreButton.isVisible();
        });
    }

    /** Waits until no preview decode covers the page. While one runs, its veil lies over the
        whole page and takes every click, as a user sees: a right click on a row that was not
        the preview row starts a decode, and the next gesture must wait for it to end. */
    bool waitUntilUncovered()
    {
        return pumpMessagesUntil ([this] { return page->getPendingDecodes() == 0 && ! page->spinner.isVisible(); });
    }

    std::unique_ptr<TestAudioOutput> audio;
    std::unique_ptr<MVDiskView> page;
    std::unique_ptr<PedalVolumeWatcher> watcher;
    std::unique_ptr<platform::DiskEventSession> session;
    std::unique_ptr<juce::DocumentWindow> window;

private:
    void pedalVolumeAppeared() override {}
    void pedalVolumeDisappeared() override {}
};

#define SKIP_WITHOUT_WINDOW() \
    if (! showInWindow()) GTEST_SKIP() << "needs a display"
