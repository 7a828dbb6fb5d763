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

    // The same for the layout the window drew its title line and message in.
    struct LayoutMember
    {
        using type = juce::TextLayout juce::AlertWindow::*;
        friend type layoutMember (LayoutMember);
    };

    template <typename Tag, typename Tag::type member>
    struct ExposeLayout
    {
        friend typename Tag::type layoutMember (Tag)   { return member; }
    };

    template struct ExposeLayout<LayoutMember, &juce::AlertWindow::textLayout>;
}

juce::String getAlertMessage (const juce::AlertWindow& alert)
{
    // Read as it shows: the no-break spaces that keep a list together read as spaces.
    return (alert.*alertTextMember (AlertTextMember())).replaceCharacter ((juce::juce_wchar) 0x00a0, ' ');
}

double getAlertProgressShown (const juce::AlertWindow& alert)
{
    for (auto* child : alert.getChildren())
        if (auto* bar = dynamic_cast<juce::ProgressBar*> (child))
            return bar->*barValueMember (BarValueMember());

    return -2.0;
}

juce::StringArray getAlertMessageLines (const juce::AlertWindow& alert)
{
    // The window lays out its (blank) name, two line feeds and the message as one text.
    const auto laidOut = alert.getName() + "\n\n" + (alert.*alertTextMember (AlertTextMember()));
    const auto& layout = alert.*layoutMember (LayoutMember());
    juce::StringArray lines;

    for (int i = 0; i < layout.getNumLines(); ++i)
    {
        const auto range = layout.getLine (i).stringRange;
        const auto line = laidOut.substring (range.getStart(), range.getEnd())
                                 .replaceCharacter ((juce::juce_wchar) 0x00a0, ' ').trim();

        if (range.getEnd() > alert.getName().length() + 2 && line.isNotEmpty())
            lines.add (line);
    }

    return lines;
}
