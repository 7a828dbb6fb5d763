/*
 * Tests DefaultLookAndFeel's typeface choice. A style-string rule decides between the medium and
 * normal face, and while it is the framework default each font resolves to one of its two embedded
 * faces. Further cases check that those faces are the simplified Chinese forms, that the alert
 * fonts follow the ConstVar font-size setting, and that installing sets colours. The fixture
 * installs the look-and-feel for a single case, then removes it and clears the typeface cache, so
 * later tests do not keep faces resolved through a destroyed object.
 */
#include "core/ConstVar.h"
#include "ui/DefaultLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    // The look-and-feel installed as the framework's default for one case, then taken away.
    struct InstalledDefaultLookAndFeel : public ::testing::Test
    {
        InstalledDefaultLookAndFeel()            { laf.installAsDefault(); }
        ~InstalledDefaultLookAndFeel() override
        {
            // The default is reset before the member is destroyed, and the cache is cleared,
            // because fonts cache typefaces that were resolved through this look-and-feel.
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            juce::Typeface::clearTypefaceCache();
        }

        DefaultLookAndFeel laf;
    };

    const juce::String bone = juce::String::fromUTF8 ("\xe9\xaa\xa8"); // 骨: drawn differently in China and Japan

    // Returns the first glyph's outline as path text, or an empty path's text when the face has no
    // glyph for it. Two faces can then be compared by what they draw.
    juce::String outlineOf (juce::Typeface& typeface, const juce::String& text)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface.getGlyphPositions (text, glyphs, offsets);

        juce::Path path;
        if (! glyphs.isEmpty())
            typeface.getOutlineForGlyph (glyphs[0], path);

        return path.toString();
    }
}

