#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

/**
    A listener list of the device link, safe across threads.

    It behaves like juce::ListenerList: a listener is added once, and a call goes from the last
    added listener to the first and tolerates listeners being removed during the call. Calls
    from several threads run side by side; nothing is locked while a listener runs.

    remove() returns only when no other thread is inside a call of that listener, so a listener
    that removes itself first thing in its destructor is never called while it is being
    destroyed, even when the MIDI input thread is delivering at that moment. A listener may
    remove itself (or others) from within its own callback.
*/
template <class ListenerClass>
class LinkListenerList
{
public:
    LinkListenerList() = default;

    /** Adds a listener; a listener already in the list is not added again. */
    void add (ListenerClass* listener)
    {
        jassert (listener != nullptr);
        const std::lock_guard<std::mutex> sl (mutex);
        listeners.addIfNotAlreadyThere (listener);
    }

    /** Removes a listener, waiting until no other thread is calling it. */
    void remove (ListenerClass* listener)
    {
        std::unique_lock<std::mutex> sl (mutex);
        const auto index = listeners.indexOf (listener);

        if (index >= 0)
        {
            listeners.remove (index);

            for (auto* iteration : iterations)
                if (index < iteration->index)
                    --iteration->index;
        }

        const auto me = std::this_thread::get_id();

        callEnded.wait (sl, [&]
        {
            for (auto* iteration : iterations)
                if (iteration->calling == listener && iteration->thread != me)
                    return false;

            return true;
        });
    }

    /** Removes every listener (without waiting). */
    void clear()
    {
        const std::lock_guard<std::mutex> sl (mutex);
        listeners.clear();

        for (auto* iteration : iterations)
            iteration->index = 0;
    }

    int size() const                                { const std::lock_guard<std::mutex> sl (mutex); return listeners.size(); }
    bool isEmpty() const                            { return size() == 0; }
    bool contains (ListenerClass* listener) const   { const std::lock_guard<std::mutex> sl (mutex); return listeners.contains (listener); }

    /** Calls the function with each listener, last added first. */
    template <typename Callback>
    void call (Callback&& callback)
    {
        Iteration iteration;

        {
            const std::lock_guard<std::mutex> sl (mutex);
            iteration.index = listeners.size();
            iterations.push_back (&iteration);
        }

        for (;;)
        {
            ListenerClass* listener = nullptr;

            {
                const std::lock_guard<std::mutex> sl (mutex);

                if (iteration.index > listeners.size())
                    iteration.index = listeners.size();

                if (--iteration.index < 0)
                {
                    iterations.erase (std::find (iterations.begin(), iterations.end(), &iteration));
                    break;
                }

                listener = listeners.getUnchecked (iteration.index);
                iteration.calling = listener;
            }

            callback (*listener);

            {
                const std::lock_guard<std::mutex> sl (mutex);
                iteration.calling = nullptr;
            }

            callEnded.notify_all();
        }
    }

private:
    struct Iteration
    {
        int index = 0;
        ListenerClass* calling = nullptr;
        std::thread::id thread = std::this_thread::get_id();
    };

    mutable std::mutex mutex;
    std::condition_variable callEnded;
    juce::Array<ListenerClass*> listeners;
    std::vector<Iteration*> iterations;

    JUCE_DECLARE_NON_COPYABLE (LinkListenerList)
};
