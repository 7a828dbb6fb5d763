#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** Where the gallery's PNG sheets go: <build folder>/gallery (made when missing). */
juce::File galleryFolder();

/**
    A gallery sheet: labelled pictures laid out left to right, wrapped into rows, written as
    one PNG into galleryFolder() for a person to look at.

    Each page, dialog, menu or window gets a sheet per language: `<sheet>_en.png` and
    `<sheet>_cn.png` (see galleryLanguages).
*/
class GallerySheet
{
public:
    GallerySheet (juce::String title, int width);

    /** Adds a picture with its caption. */
    void add (const juce::String& caption, const juce::Image& image);

    /** Adds a picture of w × h on the background, drawn by the function. */
    void add (const juce::String& caption, int w, int h, juce::Colour background,
              const std::function<void (juce::Graphics&)>& draw);

    /** Adds a picture of the component (with its children) at its current size. */
    void add (const juce::String& caption, juce::Component& component, juce::Colour background);

    /** Starts a new row: the next picture goes below everything added so far. */
    void newRow();

    /** Adds three pictures side by side on a row of their own, one per "FontSize" setting (big,
        centre, small; see galleryFontSizes), each captioned "<caption> · <size label>". For each size, make() runs
        with that size in force (ScopedGalleryFontSize), so a component that takes its font at
        construction gets it too, and the result is pictured at the size make() gave it. The
        sizes are put back afterwards. */
    void addAtFontSizes (const juce::String& caption,
                         const std::function<std::unique_ptr<juce::Component>()>& make,
                         juce::Colour background);

    /** Waits for the modal window that is opening (a message box, a dialog), adds a picture of
        it and dismisses it. False when none came. Needs a display. */
    bool addModal (const juce::String& caption);

    /** Adds a progress window as it shows while its worker runs, without launching it (no work
        is done). False when it did not show. Needs a display. */
    bool addProgressWindow (const juce::String& caption, juce::ThreadWithProgressWindow& window);

    /** Writes the sheet as galleryFolder()/fileName; false when it could not be written. */
    bool write (const juce::String& fileName) const;

private:
    struct Cell { juce::String caption; juce::Image image; bool startsRow = false; };
    juce::String title;
    int width;
    std::vector<Cell> cells;
    bool rowBreakPending = false;
};

/** The two languages of every sheet: the file-name suffix and whether it is English. */
struct GalleryLanguage
{
    const char* suffix;
    bool english;
};

extern const GalleryLanguage galleryLanguages[2];

/** Shows the program in one language while it exists: installs that translation and sets
    ConstVar's language flag; both are put back (no translation, English) afterwards. */
class ScopedGalleryLanguage
{
public:
    explicit ScopedGalleryLanguage (const GalleryLanguage& language);
    ~ScopedGalleryLanguage();

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedGalleryLanguage)
};

/** The three "FontSize" settings, in the order the gallery shows them: "0" (big, every text
    2 px larger), "1" (centre, the sizes as they are), "2" (small, 2 px smaller). */
struct GalleryFontSize
{
    int setting;        // the value ConstVar::applyFontSizeSetting takes
    const char* label;  // for captions: "big", "centre", "small"
};

extern const GalleryFontSize galleryFontSizes[3];

/** Shows the program at one font size while it exists: puts ConstVar's three text sizes at
    their start-up values shifted for the setting; the sizes it found are put back afterwards. */
class ScopedGalleryFontSize
{
public:
    explicit ScopedGalleryFontSize (const GalleryFontSize& size);
    ~ScopedGalleryFontSize();

private:
    float small, medium, large;
    JUCE_DECLARE_NON_COPYABLE (ScopedGalleryFontSize)
};
