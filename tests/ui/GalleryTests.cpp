// Renders every look-and-feel and widget of the UI kit in its states, in English and Chinese,
// into PNG files under the build folder (<build>/gallery), so that a person can look at them.
// The parts that need real windows (message boxes, progress windows, the rename dialog) are
// drawn only when there is a display (under xvfb-run).

#include "core/ConstVar.h"
#include "resources/BinaryData.h"
#include "resources/Translations.h"
#include "support/GallerySheet.h"
#include "support/MessagePump.h"
#include "ui/BlueBorderButtonLookAndFeel.h"
#include "ui/ButtonLookAndFeel.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/FileChooseLookAndFeel.h"
#include "ui/IRRenameWindow.h"
#include "ui/LoadingSpinner.h"
#include "ui/MVAlertWindowLookAndFeel.h"
#include "ui/MVImageButton.h"
#include "ui/MVLinearSliderLookAndFeel.h"
#include "ui/MVSliderL.h"
#include "ui/MVTextButton.h"
#include "ui/NoBorderButtonLookAndFeel.h"
#include "ui/NoBordsLookAndFeel.h"
#include "ui/PopupMenuLookAndFeel.h"
#include "ui/SearchBar.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
    using Sheet = GallerySheet;
    const auto& languages = galleryLanguages;

    // Background colours behind each sample: the main page, a dialog and a popup menu.
    const juce::Colour page (0xff181a1b), dialog (0xff293033), menu (0xff232120);

    // What the main window shows behind the firmware page, where the file box sits.
    const juce::Colour firmwarePage (0xff30414a);

    // One of the five button looks the gallery draws: the forced visual state plus the enabled and
    // toggled flags.
    struct State
    {
        const char* name;
        juce::Button::ButtonState buttonState;
        bool enabled, toggled;
    };

    const State states[] = {
        { "normal", juce::Button::buttonNormal, true, false },
        { "highlighted", juce::Button::buttonOver, true, false },
        { "pressed", juce::Button::buttonDown, true, false },
        { "disabled", juce::Button::buttonNormal, false, false },
        { "toggled", juce::Button::buttonNormal, true, true },
    };

    void setButtonState (juce::Button& b, const State& s)
    {
        b.setEnabled (s.enabled);
        b.setToggleState (s.toggled, juce::dontSendNotification);
        // setState comes last, because changing enablement can make a JUCE button recompute its
        // state, which would replace the forced one.
        b.setState (s.buttonState);
    }

    struct Gallery : public ::testing::Test
    {
        // Installed as the default for the whole case, so every sample, including ones that use no
        // look-and-feel of their own, draws with its fonts.
        Gallery()
        {
            laf.installAsDefault();
        }

        ~Gallery() override
        {
            // Removes the translation mappings the cases install, then the default look-and-feel,
            // then the cached typefaces that were resolved through it.
            juce::LocalisedStrings::setCurrentMappings (nullptr);
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            juce::Typeface::clearTypefaceCache();
        }

        DefaultLookAndFeel laf;
    };
}

TEST_F (Gallery, EmbeddedImages)
{
    Sheet sheet ("Embedded images (36), each at its own pixel size; large ones at half size", 2000);

    for (const auto& name : BinaryData::getImageNames())
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
        auto image = getEmbeddedImage (data, size);
        ASSERT_TRUE (image.isValid()) << name;

        const auto caption = name + " " + juce::String (image.getWidth()) + "x" + juce::String (image.getHeight());

        // The caption is built first, so a halved image still reports its real size: a 1920-wide
        // image is drawn 960 wide but captioned 1920.
        if (image.getWidth() > 900)
            image = image.rescaled (image.getWidth() / 2, image.getHeight() / 2, juce::Graphics::highResamplingQuality);

        // The cell is 16 pixels larger than the image on each axis, and the image is drawn at 8,8
        // to leave an even margin.
        sheet.add (caption, image.getWidth() + 16, image.getHeight() + 16, page,
                   [image] (juce::Graphics& g) { g.drawImageAt (image, 8, 8); });
    }

    EXPECT_TRUE (sheet.write ("images.png"));
}

