#include "support/UserInput.h"

#include "support/MessagePump.h"
#include "ui/MVAlertWindowLookAndFeel.h"
#include "support/XEventNudge.h"

#include <iostream>
#include <typeinfo>

namespace userInput
{

namespace
{
    // Event times of their own: each gesture starts well after the last, so that separate
    // clicks never read as a double click, whatever the test's speed.
    juce::int64 nextEventTime (int gap)
    {
        static juce::int64 time = juce::Time::currentTimeMillis();
        time = juce::jmax (time + gap, juce::Time::currentTimeMillis());
        return time;
    }

    juce::ComponentPeer& peerOf (juce::Component& c)
    {
        auto* peer = c.getPeer();
        jassert (peer != nullptr);  // the component must be showing in a window
        return *peer;
    }

    juce::Point<float> inPeer (juce::Component& c, juce::Point<int> position)
    {
        auto& peer = peerOf (c);
        const auto screen = c.localPointToGlobal (position.toFloat());
        return peer.globalToLocal (screen);
    }

    void send (juce::Component& c, juce::Point<int> position, juce::ModifierKeys mods, juce::int64 time)
    {
        juce::ModifierKeys::currentModifiers = mods;
        peerOf (c).handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer (c, position), mods,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    bool holdsFocus (juce::ComponentPeer& peer)
    {
        return peer.isFocused() && juce::Process::isForegroundProcess();
    }

    // A window manager gives the X focus to a clicked window. Xvfb has none, and JUCE's pop-up
    // menus close themselves while no window of the process holds the focus. JUCE's own "active
    // application" flag is no proof: it stays set when a focused alert's window goes and X hands
    // the focus to the root window. So the window is given the focus, and the input waits until
    // X says it has it.
    void focusWindowOf (juce::Component& c)
    {
        juce::Component::SafePointer<juce::Component> safe (&c);
        auto* peer = c.getPeer();

        // A menu takes no focus; a window under a modal alert hands it straight to the alert.
        if (peer == nullptr || (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0
            || c.isCurrentlyBlockedByAnotherModalComponent() || holdsFocus (*peer))
            return;

        pumpMessagesUntil ([&]
        {
            auto* p = safe != nullptr ? safe->getPeer() : nullptr;

            if (p == nullptr)
                return true;

            // X refuses the focus to a window that is not mapped yet: ask again until it is.
            if (! p->isFocused())
                p->grabFocus();

            return holdsFocus (*p);
        });
    }

    // The front-most window of the program other than `except` (menus aside), or nullptr.
    juce::Component* frontWindowBesides (const juce::Component* except)
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = desktop.getNumComponents(); --i >= 0;)
        {
            auto* window = desktop.getComponent (i);

            if (window != nullptr && window != except && window->isShowing()
                && window->getPeer() != nullptr
                && (window->getPeer()->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) == 0)
                return window;
        }

        return nullptr;
    }

    // JUCE reads its X events only when its connection's socket has data. Events that an X
    // round trip (a focus query, the pointer's position, a window property) has already read
    // off the socket wait in Xlib's queue until something else arrives, and are then handled
    // late, in the middle of the next gesture. A pop-up menu that the gesture opens then closes
    // at once: JUCE closes menus when it handles a configure event of the window under them (its
    // title bar dragged) or when the program loses the focus. So before each gesture an event
    // sent through a second connection makes the socket readable, and a turn of the loop
    // handles everything queued before it. Twice: reading the queue also sends the requests
    // JUCE still held back, and the second turn handles the events that come of them.
    void handleQueuedXEvents (juce::Component& c)
    {
        juce::Component::SafePointer<juce::Component> safe (&c);

        for (int turn = 0; turn < 2; ++turn)
        {
            auto* peer = safe != nullptr ? safe->getPeer() : nullptr;

            if (peer == nullptr || ! nudgeXWindow ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle()))
                return;

            pumpPendingMessages();
        }
    }

