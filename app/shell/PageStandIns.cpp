#include "app/shell/PageStandIns.h"

#include "stores/ConvolutionStage.h"

StandInDiskView::StandInDiskView()
{
    ConvolutionStage::setUpStages();
}
