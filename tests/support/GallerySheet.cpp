/*
 * Collects captioned pictures of the program as cells, and in write lays them out in rows under a
 * title and saves them as one PNG in the gallery folder. Every add overload ends in the image one,
 * which also takes up the row break that newRow leaves pending. Modal and progress windows are
 * pictured once the message loop shows them. The scoped language and font-size classes change the
 * translation and ConstVar's text settings for the pictures made while they live.
 */
#include "support/GallerySheet.h"
#include "support/MessagePump.h"

#include "core/ConstVar.h"
#include "resources/Translations.h"

juce::File galleryFolder()
{
    // The folder is two levels above the executable's own folder. It is created on every call and
    // returned whether or not that worked.
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                      .getParentDirectory().getParentDirectory().getChildFile ("gallery");
    folder.createDirectory();
    return folder;
}

GallerySheet::GallerySheet (juce::String titleToUse, int widthToUse)
    : title (std::move (titleToUse)), width (widthToUse)
{
}

void GallerySheet::add (const juce::String& caption, const juce::Image& image)
{
    // The pending break goes to this picture only, so calling newRow twice in a row still starts
    // one row.
    cells.push_back ({ caption, image, rowBreakPending });
    rowBreakPending = false;
}

void GallerySheet::newRow()
{
    rowBreakPending = true;
}

void GallerySheet::add (const juce::String& caption, int w, int h, juce::Colour background,
                        const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (image);
        g.fillAll (background);
        draw (g);
    }
    add (caption, image);
}

void GallerySheet::add (const juce::String& caption, juce::Component& c, juce::Colour background)
{
    // The lambda holds the component by reference; add draws it before returning. The true
    // argument paints it whatever its alpha level.
    add (caption, c.getWidth(), c.getHeight(), background, [&c] (juce::Graphics& g) { c.paintEntireComponent (g, true); });
}

void GallerySheet::addAtFontSizes (const juce::String& caption,
                                   const std::function<std::unique_ptr<juce::Component>()>& make,
                                   juce::Colour background)
{
    newRow();

    for (const auto& size : galleryFontSizes)
    {
        ScopedGalleryFontSize scoped (size);
        // It is made inside the scope so its fonts come from that size, and it is destroyed before
        // the scope puts the sizes back.
        auto component = make();
        add (caption + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + size.label, *component, background);
    }

    newRow();
}

bool GallerySheet::write (const juce::String& fileName) const
{
    const int pad = 14, captionHeight = 22;
    std::vector<juce::Rectangle<int>> places;
    int x = pad, y = 60, rowHeight = 0;

    for (const auto& cell : cells)
    {
        const auto w = juce::jmax (cell.image.getWidth(), 120);
        // The x > pad test never breaks a row that is still empty. A break asked for before the
        // first cell adds no blank row, and a picture wider than the sheet sits alone on its row.
        // With width 800 and pictures 300 wide, they go at x 14 and 328; the third wraps, since
        // 642 + 300 + 14 = 956 > 800.
        if ((cell.startsRow || x + w + pad > width) && x > pad)
        {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        places.push_back ({ x, y, w, cell.image.getHeight() + captionHeight });
        x += w + pad;
        rowHeight = juce::jmax (rowHeight, cell.image.getHeight() + captionHeight);
    }

    // The sheet is at least the requested width, and wider when the last row ended past it. The
    // height ends one pad below the last row.
    const auto sheetWidth = juce::jmax (width, x);
    juce::Image sheet (juce::Image::RGB, sheetWidth, y + rowHeight + pad, true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff3a3f44));
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (24.0f, juce::Font::bold));
        g.drawText (title, pad, 12, sheetWidth - 2 * pad, 34, juce::Justification::centredLeft);

        for (size_t i = 0; i < cells.size(); ++i)
        {
            const auto& place = places[i];
            g.setColour (juce::Colour (0xffd0d4d8));
            g.setFont (juce::Font (13.0f));
            g.drawText (cells[i].caption, place.getX(), place.getY(), place.getWidth(), captionHeight,
                        juce::Justification::centredLeft, true);
            g.drawImageAt (cells[i].image, place.getX(), place.getY() + captionHeight);
        }
    }

    auto file = galleryFolder().getChildFile (fileName);
    // FileOutputStream appends to an existing file, so the old sheet is deleted first to replace
    // it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (sheet, out);
}

bool GallerySheet::addModal (const juce::String& caption)
{
    juce::Component* modal = nullptr;

    // Polls until a modal component exists and is on screen, so the snapshot has content; modal
    // keeps the last one seen.
    if (! pumpMessagesUntil ([&] { modal = juce::Component::getCurrentlyModalComponent(); return modal != nullptr && modal->isShowing(); }))
        return false;

    add (caption, modal->createComponentSnapshot (modal->getLocalBounds()));
    modal->exitModalState (0);
    pumpPendingMessages();
    return true;
}

bool GallerySheet::addProgressWindow (const juce::String& caption, juce::ThreadWithProgressWindow& window)
{
    auto* box = window.getAlertWindow();
    box->setMessage (juce::translate ("Please wait..."));
    // The box is shown modally by hand, with no callback and not deleted when dismissed, since the
    // window still owns it; the worker thread never starts.
    box->enterModalState (true, nullptr, false);
    const auto shown = pumpMessagesUntil ([&] { return box->isShowing(); });

    if (shown)
        add (caption, box->createComponentSnapshot (box->getLocalBounds()));

    box->exitModalState (0);
    pumpPendingMessages();
    return shown;
}

const GalleryLanguage galleryLanguages[2] = { { "en", true }, { "cn", false } };

ScopedGalleryLanguage::ScopedGalleryLanguage (const GalleryLanguage& language)
{
    translations::install (language.english);
    ConstVar::getInstance()->isEnglish = language.english ? 1 : 0;
}

ScopedGalleryLanguage::~ScopedGalleryLanguage()
{
    // Clears the mappings and sets English, not whatever was in force before the scope.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    ConstVar::getInstance()->isEnglish = 1;
}

const GalleryFontSize galleryFontSizes[3] = { { 0, "big" }, { 1, "centre" }, { 2, "small" } };

ScopedGalleryFontSize::ScopedGalleryFontSize (const GalleryFontSize& size)
{
    auto& constants = *ConstVar::getInstance();
    small = constants.smallFontSize;
    medium = constants.mediumFontSize;
    large = constants.largeFontSize;

    // The shift is applied from a default-constructed ConstVar's sizes, not the current ones, so
    // nested or repeated scopes do not add up.
    const ConstVar startUp;   // the sizes before any setting shifted them
    constants.smallFontSize = startUp.smallFontSize;
    constants.mediumFontSize = startUp.mediumFontSize;
    constants.largeFontSize = startUp.largeFontSize;
    constants.applyFontSizeSetting (size.setting);
}

ScopedGalleryFontSize::~ScopedGalleryFontSize()
{
    auto& constants = *ConstVar::getInstance();
    constants.smallFontSize = small;
    constants.mediumFontSize = medium;
    constants.largeFontSize = large;
}
