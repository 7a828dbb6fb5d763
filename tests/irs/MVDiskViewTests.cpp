/*
 * Exercises the disk page that lists IR files, driving it through the IRPageTest fixture the way a
 * user would. makePage builds the page, volume->addIR creates files and attachAndLoad loads them
 * into rows, and listedNames, clickRow and waitForPreview read and drive the list. The tests cover
 * the sort headers and their markers, the search box and cell formatting. They also cover the
 * spinner during decodes, play and stop, the favourites file, multi-row selection, the context
 * menu and the alerts shown without a volume. Several checks pump messages until a condition
 * holds, because the page updates its rows and previews on later messages.
 */
#include "irs/IRPageFixture.h"

#include "codec/ConvolutionStage.h"
#include "codec/IRCodecLock.h"

namespace
{
    // Each sort header caption ends with a space plus one of these two characters, which is how
    // the tests read a column's sort direction.
    const juce::String up   = juce::String (" ") + juce::String::charToString ((juce::juce_wchar) 0x2191);
    const juce::String down = juce::String (" ") + juce::String::charToString ((juce::juce_wchar) 0x2193);

    // Joins the four header captions with '|' so one comparison covers every column's marker at
    // once. The favourite column carries no marker in any expectation.
    juce::String headerTexts (const MVDiskView& page)
    {
        return page.nameHeaderButton.getButtonText() + "|" + page.lengthHeaderButton.getButtonText() + "|"
             + page.typeHeaderButton.getButtonText() + "|" + page.favoriteHeaderButton.getButtonText();
    }

    // Returns the selected row indices joined by commas, in the order getSelectedRow reports them,
    // or an empty string when nothing is selected.
    juce::String selection (const juce::ListBox& list)
    {
        juce::StringArray rows;

        for (int i = 0; i < list.getNumSelectedRows(); ++i)
            rows.add (juce::String (list.getSelectedRow (i)));

        return rows.joinIntoString (",");
    }
}

//==============================================================================
using MVDiskViewTest = IRPageTest;

// makePage (false) builds the page on the program's own audio manager instead of the test device.
TEST_F (MVDiskViewTest, ConstructionWithTheProgramsOwnAudioManager)
{
    makePage (false);

    EXPECT_EQ (page->getNumRows(), 0);
    // Before any sort, the name, length and type headers all carry the `up` marker.
    EXPECT_EQ (headerTexts (*page), "IR Nname" + up + "|IR Lenght" + up + "|IR Type" + up + "|Favorite");
    EXPECT_FALSE (page->spinner.isVisible());
    // sortMode is -1 until a header is clicked; the name header click at the end moves it to 5.
    EXPECT_EQ (page->sortMode, -1);

    // Stage k of ConvolutionStage must have blockSizes[k] and partitions[k]; for example, stage 1
    // is 512 with 7 partitions.
    const int blockSizes[] = { 64, 512, 2048, 16384 };
    const int partitions[] = { 8, 7, 14, 28 };

    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (ConvolutionStage::getStage (k).blockSize, blockSizes[k]) << k;
        EXPECT_EQ (ConvolutionStage::getStage (k).partitions, partitions[k]) << k;
    }

    // The "ID" title is painted into the header band; nothing there takes a click.
    const auto image = page->createComponentSnapshot ({ 30, 240, 100, 30 });
    // Counts the snapshot pixels with brightness above 0.5; more than ten means something light
    // was drawn in that band.
    int bright = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                ++bright;

    EXPECT_GT (bright, 10);
    page->setVisible (true);
    // The point (40, 255) lies inside the snapshot band; getting the page itself back means no
    // child component sits there.
    EXPECT_EQ (page->getComponentAt (40, 255), page.get());

    // The list and the search work without a sound card.
    volume->addIR ("Hall", 2, 0.5, 1);
    volume->addIR ("Room", 1, 0.5, 2);
    attachAndLoad();
    EXPECT_EQ (page->listBox.getModel()->getNumRows(), 2);
    // The second argument to setText makes it send a change notification, so the search runs as if
    // typed. The result is then awaited rather than read at once.
    page->searchBar.textEditor.setText ("roo", true);
    ASSERT_TRUE (pumpMessagesUntil ([] { return listedNames() == "Room"; }));
    // Calls the handler directly, so this works even with the page never shown on screen.
    page->nameHeaderButton.onClick();
    EXPECT_EQ (page->sortMode, 5);
}