    void pressAndRelease (juce::Component& target, juce::Point<int> position, juce::ModifierKeys keys,
                          int buttonFlag, int gap)
    {
        focusWindowOf (target);
        juce::Component::SafePointer<juce::Component> safe (&target);
        handleQueuedXEvents (target);

        if (safe == nullptr)
            return;

        const auto keyFlags = keys.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers;
        const auto time = nextEventTime (gap);

        send (target, position, juce::ModifierKeys (keyFlags), time);

        // A press that lands in another window, in none, or on a component that lies over the
        // target is lost to the test: say so, so that the failure that follows reads as what it is.
        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();

        if (under == nullptr || under->getTopLevelComponent() != target.getTopLevelComponent())
            std::cerr << "A press meant for a " << typeid (target).name() << " at " << position.toString() << " landed "
                      << (under == nullptr ? juce::String ("in no window") : juce::String ("on a ") + typeid (*under).name()
                                                                             + " of another window") << std::endl;
        else if (under != &target && ! target.isParentOf (under))
            std::cerr << "A press meant for a " << typeid (target).name() << " at " << position.toString()
                      << " landed on a " << typeid (*under).name() << " that lies over it" << std::endl;

        send (target, position, juce::ModifierKeys (keyFlags | buttonFlag), time);

        // The press may have closed the component's window (a menu item, a dialog button).
        if (safe != nullptr && safe->getPeer() != nullptr)
            send (target, position, juce::ModifierKeys (keyFlags), time + 1);

        juce::ModifierKeys::currentModifiers = {};
    }

    template <typename Predicate>
    juce::Component* findShowing (juce::Component& root, Predicate&& matches)
    {
        if (! root.isShowing())
            return nullptr;

        if (matches (root))
            return &root;

        for (auto* child : root.getChildren())
            if (auto* found = findShowing (*child, matches))
                return found;

        return nullptr;
    }

    // The first showing item of the open pop-up menus whose title `matches` accepts; each item
    // met on the way is offered to it in turn.
    juce::Component* findShowingMenuItem (const std::function<bool (const juce::String&)>& matches)
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = desktop.getNumComponents(); --i >= 0;)
        {
            if (auto* window = desktop.getComponent (i))
            {
                // Menu items carry their text only through their accessibility title.
                if (auto* found = findShowing (*window, [&] (juce::Component& c)
                    {
                        auto* handler = c.getAccessibilityHandler();
                        return handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem
                               && matches (handler->getTitle());
                    }))
                    return found;
            }
        }

        return nullptr;
    }
}

void click (juce::Component& target, juce::ModifierKeys modifiers)
{
    click (target, target.getLocalBounds().getCentre(), modifiers);
}

void click (juce::Component& target, juce::Point<int> position, juce::ModifierKeys modifiers)
{
    pressAndRelease (target, position, modifiers, juce::ModifierKeys::leftButtonModifier, 1000);
}

void rightClick (juce::Component& target)
{
    rightClick (target, target.getLocalBounds().getCentre());
}

void rightClick (juce::Component& target, juce::Point<int> position)
{
    pressAndRelease (target, position, {}, juce::ModifierKeys::rightButtonModifier, 1000);
}

void doubleClick (juce::Component& target)
{
    doubleClick (target, target.getLocalBounds().getCentre());
}

void doubleClick (juce::Component& target, juce::Point<int> position)
{
    juce::Component::SafePointer<juce::Component> safe (&target);
    pressAndRelease (target, position, {}, juce::ModifierKeys::leftButtonModifier, 1000);

    if (safe != nullptr)
        pressAndRelease (target, position, {}, juce::ModifierKeys::leftButtonModifier, 50);
}

void drag (juce::Component& from, juce::Point<int> fromPosition,
           juce::Component& to, juce::Point<int> toPosition,
           juce::ModifierKeys modifiers, int steps)
{
    focusWindowOf (from);
    handleQueuedXEvents (from);
    const auto keyFlags = modifiers.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers;
    const juce::ModifierKeys down (keyFlags | juce::ModifierKeys::leftButtonModifier);
    auto time = nextEventTime (1000);

    send (from, fromPosition, juce::ModifierKeys (keyFlags), time);
    send (from, fromPosition, down, time);

    // Positions along the way, all given in the source component's coordinates so that the
    // events go through one peer.
    const auto start = fromPosition.toFloat();
    const auto end = from.getLocalPoint (&to, toPosition).toFloat();

    for (int i = 1; i <= juce::jmax (1, steps); ++i)
    {
        const auto p = start + (end - start) * ((float) i / (float) juce::jmax (1, steps));
        time += 20;
        send (from, p.roundToInt(), down, time);
        pumpPendingMessages();
    }

    send (from, end.roundToInt(), juce::ModifierKeys (keyFlags), time + 20);
    juce::ModifierKeys::currentModifiers = {};
    pumpPendingMessages();
}

