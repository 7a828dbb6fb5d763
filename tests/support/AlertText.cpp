#include "support/AlertText.h"

namespace
{
    // An explicit instantiation may name a private member: Expose hands out a pointer to the
    // member it is instantiated with, through the member function pointer of its tag.
    template <typename Tag, typename Tag::type member>
    struct Expose
    {
        friend typename Tag::type memberOf (Tag)   { return member; }
    };

    // The message an alert window holds.
    struct AlertTextMember
    {
        using type = juce::String juce::AlertWindow::*;
        friend type memberOf (AlertTextMember);
    };

    template struct Expose<AlertTextMember, &juce::AlertWindow::text>;

    // The value a progress bar paints, which trails its progress value.
    struct BarValueMember
    {
        using type = double juce::ProgressBar::*;
        friend type memberOf (BarValueMember);
    };

    template struct Expose<BarValueMember, &juce::ProgressBar::currentValue>;

    // The layout the window drew its title line and message in.
    struct LayoutMember
    {
        using type = juce::TextLayout juce::AlertWindow::*;
        friend type memberOf (LayoutMember);
    };

    template struct Expose<LayoutMember, &juce::AlertWindow::textLayout>;
}

juce::String getAlertMessage (const juce::AlertWindow& alert)
{
    // Read as it shows: the no-break spaces that keep a list together read as spaces.
    return (alert.*memberOf (AlertTextMember())).replaceCharacter ((juce::juce_wchar) 0x00a0, ' ');
}

juce::String messageOf (const juce::AlertWindow* alert)
{
    return alert == nullptr ? juce::String() : getAlertMessage (*alert);
}

double getAlertProgressShown (const juce::AlertWindow& alert)
{
    for (auto* child : alert.getChildren())
        if (auto* bar = dynamic_cast<juce::ProgressBar*> (child))
            return bar->*memberOf (BarValueMember());

    return -2.0;
}

juce::StringArray getAlertMessageLines (const juce::AlertWindow& alert)
{
    // The window lays out its (blank) name, two line feeds and the message as one text.
    const auto laidOut = alert.getName() + "\n\n" + (alert.*memberOf (AlertTextMember()));
    const auto& layout = alert.*memberOf (LayoutMember());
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
