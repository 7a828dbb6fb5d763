// What the IR page does with its files: importing, exporting, and the row menu's actions.

#include "irs/MVDiskView.h"

#include "app/DeviceCheck.h"

void MVDiskView::importIRFiles()
{
    if (! checkDeviceVolume())
        return;
}

void MVDiskView::exportIRFiles (juce::Array<int>)
{
}

void MVDiskView::cellRightOperate (int, MVWavListBoxViewCell*, int)
{
}

juce::PopupMenu MVWavPlayCell::getPopupMenu (bool)
{
    return {};
}