void dropFiles (juce::Component& target, const juce::StringArray& files)
{
    dropFiles (target, target.getLocalBounds().getCentre(), files);
}

void dropFiles (juce::Component& target, juce::Point<int> position, const juce::StringArray& files)
{
    juce::ComponentPeer::DragInfo info;
    info.files = files;
    info.position = inPeer (target, position).roundToInt();

    auto& peer = peerOf (target);
    peer.handleDragMove (info);
    peer.handleDragDrop (info);

    // JUCE hands the files to the target on a later turn of the loop.
    pumpPendingMessages();
}

void pressKey (juce::Component& target, const juce::KeyPress& key)
{
    juce::ModifierKeys::currentModifiers = key.getModifiers();
    peerOf (target).handleKeyPress (key);
    juce::ModifierKeys::currentModifiers = {};
}

void typeText (juce::Component& target, const juce::String& text)
{
    for (auto c : text)
        pressKey (target, juce::KeyPress ((int) c, {}, c));
}

//==============================================================================
juce::Button* findButton (juce::Component& root, const juce::String& text)
{
    return dynamic_cast<juce::Button*> (findShowing (root, [&] (juce::Component& c)
    {
        auto* b = dynamic_cast<juce::Button*> (&c);
        return b != nullptr && b->getButtonText() == text;
    }));
}

juce::Component* findMenuItem (const juce::String& text)
{
    return findShowingMenuItem ([&] (const juce::String& title) { return title == text; });
}

bool chooseMenuItem (const juce::String& text)
{
    juce::Component* item = nullptr;
    juce::StringArray seen;

    if (! pumpMessagesUntil ([&]
        {
            item = findShowingMenuItem ([&] (const juce::String& title)
            {
                seen.addIfNotAlreadyThere (title);
                return title == text;
            });
            return item != nullptr;
        }))
    {
        // Say what the test met: no menu at all, or a menu without the item.
        std::cerr << "No menu item \"" << text << "\" came; "
                  << (seen.isEmpty() ? juce::String ("no menu showed")
                                     : "the menus showed \"" + seen.joinIntoString ("\", \"") + "\"")
                  << (juce::Process::isForegroundProcess() ? "" : "; the program had lost the focus") << std::endl;
        return false;
    }

    // The item is highlighted by the mouse resting on it and chosen with the return key: a
    // mouse release is only taken a while after the menu opened.
    send (*item, item->getLocalBounds().getCentre(), {}, nextEventTime (1000));
    pressKey (*item, juce::KeyPress (juce::KeyPress::returnKey));
    return true;
}

juce::AlertWindow* findAlert()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

juce::String getAlertTitle (juce::AlertWindow& alert)
{
    if (auto* look = dynamic_cast<MVAlertWindowLookAndFeel*> (&alert.getLookAndFeel()))
        return look->title;

    return alert.getName();
}

juce::AlertWindow* waitForAlert()
{
    juce::AlertWindow* alert = nullptr;
    const auto came = pumpMessagesUntil ([&] { alert = findAlert(); return alert != nullptr && alert->isShowing(); });
    return came ? alert : nullptr;
}

bool pressAlertButton (juce::AlertWindow& alert, const juce::String& text)
{
    auto* button = findButton (alert, text);

    if (button == nullptr)
        return false;

    juce::Component::SafePointer<juce::Component> under (frontWindowBesides (&alert));
    juce::Component::SafePointer<juce::AlertWindow> answered (&alert);
    click (*button);

    // The answer takes the alert off the modal stack at once and deletes its window on a later
    // turn of the loop. Were it to go with the focus, X would give the focus to the root window
    // while JUCE still counts the program as active: the window under it takes the focus first.
    if (under != nullptr)
        focusWindowOf (*under);

    // Then the answer's callback runs and the window goes: input sent before would be lost.
    return pumpMessagesUntil ([&] { return answered == nullptr || ! (answered->isCurrentlyModal (false) || answered->isShowing()); });
}

bool waitUntilNothingModal()
{
    return pumpMessagesUntil ([]
    {
        if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
            return false;

        auto& desktop = juce::Desktop::getInstance();

        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
                if (alert->isShowing())
                    return false;

        return true;
    });
}

} // namespace userInput