// With the default makePage the page must open the test output device and report its name, still
// with no rows and no spinner.
TEST_F (MVDiskViewTest, ConstructionWithTheTestDeviceOpensIt)
{
    makePage();
    EXPECT_TRUE (audio->isDeviceOpen());
    ASSERT_NE (page->deviceManager->getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (page->deviceManager->getCurrentAudioDevice()->getName(), TestAudioOutput::deviceName);
    EXPECT_FALSE (page->spinner.isVisible());
    EXPECT_EQ (page->getNumRows(), 0);
}

//==============================================================================
TEST_F (MVDiskViewTest, SearchAndSortByKeysAndHeaderClicks)
{
    makePage();
    volume->addIR ("Hall", 2, 3.0, 1);
    volume->addIR ("hallway", 1, 8.0, 2);
    volume->addIR ("Plate", 1, 2.0, 3);
    // The rename gives Plate an upper-case extension; the "ATE" search step later shows such a
    // file is still listed.
    volume->getIRFolder().getChildFile ("Plate.hrir").moveFileTo (volume->getIRFolder().getChildFile ("Plate.HRIR"));
    volume->addIR ("room", 1, 6.0, 4);
    volume->addIR ("Spring", 2, 5.0, 5);
    attachAndLoad();
    // Added only after loading, so it takes no part in any of the listed orders below.
    volume->addIR (".Hidden", 2, 0.5, 6);
    SKIP_WITHOUT_WINDOW();

    // The lengths (3, 8, 2, 6, 5 s) and channel counts (2, 1, 1, 1, 2) differ between rows, so
    // each sort yields one order. For example, ascending length gives Plate, Hall, Spring, room,
    // hallway.
    ASSERT_EQ (listedNames(), "Hall|hallway|Plate|room|Spring");
    ASSERT_TRUE (disk().setFavourite (true, 0));   // Hall
    ASSERT_TRUE (disk().setFavourite (true, 3));   // room

    // A previewed row 2 lets every step check whether sorting or searching keeps or drops the
    // selection and the preview.
    clickRow (2);
    ASSERT_TRUE (waitForPreview (2));

    auto& editor = page->searchBar.textEditor;
    const auto type = [&] (const juce::String& text) { editor.grabKeyboardFocus(); userInput::typeText (editor, text); };
    const auto key = [&] (const juce::KeyPress& k) { editor.grabKeyboardFocus(); userInput::pressKey (editor, k); };
    // Clears the search with select-all (command+A) followed by backspace, the same keys a user
    // would press.
    const auto clear = [&] { key (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)); key (juce::KeyPress (juce::KeyPress::backspaceKey)); };

    // One row of the table-driven test: the action, then the expected list order, header captions,
    // selected rows and the preview and playing rows.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* order;
        juce::String headers;
        const char* selected;
        int previewRow, playingRow;
    };

    const auto name = [] (const char* arrowName, const juce::String& arrow) { return juce::String (arrowName) + arrow; };
    const auto headers = [&] (const juce::String& n, const juce::String& l, const juce::String& t)
    {
        return name ("IR Nname", n) + "|" + name ("IR Lenght", l) + "|" + name ("IR Type", t) + "|Favorite";
    };

    // Each step starts from the state the previous one left. While only sorting, row index 2 stays
    // selected, previewed and playing. Any search drops the selection and sets both rows to -1.
    // Typing appends, so "HALL" then "W" searches "HALLW". The second favourites click does not
    // reverse the order.
    const Step steps[] = {
        { "type: stereo first", [&] { userInput::click (page->typeHeaderButton); }, "Spring|Hall|hallway|Plate|room", headers (up, up, down), "2", 2, 2 },
        { "type: mono first",   [&] { userInput::click (page->typeHeaderButton); }, "room|Plate|hallway|Spring|Hall", headers (up, up, up), "2", 2, 2 },
        { "type: stereo again", [&] { userInput::click (page->typeHeaderButton); }, "Hall|Spring|room|Plate|hallway", headers (up, up, down), "2", 2, 2 },
        { "type: mono again",   [&] { userInput::click (page->typeHeaderButton); }, "hallway|Plate|room|Hall|Spring", headers (up, up, up), "2", 2, 2 },
        { "name A to Z",        [&] { userInput::click (page->nameHeaderButton); }, "Hall|hallway|Plate|room|Spring", headers (up, up, up), "2", 2, 2 },
        { "name Z to A",        [&] { userInput::click (page->nameHeaderButton); }, "Spring|room|Plate|hallway|Hall", headers (down, up, up), "2", 2, 2 },
        { "length after name",  [&] { userInput::click (page->lengthHeaderButton); }, "Plate|Hall|Spring|room|hallway", headers (down, up, up), "2", 2, 2 },
        { "length longest",     [&] { userInput::click (page->lengthHeaderButton); }, "hallway|room|Spring|Hall|Plate", headers (down, down, up), "2", 2, 2 },
        { "favourites",         [&] { userInput::click (page->favoriteHeaderButton); }, "room|Hall|hallway|Spring|Plate", headers (down, down, up), "2", 2, 2 },
        { "favourites again",   [&] { userInput::click (page->favoriteHeaderButton); }, "room|Hall|hallway|Spring|Plate", headers (down, down, up), "2", 2, 2 },
        { "search in capitals", [&] { type ("HALL"); }, "Hall|hallway", headers (down, down, up), "", -1, -1 },
        { "narrower",           [&] { type ("W"); }, "hallway", headers (down, down, up), "", -1, -1 },
        { "empty again",        [&] { clear(); }, "Hall|hallway|Plate|room|Spring", headers (down, down, up), "", -1, -1 },
        { "the extension",      [&] { type ("hrir"); }, "", headers (down, down, up), "", -1, -1 },
        { "upper-case file",    [&] { clear(); type ("ATE"); }, "Plate", headers (down, down, up), "", -1, -1 },
        { "anywhere in a name", [&] { clear(); type ("in"); }, "Spring", headers (down, down, up), "", -1, -1 },
    };

    // Steps run strictly in order, since each expectation depends on all the clicks and typing
    // before it.
    for (const auto& step : steps)
    {
        step.act();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return listedNames() == step.order; })) << step.what;
        // After the awaited order appears, the remaining messages are delivered and the order is
        // checked again, so a later update that reorders the list still fails the step.
        pumpPendingMessages();
        EXPECT_EQ (listedNames(), step.order) << step.what;
        EXPECT_EQ (headerTexts (*page), step.headers) << step.what;
        // An empty string here means no selected rows at all.
        EXPECT_EQ (selection (page->listBox), step.selected) << step.what;
        EXPECT_EQ (ConstVar::getInstance()->selectedIRRow, step.previewRow) << step.what;
        EXPECT_EQ (ConstVar::getInstance()->playingIRRow, step.playingRow) << step.what;
    }
}