TEST_F (Gallery, ButtonsTogglesAndTypography)
{
    for (const auto& language : languages)
    {
        // Installs this pass's translations before any juce::translate call in the loop, so every
        // label below is in this language.
        translations::install (language.english);
        Sheet sheet (juce::String ("Buttons, toggles and fonts (") + language.suffix + ")", 1300);

        // Declared before the buttons of this pass, so they outlive every button that points at
        // them.
        ButtonLookAndFeel buttonLaf;
        BlueBorderButtonLookAndFeel blueLaf;
        NoBorderButtonLookAndFeel noBorderLaf;

        for (const auto& s : states)
        {
            MVTextButton button (juce::translate ("Preset Manage"));
            button.setLookAndFeel (&buttonLaf);
            button.setClickingTogglesState (true);
            button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff212d33));
            button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xfff5743d));
            button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xb2ffffff));
            button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
            button.setIcon (AMBER_IMAGE (presetPageIcon));
            // The new-mark is shown only in the toggled sample.
            button.showNewMark = s.toggled;
            button.setSize (180, 44);
            setButtonState (button, s);
            sheet.add (juce::String ("MVTextButton page ") + s.name, button, page);
            button.setLookAndFeel (nullptr);
        }

        for (const auto& s : states)
        {
            MVTextButton button (juce::translate ("Save"));
            button.setLookAndFeel (&buttonLaf);
            button.setColour (juce::TextButton::buttonColourId, juce::Colour (0x33ffffff));
            button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x33ffffff));
            button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
            button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
            button.setSize (100, 28);
            setButtonState (button, s);
            sheet.add (juce::String ("MVTextButton ") + s.name, button, dialog);
            button.setLookAndFeel (nullptr);
        }

        for (auto* which : { (juce::LookAndFeel*) &buttonLaf, (juce::LookAndFeel*) &blueLaf, (juce::LookAndFeel*) &noBorderLaf })
        {
            // Picks the caption by comparing pointers with the three look-and-feels in the list.
            const juce::String name = which == &buttonLaf ? "Button" : which == &blueLaf ? "BlueBorder" : "NoBorder";

            for (const auto& s : states)
            {
                // The NoBorder samples use a different translated label from the other two.
                juce::TextButton button (which == &noBorderLaf ? juce::translate ("IR Nname") : juce::translate ("Export"));
                button.setLookAndFeel (which);
                button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff555555));
                button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xfff5743d));
                button.setSize (110, 32);
                setButtonState (button, s);
                sheet.add (name + " " + s.name, button, dialog);
                button.setLookAndFeel (nullptr);
            }
        }

        for (const auto& s : states)
        {
            juce::ToggleButton toggle (juce::translate ("Don't show this again"));
            toggle.setLookAndFeel (&buttonLaf);
            toggle.setSize (200, 30);
            setButtonState (toggle, s);
            sheet.add (juce::String ("Toggle ") + s.name, toggle, dialog);
            toggle.setLookAndFeel (nullptr);
        }

        // The sheet calls the factory to make a fresh toggle at each font size. buttonLaf is
        // captured by reference, so the factory must run before this pass ends.
        sheet.addAtFontSizes ("Toggle", [&buttonLaf]
        {
            auto toggle = std::make_unique<juce::ToggleButton> (juce::translate ("Don't show this again"));
            toggle->setLookAndFeel (&buttonLaf);
            toggle->setSize (200, 30);
            // Returned as a unique_ptr to Component so every factory has the same return type.
            return std::unique_ptr<juce::Component> (std::move (toggle));
        }, dialog);

        sheet.addAtFontSizes ("MVTextButton page", [&buttonLaf]
        {
            auto button = std::make_unique<MVTextButton> (juce::translate ("Preset Manage"));
            button->setLookAndFeel (&buttonLaf);
            button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff212d33));
            button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xb2ffffff));
            button->setIcon (AMBER_IMAGE (presetPageIcon));
            button->setSize (180, 44);
            return std::unique_ptr<juce::Component> (std::move (button));
        }, page);

        sheet.addAtFontSizes ("BlueBorder", [&blueLaf]
        {
            auto button = std::make_unique<juce::TextButton> (juce::translate ("Export"));
            button->setLookAndFeel (&blueLaf);
            button->setSize (110, 32);
            return std::unique_ptr<juce::Component> (std::move (button));
        }, dialog);

        // Starts a new row of samples.
        sheet.newRow();

        for (const auto& size : galleryFontSizes)
        {
            // Applies one font-size setting for this cell. The drawing reads the small, medium and
            // large sizes from ConstVar.
            ScopedGalleryFontSize scopedSize (size);
            auto& sizes = *ConstVar::getInstance();
            sheet.add (juce::String::fromUTF8 ("Fonts: small, medium, large, bold \xc2\xb7 ") + size.label, 400, 120, page, [&] (juce::Graphics& g)
            {
                // The same mixed sample is drawn at the small, medium and large sizes and in large
                // bold, at y 6, 30, 56 and 88 inside the 400×120 cell.
                const auto sample = juce::String::fromUTF8 ("Amber Trace \xe2\x80\x94 \xe9\xa2\x84\xe8\xae\xbe\xe7\xae\xa1\xe7\x90\x86 IR \xe7\xae\xa1\xe7\x90\x86 \xc3\xa9\xc3\xbc\xc5\x93 \xe2\x86\x91\xe2\x86\x93\xe2\x80\xa6");
                g.setColour (juce::Colours::white);
                g.setFont (sizes.smallFontSize);
                g.drawText (sample, 8, 6, 384, 22, juce::Justification::centredLeft);
                g.setFont (sizes.mediumFontSize);
                g.drawText (sample, 8, 30, 384, 24, juce::Justification::centredLeft);
                g.setFont (sizes.largeFontSize);
                g.drawText (sample, 8, 56, 384, 28, juce::Justification::centredLeft);
                g.setFont (juce::Font (sizes.largeFontSize, juce::Font::bold));
                g.drawText (sample, 8, 88, 384, 28, juce::Justification::centredLeft);
            });
        }

        EXPECT_TRUE (sheet.write (juce::String ("buttons_") + language.suffix + ".png"));
    }
}

