#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

/**
    Thrown by a fixture helper asked for a row that is not there (not shown, scrolled away,
    never made). The test framework reports it as that test's failure and goes on with the next
    test, where following the null pointer would end the whole test binary.
*/
struct MissingRow : public std::runtime_error
{
    MissingRow (const char* what, int row)
        : std::runtime_error (juce::String ("no " + juce::String (what) + " for row " + juce::String (row)).toStdString())
    {
    }
};

/** The thing a lookup found, or MissingRow when it found nothing. */
template <typename T>
T& requireRow (T* found, const char* what, int row)
{
    if (found == nullptr)
        throw MissingRow (what, row);

    return *found;
}
