#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Texts and bytes that more than one source file needs, each written out once. Every file
// that includes this header has its own copy (namespace-scope const: internal linkage).

//==============================================================================
// Settings keys and the two values of the language setting.

/** "Language": "cn" or "en"; anything but "cn" means English. */
const juce::String SETTINGS_KEY_LANGUAGE ("Language");

/** "FontSize": "0" (big), "1" (centre) or "2" (small). */
const juce::String SETTINGS_KEY_FONT_SIZE ("FontSize");

/** The language setting's value for Simplified Chinese. */
const juce::String LANGUAGE_CN ("cn");

/** The language setting's value for English. */
const juce::String LANGUAGE_EN ("en");

/** "DiskTips": 1 once the user ticked "Don't show this again" on the restart warning. */
const juce::String SETTINGS_KEY_DISK_TIPS ("DiskTips");

/** "FirmwareDir": the full path of the last firmware file chosen. */
const juce::String SETTINGS_KEY_FIRMWARE_DIR ("FirmwareDir");

/** "WebSiteAddress": the base of the maker's web pages (https, or http on 127.0.0.1). */
const juce::String SETTINGS_KEY_WEB_SITE_ADDRESS ("WebSiteAddress");

/** "VersionApiAddress": the base of the version web service. */
const juce::String SETTINGS_KEY_VERSION_API_ADDRESS ("VersionApiAddress");

/** "FileServerAddress": the base of the factory data's file server. */
const juce::String SETTINGS_KEY_FILE_SERVER_ADDRESS ("FileServerAddress");

//==============================================================================
// The sort-direction marks of the IR page's column headers: a space and an arrow.

/** " ↑": 20 E2 86 91. */
const juce::String SORT_MARK_UP (juce::CharPointer_UTF8 ("\x20\xe2\x86\x91"));

/** " ↓": 20 E2 86 93. */
const juce::String SORT_MARK_DOWN (juce::CharPointer_UTF8 ("\x20\xe2\x86\x93"));

//==============================================================================
/** The first message of the firmware-update exchange: 7E 48 01. */
const std::vector<unsigned char> UPDATE_MSG_START { 0x7E, 0x48, 0x01 };