TEST (DefaultLookAndFeelTypefaces, BoldAsAWholeWordGivesMediumEverythingElseNormal)
{
    // Bold counts only as a whole word, in any letter case and in either order with Italic.
    // "SemiBold", "Boldface" and "ExtraBold" contain it but stay normal, and so does an empty
    // style.
    const struct { const char* style; bool medium; } cases[] = {
        { "Bold", true }, { "bold", true }, { "BOLD", true }, { "Bold Italic", true }, { "Italic Bold", true },
        { "Regular", false }, { "Italic", false }, { "Oblique", false }, { "SemiBold", false },
        { "Boldface", false }, { "ExtraBold", false }, { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DefaultLookAndFeel::usesMediumTypeface (c.style), c.medium) << c.style;
}

TEST_F (InstalledDefaultLookAndFeel, EveryFontResolvesToOneOfTheTwoEmbeddedFaces)
{
    ASSERT_NE (laf.normalTypeface, nullptr);
    ASSERT_NE (laf.mediumTypeface, nullptr);
    EXPECT_NE (laf.normalTypeface, laf.mediumTypeface);

    // A family that does not exist, and the monospaced default name, still resolve to the embedded
    // faces. Only the bold flag decides which one.
    const struct { juce::Font font; bool medium; } cases[] = {
        { juce::Font (15.0f), false },
        { juce::Font (22.0f, juce::Font::bold), true },
        { juce::Font (9.0f, juce::Font::bold | juce::Font::italic), true },
        { juce::Font (14.0f, juce::Font::italic), false },
        { juce::Font (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain), false },
        { juce::Font ("Some Family That Is Not There", 13.0f, juce::Font::bold), true },
    };

    for (const auto& c : cases)
    {
        const auto expected = c.medium ? laf.mediumTypeface : laf.normalTypeface;
        // getTypefacePtr goes through the installed default look-and-feel, so this checks the
        // installed rule and not only the member function.
        EXPECT_EQ (c.font.getTypefacePtr(), expected) << c.font.getTypefaceName() << " " << c.font.getTypefaceStyle();
    }

    // Consulting the rule hands out the same two objects every time.
    EXPECT_EQ (laf.getTypefaceForFont (juce::Font (40.0f)), laf.normalTypeface);
    EXPECT_EQ (laf.getTypefaceForFont (juce::Font (40.0f, juce::Font::bold)), laf.mediumTypeface);
}

TEST_F (InstalledDefaultLookAndFeel, TheFacesAreTheSimplifiedChineseOnes)
{
    for (auto* typeface : { laf.normalTypeface.get(), laf.mediumTypeface.get() })
        EXPECT_TRUE (typeface->getName().contains ("CJK SC")) << typeface->getName();

    EXPECT_TRUE (laf.normalTypeface->getName().contains ("DemiLight") || laf.normalTypeface->getStyle().contains ("DemiLight"));
    EXPECT_TRUE (laf.mediumTypeface->getName().contains ("Medium") || laf.mediumTypeface->getStyle().contains ("Medium"));
}

TEST_F (InstalledDefaultLookAndFeel, AChineseCharacterHasWidthAndItsSimplifiedChineseForm)
{
    const juce::Font font (20.0f);
    EXPECT_GT (font.getStringWidthFloat (bone), 10.0f);
    EXPECT_GT (juce::Font (20.0f, juce::Font::bold).getStringWidthFloat (bone), 10.0f);

    // Latin, Latin-1 and the sort arrows are in the same face.
    for (const auto* utf8 : { "A", "\xc3\xa9", "\xc5\x93", "\xe2\x86\x91", "\xe2\x86\x93", "\xe2\x80\xa6" })
        EXPECT_GT (font.getStringWidthFloat (juce::String::fromUTF8 (utf8)), 1.0f) << utf8;

    // Face 0 of the system collection is the Japanese form of the same design.
    const juce::File collection ("/usr/share/fonts/opentype/noto/NotoSansCJK-DemiLight.ttc");

    if (! collection.existsAsFile())
        GTEST_SKIP() << "no Noto Sans CJK collection to compare with";

    juce::MemoryBlock data;
    ASSERT_TRUE (collection.loadFileAsData (data));
    // Loads the collection from memory so that its first face can be compared with the embedded
    // one.
    const auto japanese = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    ASSERT_NE (japanese, nullptr);

    EXPECT_TRUE (japanese->getName().contains ("JP"));
    // The two faces share a design: the Chinese character must be drawn differently while "A" must
    // be drawn the same.
    EXPECT_NE (outlineOf (*laf.normalTypeface, bone), outlineOf (*japanese, bone));
    EXPECT_EQ (outlineOf (*laf.normalTypeface, "A"), outlineOf (*japanese, "A"));
}

TEST_F (InstalledDefaultLookAndFeel, AlertFontsFollowTheFontSizeSetting)
{
    auto& sizes = *ConstVar::getInstance();
    // Saved so that each case applies its setting to the same starting sizes rather than to the
    // previous case's results, and so the values can be restored afterwards.
    const auto saved = std::make_tuple (sizes.smallFontSize, sizes.mediumFontSize, sizes.largeFontSize);

    // Each setting gives a title and a message height: setting 0 gives 24 and 17, and setting 2
    // gives 20 and 13. The general alert font matches the message font.
    const struct { int setting; float title, message; } cases[] = { { 0, 24, 17 }, { 1, 22, 15 }, { 2, 20, 13 } };

    for (const auto& c : cases)
    {
        std::tie (sizes.smallFontSize, sizes.mediumFontSize, sizes.largeFontSize) = saved;
        sizes.applyFontSizeSetting (c.setting);

        EXPECT_FLOAT_EQ (laf.getAlertWindowTitleFont().getHeight(), c.title);
        EXPECT_FLOAT_EQ (laf.getAlertWindowMessageFont().getHeight(), c.message);
        EXPECT_FLOAT_EQ (laf.getAlertWindowFont().getHeight(), c.message);
        EXPECT_FALSE (laf.getAlertWindowTitleFont().isBold());
    }

    std::tie (sizes.smallFontSize, sizes.mediumFontSize, sizes.largeFontSize) = saved;
}

TEST_F (InstalledDefaultLookAndFeel, InstallingSetsTheProgressAndScrollBarColours)
{
    auto& installed = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_EQ (&installed, &laf);
    // The exact ARGB values the install step sets, read back through the installed default.
    EXPECT_EQ (installed.findColour (juce::ProgressBar::foregroundColourId), juce::Colour (0xfff5743d));
    EXPECT_EQ (installed.findColour (juce::ScrollBar::thumbColourId), juce::Colour (0xff424b50));
}
