/*
 * Closes the shared store and puts an empty folder where the settings file goes; destruction
 * closes the store again and deletes the folder.
 */
#include "support/UnsavableSettings.h"

#include "core/AppProperties.h"

UnsavableSettings::UnsavableSettings()
    : file (AppProperties::getSettingsFile())
{
    AppProperties::closeSharedStore();
    file.deleteFile();
    file.getParentDirectory().createDirectory();
    file.createDirectory();
}

UnsavableSettings::~UnsavableSettings()
{
    AppProperties::closeSharedStore();
    file.deleteRecursively();
}
