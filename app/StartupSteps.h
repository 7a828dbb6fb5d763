#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The "FontSize" text read the way the C library's atoi reads it (leading blanks, an optional
    sign, digits; no digits is 0). A number beyond int, which atoi leaves undefined, gives -1:
    like every value other than 0, 1 and 2, it selects no shift. */
int readFontSizeSetting (const juce::String& text);

/** The font-size step: shifts ConstVar's three sizes by the stored "FontSize"; an empty one
    becomes "1" (written when the settings close). */
void runFontSizeStep (juce::PropertiesFile& settings);

/** Installs the translation of the language ConstVar's flag names. */
void runTranslationStep();

/** The start-up's settings steps in order: font size, language, translation; the settings
    are closed (and so written) at the end. Message thread, before any page is built. */
void runStartupSettingsSteps();
