/*
 * Saves a setting the user just chose and, when that write fails, shows an alert naming the
 * settings file, then returns false.
 */
#include "ui/SettingsChoice.h"

#include "core/AppProperties.h"
#include "ui/ResultAlert.h"

bool saveSettingsChoice (AppProperties& settings)
{
    if (settings.saveIfNeeded())
        return true;

    showResultAlert (TRANS ("Settings"),
                     TRANS ("Your choice could not be saved and is lost when Amber Trace ends. Check that this file can be written:")
                         + "\n" + AppProperties::getSettingsFile().getFullPathName());
    return false;
}
