#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>

/** Sets the locale variables LANGUAGE, LC_ALL, LC_MESSAGES and LANG (in that order; nullptr
    unsets one) for one case and puts the old values back afterwards. */
struct LocaleEnvironment
{
    static constexpr const char* names[] = { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };

    LocaleEnvironment (std::initializer_list<const char*> values)
    {
        int i = 0;
        for (auto* value : values)
        {
            auto* old = std::getenv (names[i]);
            saved[i] = old != nullptr ? std::optional<std::string> (old) : std::nullopt;

            if (value != nullptr)
                setenv (names[i], value, 1);
            else
                unsetenv (names[i]);
            ++i;
        }
    }

    ~LocaleEnvironment()
    {
        for (int i = 0; i < 4; ++i)
        {
            if (saved[i])
                setenv (names[i], saved[i]->c_str(), 1);
            else
                unsetenv (names[i]);
        }
    }

    std::optional<std::string> saved[4];
};
