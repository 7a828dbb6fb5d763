#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The alert that ends an action: the title, the message and the one button "OK", through the
    program's alert helper. The texts are shown as given: callers translate them. onOk, when set,
    runs once "OK" is pressed. Message thread only. */
void showResultAlert (const juce::String& title, const juce::String& message, std::function<void()> onOk = nullptr);
