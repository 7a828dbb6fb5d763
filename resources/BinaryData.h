#pragma once

#include "AmberResourceList.h"

#include <juce_graphics/juce_graphics.h>

/**
    The resources built into the executable: the two fonts, the two translation files and the
    PNG artwork. The data lives in read-only memory for the whole run.

    Each resource `name` comes as `BinaryData::name` (its bytes, followed by one zero byte that
    is not counted) and `BinaryData::nameSize` (its size in bytes).
*/
namespace BinaryData
{
   #define AMBER_DECLARE_RESOURCE(name) \
       extern const char name[] asm ("amber_res_" #name); \
       extern const int name##Size asm ("amber_res_" #name "_size");

    AMBER_RESOURCE_LIST (AMBER_DECLARE_RESOURCE)

   #undef AMBER_DECLARE_RESOURCE

    /** The resource of that name, or null (size 0) when there is none. */
    const char* getNamedResource (const char* resourceName, int& dataSizeInBytes);

    /** The names of every resource, in build order. */
    juce::StringArray getResourceNames();

    /** The names of the PNG images only. */
    juce::StringArray getImageNames();
}

/** An embedded image, decoded once through the framework's image cache; empty when the data
    is no image. */
juce::Image getEmbeddedImage (const char* data, int size);

#define AMBER_IMAGE(name) getEmbeddedImage (BinaryData::name, BinaryData::name##Size)
