/*
 * Pairs each listed resource's name with its bytes and size in one table, and answers every lookup
 * by a linear scan of it in list order. Images are told apart by their content, not by their
 * names.
 */
#include "resources/BinaryData.h"

#include <cstring>

namespace BinaryData
{
    namespace
    {
        struct Entry
        {
            const char* name;
            const char* data;
            // Held by address, since the size is an extern object defined along with the data.
            const int* size;
        };

       #define AMBER_RESOURCE_ENTRY(name) Entry { #name, name, &name##Size },
        const Entry entries[] = { AMBER_RESOURCE_LIST (AMBER_RESOURCE_ENTRY) };
       #undef AMBER_RESOURCE_ENTRY

        bool isPng (const Entry& e)
        {
            // A PNG needs its four-byte signature and more than eight bytes in all.
            return *e.size > 8 && std::memcmp (e.data, "\x89PNG", 4) == 0;
        }
    }

    const char* getNamedResource (const char* resourceName, int& dataSizeInBytes)
    {
        for (const auto& e : entries)
        {
            if (std::strcmp (e.name, resourceName) == 0)
            {
                dataSizeInBytes = *e.size;
                return e.data;
            }
        }

        dataSizeInBytes = 0;
        return nullptr;
    }

    juce::StringArray getResourceNames()
    {
        juce::StringArray names;

        for (const auto& e : entries)
            names.add (e.name);

        return names;
    }

    juce::StringArray getImageNames()
    {
        juce::StringArray names;

        for (const auto& e : entries)
            if (isPng (e))
                names.add (e.name);

        return names;
    }
}

juce::Image getEmbeddedImage (const char* data, int size)
{
    // Null or empty data gives an empty image without touching the cache.
    if (data == nullptr || size <= 0)
        return {};

    return juce::ImageCache::getFromMemory (data, size);
}
