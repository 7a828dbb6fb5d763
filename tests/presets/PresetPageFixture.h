#pragma once

#include "core/ConstVar.h"
#include "presets/MVPresetTreeView.h"
#include "presets/MVPresetView.h"
#include "stores/StoresFixture.h"
#include "support/AlertText.h"
#include "support/MessagePump.h"
#include "support/MissingRow.h"
#include "support/UserInput.h"

#include <vector>

/** Stands for the main page: records the commands it receives. */
struct RecordingParent : public juce::Component
{
    void handleCommandMessage (int commandId) override   { commands.push_back (commandId); }
    std::vector<int> commands;
};

/** A pedal volume whose bank holds "Preset 0" .. "Preset 199" (slot i named after i), loaded
    into the store, and the preset page at the main page's size in a recording parent. */
class PresetPageTest : public StoresTest
{
protected:
    // The preset page's size inside the main page at start (970 × 660, less the left column and header).
    static constexpr int pageWidth = 770, pageHeight = 600;

    void SetUp() override
    {
        StoresTest::SetUp();
        ConstVar::getInstance()->currentPresetRow = -1;

        for (int i = 0; i < PresetModel::numSlots; ++i)
            bank[i] = PedalVolume::makeRecord ("Preset " + juce::String (i));
    }

    void TearDown() override
    {
        page.reset();
        pumpPendingMessages();
        ConstVar::getInstance()->currentPresetRow = -1;
        StoresTest::TearDown();
    }

    /** Writes the bank (and an order, when given) and loads it; then builds the page. */
    void loadAndBuild (const int32_t* order = nullptr)
    {
        volume->writeBank (bank, false);

        if (order != nullptr)
            volume->writeOrder (order, false);

        ASSERT_TRUE (presets().loadPresetFiles());
        page = std::make_unique<MVPresetView> (&parent);
        parent.setBounds (0, 0, pageWidth, pageHeight);
        parent.addAndMakeVisible (*page);
        page->setBounds (parent.getLocalBounds());
        pumpPendingMessages();
    }

    MVTreeView& tree()   { return page->getPresetTreeView().treeView; }

    /** The display positions of the rows shown, in tree order. */
    std::vector<int> shownRows()
    {
        std::vector<int> rows;

        if (auto* root = tree().getRootItem())
            for (int i = 0; i < root->getNumSubItems(); ++i)
                if (auto* item = dynamic_cast<MVValueTreeItem*> (root->getSubItem (i)))
                    rows.push_back (item->row);

        return rows;
    }

    /** The row item of a display position, or null when the tree does not show it. */
    MVValueTreeItem* rowItem (int position)
    {
        if (auto* root = tree().getRootItem())
            for (int i = 0; i < root->getNumSubItems(); ++i)
                if (auto* item = dynamic_cast<MVValueTreeItem*> (root->getSubItem (i)); item != nullptr && item->row == position)
                    return item;

        return nullptr;
    }

    /** The row item of a display position; one the tree does not show fails the test (MissingRow). */
    MVValueTreeItem& rowAt (int position)   { return requireRow (rowItem (position), "preset row", position); }

    void search (const juce::String& text)
    {
        page->searchBar.textEditor.setText (text, true);
        pumpPendingMessages();
    }

    void setName (int slot, const juce::String& name)
    {
        PresetRecord::writeNameField (bank[slot].name, name);
    }

    /** Puts the page's parent in a window of its own on the desktop and waits for it. */
    void showInWindow()
    {
        parent.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        parent.setTopLeftPosition (40, 40);
        parent.setVisible (true);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return parent.isShowing() && parent.getPeer() != nullptr; }));
        pumpPendingMessages();
    }

    /** Closes menus and modal windows. A dropped drag image fades out in a window of its own:
        it must be gone too before the window system is. */
    static void closeMenusAndWindows()
    {
        pumpMessagesUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); });
        juce::PopupMenu::dismissAllActiveMenus();
        pumpPendingMessages();

        while (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            modal->exitModalState (0);
            pumpPendingMessages();
        }
    }

    /** A point on a row in the tree's coordinates, fraction of its height from its top; the
        row is scrolled into view first. */
    juce::Point<int> pointOnRow (int position, float fraction = 0.5f)
    {
        auto& item = rowAt (position);
        tree().scrollToKeepItemVisible (&item);
        pumpPendingMessages();
        const auto area = item.getItemPosition (true);
        return { 200, area.getY() + (int) (fraction * (float) area.getHeight()) };
    }

    /** The message box that is open (not a progress window), waiting for it; null when none comes. */
    static juce::AlertWindow* waitForAlert()
    {
        juce::AlertWindow* alert = nullptr;
        pumpMessagesUntil ([&]
        {
            alert = userInput::findAlert();

            if (alert != nullptr && ! alert->isShowing())
                alert = nullptr;

            if (alert != nullptr)
                for (auto* child : alert->getChildren())
                    if (dynamic_cast<juce::ProgressBar*> (child) != nullptr)
                        alert = nullptr;

            return alert != nullptr;
        });
        return alert;
    }

    /** Title and message of the open box ("" when none), then presses its button. */
    static juce::String answerAlert (const juce::String& buttonText = "OK")
    {
        auto* alert = waitForAlert();

        if (alert == nullptr)
            return {};

        const auto text = userInput::getAlertTitle (*alert) + " / " + getAlertMessage (*alert);

        if (! userInput::pressAlertButton (*alert, buttonText))
            return text + " / not answered with " + buttonText;

        return text;
    }

    PresetRecord bank[PresetModel::numSlots];
    RecordingParent parent;
    std::unique_ptr<MVPresetView> page;
};
