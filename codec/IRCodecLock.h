#pragma once

#include <juce_core/juce_core.h>

/**
    Holds the IR codec's process-wide state alone for as long as it lives: the four convolution
    stages and their work buffers, the statistics record and work area, and the header generator.

    Encodes, preview decodes and IR length computations run on different threads (the import
    worker, the preview thread, the IR list's loaders); each keeps one of these for its whole run.
    The lock is recursive, so a length computation that holds it may decode a preview through
    hrirToWav, which takes it again on the same thread.
*/
class IRCodecLock
{
public:
    IRCodecLock();
    ~IRCodecLock();

private:
    JUCE_DECLARE_NON_COPYABLE (IRCodecLock)
};