//==============================================================================
TEST_F (MVDiskViewTest, CellsShowNumbersLengthsAndChannels)
{
    struct NumberCase { int row; const char* shown; };
    // Rows are shown one-based and padded to three digits, widening when needed: row 8 shows
    // "009", row 999 shows "1000".
    const NumberCase numbers[] = { { 0, "001" }, { 8, "009" }, { 9, "010" }, { 98, "099" }, { 99, "100" }, { 999, "1000" }, { 1023, "1024" } };

    for (const auto& c : numbers)
        EXPECT_EQ (MVWavPlayCell::formatRowNumber (c.row), c.shown);

    struct DataCase { double seconds; int channels; const char* name; const char* length; const char* total; const char* channelText; };
    // The total rounds partial seconds up: 0.01 s gives "00:01" and 2.4 s gives "00:03", while 75
    // s gives "01:15". The length column stays in whole milliseconds, such as 2400ms. The last
    // case checks zero seconds with -1 channels and an empty name.
    const DataCase data[] = {
        { (double) 0.01f, 1, "Tiny",  "10ms",    "00:01", "Mono" },
        { (double) 2.4f,  2, "Room",  "2400ms",  "00:03", "Stereo" },
        { (double) 20.0f, 1, "Long",  "20000ms", "00:20", "Mono" },
        { 75.0,           2, "Huge",  "75000ms", "01:15", "Stereo" },
        { 0.0,           -1, "",      "0ms",     "00:00", "" },
    };

    // One cell is reused for every case, so each setData must replace every value the previous
    // case left.
    MVWavListBoxViewCell cell (0);
    cell.setSize (900, 50);

    for (const auto& c : data)
    {
        cell.playCell.setData (c.seconds, c.channels, c.name);
        EXPECT_EQ (MVWavPlayCell::formatLength (cell.playCell.lengthMs), c.length) << c.name;
        EXPECT_EQ (cell.playCell.totalText, c.total) << c.name;
        EXPECT_EQ (MVWavPlayCell::channelText (cell.playCell.channels), c.channelText) << c.name;
        EXPECT_EQ (cell.playCell.name, c.name);
        // The play button is hidden only for a zero length.
        EXPECT_EQ (cell.playCell.playButton->isVisible(), c.seconds != 0.0) << c.name;
    }
}

