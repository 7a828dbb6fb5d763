#pragma once

/**
    The command messages that the pages and the main page exchange
    (juce::Component::postCommandMessage and handleCommandMessage).
*/
namespace PageCommands
{
    /** Presets were imported: the preset page refreshes its rows and posts it on to the main
        page, which refreshes the IR list (an import may have added IRs). */
    constexpr int presetsImported = 0x501;

    /** The preset row menu's Export with several rows selected: the preset page exports the
        selected rows. */
    constexpr int exportSelectedPresets = 0x502;

    /** A preset was imported into one row, or files were dropped on a row; the preset page hands
        it straight to the main page. */
    constexpr int presetImportedIntoRow = 0x503;
}