TEST_F (Gallery, ProgressBarsSlidersAndScrollBars)
{
    Sheet sheet ("Progress bars, the display slider and scroll bars", 1300);
    MVAlertWindowLookAndFeel alertLaf;
    double value = 0.0;
    // The ProgressBar exists only to be passed to the drawing calls. Each sample draws the
    // progress and text from its own row, not from value.
    juce::ProgressBar bar (value);
    bar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xfff5743d));

    const struct { const char* name; double progress; const char* text; } bars[] = {
        { "progress 0", 0.0, "0%" }, { "progress 0.5", 0.5, "50%" }, { "progress 1", 1.0, "100%" },
        { "indeterminate", -1.0, "" }, { "indeterminate with message", -1.0, "Please wait..." },
    };

    for (const auto& b : bars)
    {
        bar.setSize (360, 20);
        sheet.add (b.name, 380, 40, dialog, [&] (juce::Graphics& g)
        {
            g.setOrigin (10, 10);
            // The origin moves 10 pixels in on each axis, which centres the 360×20 bar in its
            // 380×40 cell.
            alertLaf.drawProgressBar (g, bar, 360, 20, b.progress, b.text);
        });
    }

    bar.setSize (40, 40);
    // Same call, but with a square bar, which the caption calls the spinner case.
    sheet.add ("square bar: spinner", 60, 60, dialog, [&] (juce::Graphics& g)
    {
        g.setOrigin (10, 10);
        alertLaf.drawProgressBar (g, bar, 40, 40, 0.3, {});
    });

    // Edge cases: a bar with zero height and a bar with zero width, both drawn in the
    // indeterminate mode (-1).
    for (const auto& size : { std::pair<int, int> { 200, 0 }, { 0, 20 } })
    {
        bar.setSize (size.first, size.second);
        sheet.add ("empty bar " + juce::String (size.first) + "x" + juce::String (size.second), 220, 40, dialog,
                   [&] (juce::Graphics& g) { alertLaf.drawLinearProgressBar (g, bar, size.first, size.second, -1.0, {}); });
    }

    MVLinearSliderLookAndFeel sliderLaf;

    // The display slider at four positions on a 0–1 range, with no text box.
    for (const auto v : { 0.0, 0.3, 0.7, 1.0 })
    {
        MVSliderL slider;
        slider.setLookAndFeel (&sliderLaf);
        slider.setRange (0.0, 1.0);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setValue (v, juce::dontSendNotification);
        slider.setSize (448, 20);
        sheet.add ("MVSliderL " + juce::String (v), slider, page);
        slider.setLookAndFeel (nullptr);
    }

    {
        MVSliderL slider;
        slider.setLookAndFeel (&sliderLaf);
        slider.setRange (0.0, 100.0, 1.0);
        slider.setValue (42.0, juce::dontSendNotification);
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, true, 60, 20);
        slider.setSize (448, 24);
        sheet.add ("MVSliderL with value box", slider, page);
        slider.setLookAndFeel (nullptr);
    }

    for (const auto vertical : { true, false })
    {
        juce::ScrollBar scroll (vertical);
        scroll.setLookAndFeel (&sliderLaf);
        scroll.setRangeLimits (0.0, 100.0);
        // Range 0–100 with the thumb covering 30 to 55, since the second argument is a size, not
        // an end.
        scroll.setCurrentRange (30.0, 25.0);
        scroll.setSize (vertical ? 12 : 300, vertical ? 200 : 12);
        sheet.add (vertical ? "scroll bar, vertical" : "scroll bar, horizontal", scroll, page);
        scroll.setLookAndFeel (nullptr);
    }

    EXPECT_TRUE (sheet.write ("progress_and_sliders.png"));
}