//==============================================================================
TEST_F (MVDiskViewTest, ClicksPreviewPlayMarkAndOpenTheMenu)
{
    makePage();
    const auto hall = volume->addIR ("Hall", 2, 0.5, 1);
    volume->addIR ("Plate", 1, 0.5, 2);
    volume->addIR ("Room", 2, 0.5, 3);
    volume->addIR ("Spring", 1, 0.5, 4);
    attachAndLoad();
    SKIP_WITHOUT_WINDOW();

    // An uncached row: the spinner covers the page while its decode runs.
    {
        // Holding the codec lock keeps the decode from finishing, so the spinner state and the
        // unchanged selectedIRRow of -1 can be observed mid-decode.
        const IRCodecLock holdTheDecoder;
        clickRow (0);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return page->spinner.isVisible(); }));
        EXPECT_EQ (ConstVar::getInstance()->selectedIRRow, -1);
    }

    ASSERT_TRUE (waitForPreview (0));
    EXPECT_FALSE (page->spinner.isVisible());
    EXPECT_EQ (page->waveformView.filePath, DiskModel::getPreviewFile (disk().irList[0]).getFullPathName());
    EXPECT_TRUE (pumpMessagesUntil ([this] { return cell (0)->playCell.moreButton.isVisible(); }));   // shown when painted

    // A cached row loads without a decode: no spinner even while the decoder is busy.
    ASSERT_EQ (DiskModel::decodePreview (juce::File (disk().irList[1].path), DiskModel::getPreviewFile (disk().irList[1])), 0);
    {
        // Row 1's preview file was decoded just above, so this click must load it without waiting
        // for the held decoder.
        const IRCodecLock holdTheDecoder;
        clickRow (1);
        ASSERT_TRUE (waitForPreview (1));
        EXPECT_FALSE (page->spinner.isVisible());
    }

    // Play and stop on the preview row's button. The sound card holds meanwhile: at its pace
    // the short sound could end between the clicks on a loaded machine, and the second click
    // would play it again. (The stop then waits its second for the held card in vain.)
    auto& play = cell (1)->playCell;
    audio->playFor (0.0);
    clickRow (1, centreOf (*play.playButton));
    EXPECT_TRUE (page->transportSource.isPlaying());
    EXPECT_TRUE (play.playButton->state);
    // The second click on the same button must stop the transport and reset the button's state.
    clickRow (1, centreOf (*play.playButton));
    EXPECT_FALSE (page->transportSource.isPlaying());
    EXPECT_FALSE (play.playButton->state);
    audio->resume();

    // A click elsewhere on the preview row does nothing.
    clickRow (1, { 300, 40 });
    // The earlier play clicks left row 1 as the preview, and a click away from its buttons changes
    // nothing and queues no decode.
    EXPECT_EQ (ConstVar::getInstance()->selectedIRRow, 1);
    EXPECT_EQ (page->getPendingDecodes(), 0);

    // The heart writes the favourites file: count, 12 reserved bytes, the IR's first 32 bytes.
    clickRow (0);
    ASSERT_TRUE (waitForPreview (0));
    clickRow (0, centreOf (cell (0)->playCell.favouriteButton));
    // Builds the expected favourites file from the bytes of the Hall file that addIR returned.
    juce::MemoryBlock expected;
    {
        juce::MemoryOutputStream out (expected, false);
        out.writeInt (1);
        out.writeRepeatedByte (0, 12);
        juce::MemoryBlock irBytes;
        hall.loadFileAsData (irBytes);
        out.write (irBytes.getData(), 32);
    }
    EXPECT_EQ (fileBytes ("FavIR.bin"), expected);
    EXPECT_TRUE (cell (0)->playCell.favouriteButton.state);

    // It survives taking the volume away and bringing it back; "Favorite" puts it first.
    detach();
    // Detaching the volume empties the list; re-attaching must read the favourite back from the
    // file.
    EXPECT_EQ (page->getNumRows(), 0);
    attachAndLoad();
    pumpPendingMessages();
    ASSERT_NE (cell (0), nullptr);
    EXPECT_TRUE (cell (0)->playCell.favouriteButton.state);
    EXPECT_FALSE (cell (1)->playCell.favouriteButton.state);
    // Two name clicks give Z to A. The favourite click then moves Hall first and keeps the rest in
    // their previous order.
    userInput::click (page->nameHeaderButton);
    userInput::click (page->nameHeaderButton);
    ASSERT_EQ (listedNames(), "Spring|Room|Plate|Hall");
    // Only Hall is a favourite, so it alone moves ahead of the others.
    userInput::click (page->favoriteHeaderButton);
    EXPECT_EQ (listedNames(), "Hall|Spring|Room|Plate");

    // Shift and command clicks change the selection alone.
    userInput::click (page->nameHeaderButton);
    ASSERT_EQ (listedNames(), "Hall|Plate|Room|Spring");
    clickRow (1);
    ASSERT_TRUE (waitForPreview (1));
    // Shift extends from the previewed row 1 to row 3, and command adds row 0. Neither changes the
    // preview or starts a decode.
    clickRow (3, { 300, 25 }, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (selection (page->listBox), "1,2,3");
    clickRow (0, { 300, 25 }, juce::ModifierKeys::commandModifier);
    EXPECT_EQ (selection (page->listBox), "0,1,2,3");
    EXPECT_EQ (page->getPendingDecodes(), 0);
    EXPECT_EQ (ConstVar::getInstance()->selectedIRRow, 1);

    // Right click on one of several selected rows: the menu in its several-rows form, the
    // preview unchanged.
    userInput::rightClick (page->listBox, onRow (2, { 300, 25 }));
    pumpPendingMessages();
    // Right-clicking row 2, which is one of several selected rows, opens the menu once in its
    // several-rows form. The selection and the previewed row 1 stay as they were.
    EXPECT_EQ (cell (2)->playCell.menuRequests, 1);
    EXPECT_TRUE (cell (2)->playCell.lastMenuSeveral);
    EXPECT_EQ (ConstVar::getInstance()->selectedIRRow, 1);

    // The three-dot button of the preview row (a plain click leaves that row alone selected).
    clickRow (1, centreOf (cell (1)->playCell.moreButton));
    EXPECT_EQ (cell (1)->playCell.menuRequests, 1);
    EXPECT_FALSE (cell (1)->playCell.lastMenuSeveral);
    // The plain click on the three-dot button narrows the selection to row 1 alone before the menu
    // opens in its one-row form.
    EXPECT_EQ (selection (page->listBox), "1");

    // Right click on an unselected row while one other is selected: it alone is selected, its
    // preview loads and the menu opens in its one-row form.
    userInput::rightClick (page->listBox, onRow (3, { 300, 25 }));
    ASSERT_TRUE (waitForPreview (3));
    EXPECT_EQ (selection (page->listBox), "3");
    EXPECT_FALSE (cell (3)->playCell.lastMenuSeveral);
    // Only "at least one" menu request is required for row 3.
    EXPECT_GE (cell (3)->playCell.menuRequests, 1);
}

//==============================================================================
TEST_F (MVDiskViewTest, ImportAndExportWithoutTheVolumeShowOneAlert)
{
    makePage();
    SKIP_WITHOUT_WINDOW();

    // With no volume attached, each of the two buttons must raise exactly one alert titled
    // "Operation failed".
    for (auto* button : { &page->importIRButton, &page->exportIRButton })
    {
        userInput::click (*button);
        auto* alert = userInput::waitForAlert();
        ASSERT_NE (alert, nullptr) << button->getButtonText();
        EXPECT_EQ (userInput::getAlertTitle (*alert), "Operation failed");
        // OK is pressed and the test waits until nothing is modal, so the second button's alert
        // starts from a clean state.
        EXPECT_TRUE (userInput::pressAlertButton (*alert, "OK"));
        ASSERT_TRUE (userInput::waitUntilNothingModal());
    }
}
