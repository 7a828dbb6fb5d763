/*
 * Wraps the program's alert helper for two IR questions, turning the clicked button index into a
 * yes or no for the caller.
 */
#include "irs/IRActionAlerts.h"

#include "core/ConstVar.h"

namespace IRActionAlerts
{

void askToReplace (const juce::File& conflicting, bool offerDontAskAgain, std::function<void (bool, bool)> answer)
{
    // Button index 1 is "OK", the second in the list; any other index, "Cancel" included, passes
    // false, and the box's state is passed through unchanged.
    ConstVar::getInstance()->getMVAlertWindow (TRANS ("Import IR"),
                                               conflicting.getFileName()
                                                 + TRANS (" Conflicts with the ID of the imported file. Are you sure you want to replace the IR file?"),
                                               { TRANS ("Cancel"), TRANS ("OK") },
                                               [answer] (int button, bool dontAskAgain) { answer (button == 1, dontAskAgain); },
                                               offerDontAskAgain);
}

void confirmDelete (std::function<void()> onOK)
{
    ConstVar::getInstance()->getMVAlertWindow (TRANS ("Delete IR"), TRANS ("Are you sure to delete the selected IR?"),
                                               { TRANS ("Cancel"), TRANS ("OK") },
                                               [onOK] (int button, bool)
                                               {
                                                   // onOK runs only for "OK" and only when set;
                                                   // "Cancel" does nothing, and the "Don't show this
                                                   // again" box is never offered here.
                                                   if (button == 1 && onOK)
                                                       onOK();
                                               }, false);
}

} // namespace IRActionAlerts
