/*
 * Empties the preset and disk stores and sets the selected IR row to -1, changing the disk lists
 * only while irListLock is held.
 */
#include "support/StoresReset.h"

#include "core/ConstVar.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"

void resetStoresForTesting()
{
    PresetModel::getInstance()->resetForTesting();
    auto* disk = DiskModel::getInstance();
    const juce::ScopedLock sl (disk->irListLock);
    disk->irList.clear();
    disk->favourites.clear();
    disk->favouriteCount = 0;
    disk->volumePresent = false;
    ConstVar::getInstance()->selectedIRRow = -1;
}
