#include "support/AlertText.h"

namespace
{
    // An explicit instantiation may name a private member: this hands out a pointer to it.
    struct AlertTextMember
    {
        using type = juce::String juce::AlertWindow::*;
        friend type alertTextMember (AlertTextMember);
    };

    template <typename Tag, typename Tag::type member>
    struct Expose
    {
        friend typename Tag::type alertTextMember (Tag)   { return member; }
    };

    template struct Expose<AlertTextMember, &juce::AlertWindow::text>;

    // The same for the value a progress bar paints, which trails its progress value.
    struct BarValueMember
    {
        using type = double juce::ProgressBar::*;
        friend type barValueMember (BarValueMember);
    };

    template <typename Tag, typename Tag::type member>
    struct ExposeBarValue
    {
        friend typename Tag::type barValueMember (Tag)   { return member; }
    };

    template struct ExposeBarValue<BarValueMember, &juce::ProgressBar::currentValue>;
}

juce::String getAlertMessage (const juce::AlertWindow& alert)
{
    return alert.*alertTextMember (AlertTextMember());
}

double getAlertProgressShown (const juce::AlertWindow& alert)
{
    for (auto* child : alert.getChildren())
        if (auto* bar = dynamic_cast<juce::ProgressBar*> (child))
            return bar->*barValueMember (BarValueMember());

    return -2.0;
}
