#include "support/StoresReset.h"

#include "app/ConstVar.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"

void resetStoresForTesting()
{
    PresetModel::getInstance()->resetForTesting();
    auto* disk = DiskModel::getInstance();
    disk->irList.clear();
    disk->favourites.clear();
    disk->favouriteCount = 0;
    disk->volumePresent = false;
    ConstVar::getInstance()->selectedIRRow = -1;
}
