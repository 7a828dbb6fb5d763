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
}

juce::String getAlertMessage (const juce::AlertWindow& alert)
{
    return alert.*alertTextMember (AlertTextMember());
}