TEST_F (Gallery, MenusComboBoxesAndFileBox)
{
    for (const auto& language : languages)
    {
        translations::install (language.english);
        Sheet sheet (juce::String ("Menus, combo boxes and the file box (") + language.suffix + ")", 1300);

        PopupMenuLookAndFeel contextLaf;
        NoBordsLookAndFeel noBordsLaf;
        FileChooseLookAndFeel fileLaf;

        // One popup-menu row: its text, whether it is a separator, its item flags, and a shortcut
        // string.
        struct Item { const char* text; bool separator, active, highlighted, ticked, submenu; const char* shortcut; };
        const Item items[] = {
            { "Rename", false, true, false, false, false, "" },
            { "Copy", false, true, true, false, false, "" },
            { "Paste", false, false, false, false, false, "" },
            { "", true, true, false, false, false, "" },
            { "Font size Centre", false, true, false, true, false, "" },
            { "Font size Big", false, true, true, true, false, "" },
            { "Software language", false, true, false, false, true, "" },
            { "Delete", false, true, false, false, false, "Del" },
        };

        for (auto* which : { (juce::LookAndFeel*) &contextLaf, (juce::LookAndFeel*) &noBordsLaf, (juce::LookAndFeel*) &fileLaf })
        {
            const juce::String name = which == &contextLaf ? "PopupMenuLookAndFeel" : which == &noBordsLaf ? "NoBordsLookAndFeel menu" : "FileChooseLookAndFeel menu";
            const int w = 220, h = 28;
            // All rows share one cell: 8 items of 28 pixels give a 220×224 image.
            sheet.add (name, w, h * (int) std::size (items), menu, [&] (juce::Graphics& g)
            {
                which->drawPopupMenuBackground (g, w, h * (int) std::size (items));
                for (size_t i = 0; i < std::size (items); ++i)
                {
                    const auto& it = items[i];
                    // Restores the origin and clip after each row, so the next row starts from the
                    // cell's top left.
                    juce::Graphics::ScopedSaveState saved (g);
                    g.setOrigin (0, (int) i * h);
                    g.reduceClipRegion (0, 0, w, h);
                    // The last two arguments are null: these rows have neither an icon nor a text
                    // colour.
                    which->drawPopupMenuItem (g, { 0, 0, w, h }, it.separator, it.active, it.highlighted, it.ticked,
                                              it.submenu, juce::translate (it.text), it.shortcut, nullptr, nullptr);
                }
            });
        }

        // A row menu as the IR and preset pages build it: an icon and a colour per item.
        struct IconItem { const char* text; juce::Image icon; juce::uint32 colour; bool active, highlighted; };
        // Rows as the IR and preset pages build them. Paste is inactive and Export is highlighted,
        // and Delete has its own colour.
        const IconItem rowMenu[] = {
            { "Import", AMBER_IMAGE (importIcon), 0xFFF2F2F2, true, false },
            { "Export", AMBER_IMAGE (exportIcon), 0xFFF2F2F2, true, true },
            { "Copy", AMBER_IMAGE (copyIcon), 0xFFF2F2F2, true, false },
            { "Paste", AMBER_IMAGE (pasteIcon), 0xFFF2F2F2, false, false },
            { "Rename", AMBER_IMAGE (renameIcon), 0xFFF2F2F2, true, false },
            { "Delete", AMBER_IMAGE (deleteIcon), 0xFFDE4545, true, false },
        };

        sheet.newRow();

        for (const auto& size : galleryFontSizes)
        {
            ScopedGalleryFontSize scopedSize (size);
            const int w = 200;
            std::vector<int> heights;

            for (const auto& it : rowMenu)
            {
                int itemW = 0, itemH = 0;
                // Asks the look-and-feel for each row's height at the current font size. The -1
                // lets it pick the standard height, and false means the row is not a separator.
                contextLaf.getIdealPopupMenuItemSize (juce::translate (it.text), false, -1, itemW, itemH);
                heights.push_back (itemH);
            }

            // The cell is exactly as tall as the rows: six rows of 30 would make it 180.
            const auto total = std::accumulate (heights.begin(), heights.end(), 0);
            sheet.add (juce::String::fromUTF8 ("row menu with icons \xc2\xb7 ") + size.label, w, total, menu, [&] (juce::Graphics& g)
            {
                contextLaf.drawPopupMenuBackground (g, w, total);
                int y = 0;

                for (size_t i = 0; i < std::size (rowMenu); ++i)
                {
                    const auto& it = rowMenu[i];
                    juce::DrawableImage icon (it.icon);
                    const juce::Colour colour (it.colour);
                    juce::Graphics::ScopedSaveState saved (g);
                    g.setOrigin (0, y);
                    g.reduceClipRegion (0, 0, w, heights[i]);
                    // Each row is drawn at its own measured height, so the rows fill the cell with
                    // no gap or overlap.
                    contextLaf.drawPopupMenuItem (g, { 0, 0, w, heights[i] }, false, it.active, it.highlighted, false,
                                                  false, juce::translate (it.text), {}, &icon, &colour);
                    y += heights[i];
                }
            });
        }

        sheet.addAtFontSizes ("NoBords combo box", [&noBordsLaf]
        {
            auto box = std::make_unique<juce::ComboBox>();
            box->setLookAndFeel (&noBordsLaf);
            box->addItem (juce::translate ("Font size Centre"), 1);
            box->setSelectedId (1, juce::dontSendNotification);
            box->setSize (220, 32);
            return std::unique_ptr<juce::Component> (std::move (box));
        }, page);

        // The file box as the firmware page lays it out (730 × 50), on what shows behind it.
        sheet.addAtFontSizes ("File box on the firmware page", [&fileLaf]
        {
            // The filename cannot be edited, the box is not for a directory or for saving, it
            // filters on *.bin and has no enforced suffix. The last argument is its text when
            // nothing is chosen.
            auto fileBox = std::make_unique<juce::FilenameComponent> ("firmware", juce::File ("/home/user/Quorvel/firmware_v1.2.0.bin"),
                                                                      false, false, false, "*.bin", juce::String(),
                                                                      juce::translate ("Choose a .bin file to open it"));
            fileBox->setLookAndFeel (&fileLaf);
            fileBox->setSize (400, 50);
            return std::unique_ptr<juce::Component> (std::move (fileBox));
        }, firmwarePage);

        sheet.newRow();

        for (const auto enabled : { true, false })
        {
            juce::ComboBox box;
            box.setLookAndFeel (&noBordsLaf);
            box.addItem (juce::translate ("Font size Centre"), 1);
            box.setSelectedId (1, juce::dontSendNotification);
            box.setEnabled (enabled);
            box.setSize (220, 32);
            sheet.add (enabled ? "NoBords combo box" : "NoBords combo box, disabled", box, page);
            box.setLookAndFeel (nullptr);
        }

        for (const auto& s : states)
        {
            juce::FilenameComponent fileBox ("firmware", juce::File ("/home/user/Quorvel/firmware_v1.2.0.bin"),
                                             false, false, false, "*.bin", {}, juce::translate ("Choose a .bin file to open it"));
            fileBox.setLookAndFeel (&fileLaf);
            fileBox.setSize (400, 30);

            // The state is forced on every button child of the file box, which is how its folder
            // button shows each state.
            for (auto* child : fileBox.getChildren())
                if (auto* b = dynamic_cast<juce::Button*> (child))
                    setButtonState (*b, s);

            sheet.add (juce::String ("File box, folder button ") + s.name, fileBox, firmwarePage);
            fileBox.setLookAndFeel (nullptr);
        }

        EXPECT_TRUE (sheet.write (juce::String ("menus_") + language.suffix + ".png"));
    }
}

TEST_F (Gallery, SearchBarImageButtonsAndSpinner)
{
    for (const auto& language : languages)
    {
        translations::install (language.english);
        Sheet sheet (juce::String ("Search bar, image buttons and the loading spinner (") + language.suffix + ")", 1300);

        // Three texts: empty, Latin only and mixed, so both the empty look and filled looks are
        // drawn.
        for (const auto* text : { "", "Hall", "\xe5\xa4\xa7\xe5\x8e\x85 Plate" })
        {
            SearchBar bar (nullptr, nullptr);
            bar.setSize (280, 32);
            // false: no change notification is sent, so nothing reacts to the text.
            bar.textEditor.setText (juce::String::fromUTF8 (text), false);
            sheet.add (juce::String ("SearchBar \"") + juce::String::fromUTF8 (text) + "\"", bar, page);
        }

        sheet.addAtFontSizes ("SearchBar", []
        {
            auto bar = std::make_unique<SearchBar> (nullptr, nullptr);
            bar->setSize (280, 32);
            bar->textEditor.setText (juce::String::fromUTF8 ("\xe5\xa4\xa7\xe5\x8e\x85 Plate"), false);
            return std::unique_ptr<juce::Component> (std::move (bar));
        }, page);

        sheet.newRow();

        for (const auto& s : states)
        {
            for (const auto on : { false, true })
            {
                MVImageButton button;
                // Forces the button's on/off image. "on" is captioned pause.
                button.setState (on);
                setButtonState (button, s);
                sheet.add (juce::String (on ? "pause " : "play ") + s.name, button, page);
            }
        }

        {
            MVImageButton tick;
            // The same button type with the tick-box images swapped in.
            tick.offImage = AMBER_IMAGE (tickBoxEmpty);
            tick.onImage = AMBER_IMAGE (tickBoxTicked);
            tick.setState (true);
            sheet.add ("other images", tick, page);
        }

        for (const auto frame : { 0, 4 })
        {
            LoadingSpinner spinner;
            spinner.frame = frame;
            spinner.setSize (320, 200);
            // The spinner is drawn over a haze band scaled to 320×76 at y 62, which centres the
            // band in the 200-pixel cell, because (200 - 76) / 2 = 62.
            sheet.add ("LoadingSpinner frame " + juce::String (frame), 320, 200, page, [&] (juce::Graphics& g)
            {
                g.drawImageAt (AMBER_IMAGE (hazeBand).rescaled (320, 76), 0, 62);
                // Painted directly because the spinner is never on screen.
                spinner.paintEntireComponent (g, true);
            });
        }

        EXPECT_TRUE (sheet.write (juce::String ("widgets_") + language.suffix + ".png"));
    }
}

TEST_F (Gallery, MessageBoxesProgressWindowAndRenameDialog)
{
    // Every sample here is a real window, so the case is skipped without a display.
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    for (const auto& language : languages)
    {
        translations::install (language.english);
        Sheet sheet (juce::String ("Message boxes, a progress window and the rename dialog (") + language.suffix + ")", 1560);

        // Waits until the top modal is showing, takes its snapshot, closes it and pumps so it is
        // gone before the next one opens. A failed ASSERT here returns only from this lambda.
        const auto snapshotModal = [&] (const juce::String& caption)
        {
            juce::Component* modal = nullptr;
            ASSERT_TRUE (pumpMessagesUntil ([&] { modal = juce::Component::getCurrentlyModalComponent(); return modal != nullptr && modal->isShowing(); }))
                << caption;
            sheet.add (caption, modal->createComponentSnapshot (modal->getLocalBounds()));
            modal->exitModalState (0);
            pumpPendingMessages();
        };

        for (const auto& size : galleryFontSizes)
        {
            ScopedGalleryFontSize scopedSize (size);
            // The alert with the toggle, captured once per font size.
            ConstVar::getInstance()->getMVAlertWindow (juce::translate ("Warning"),
                juce::translate ("After completing the preset information and IR file changes, please manually restart the device (Quorvel) to refresh and synchronize with the software."),
                { juce::translate ("OK") }, {}, true);
            snapshotModal (juce::String::fromUTF8 ("alert with the toggle \xc2\xb7 ") + size.label);
        }

        ConstVar::getInstance()->getMVAlertWindow (juce::translate ("Delete IR"),
            juce::translate ("Are you sure to delete the selected IR?"),
            { juce::translate ("OK"), juce::translate ("Cancel") }, {}, false);
        snapshotModal ("alert with OK and Cancel");

        // What every progress window looks like: the alert window of a ThreadWithProgressWindow.
        for (const auto progressValue : { 0.5, -1.0 })
        {
            MVAlertWindowLookAndFeel progressLaf;
            progressLaf.title = juce::translate ("Importing...");
            double progress = progressValue;
            // A blank name, as in the alerts above; the title is on the look-and-feel.
            juce::AlertWindow window (" ", juce::translate ("Please wait..."), juce::MessageBoxIconType::NoIcon);
            window.setLookAndFeel (&progressLaf);
            // The bar keeps a reference to progress, which is declared before the window and so
            // outlives it.
            window.addProgressBarComponent (progress);
            window.addButton (juce::translate ("Cancel"), 1);
            // Entered modal without deleteWhenDismissed, because this window lives on the stack.
            window.enterModalState (true, nullptr, false);
            ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing(); }));
            // The bar exists only after addProgressBarComponent, so its colour is set here.
            for (auto* child : window.getChildren())
                if (auto* pb = dynamic_cast<juce::ProgressBar*> (child))
                    pb->setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xfff5743d));
            // The bar eases towards its value on its own timer: let it run for a moment.
            pumpMessagesUntil ([] { return false; }, 200);
            sheet.add (progressValue < 0 ? "progress window, indeterminate" : "progress window, 50%",
                       window.createComponentSnapshot (window.getLocalBounds()));
            window.exitModalState (0);
            window.setLookAndFeel (nullptr);
            pumpPendingMessages();
        }

        {
            // Held in a SafePointer, so the waits see nullptr if the dialog deletes itself.
            // Otherwise this case deletes it.
            juce::Component::SafePointer<IRRenameWindow> rename (IRRenameWindow::show ("Big Hall 2", {}));
            ASSERT_TRUE (pumpMessagesUntil ([&] { return rename != nullptr && rename->isShowing(); }));
            sheet.add ("rename dialog", rename->createComponentSnapshot (rename->getLocalBounds()));

            // Opens the name label's editor and pumps, so the second snapshot shows the dialog in
            // editing mode.
            rename->panel.nameLabel.showEditor();
            pumpPendingMessages();
            sheet.add ("rename dialog, editing", rename->createComponentSnapshot (rename->getLocalBounds()));
            delete rename.getComponent();
            pumpPendingMessages();
        }

        EXPECT_TRUE (sheet.write (juce::String ("dialogs_") + language.suffix + ".png"));
    }
}
