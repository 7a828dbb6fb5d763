#pragma once

#include "maintenance/UrlFetch.h"

/**
    While it lives, every web request the program starts may take minutes: to connect, to go on
    below curl's low-speed rate, and in all. A test that needs a request still waiting when it
    acts or looks (a stalled or held reply), or a reply read whole (a large body on a loaded
    machine), then holds the request until the test itself ends it, however loaded the machine.
    The program's own limits come back when it goes.

    A request that the program is meant to cancel costs those minutes when the cancel is
    missing, so the bound a test sets on the cancel sits far from both sides: a cancel takes
    milliseconds, a few seconds on a loaded machine; a missing one takes three minutes.
*/
struct LongWebRequests
{
    static constexpr int milliseconds = 3 * 60 * 1000;

    /** What a test allows a cancel: a minute. */
    static constexpr int cancelBoundMilliseconds = 60 * 1000;

    /** The program's own connection time-out (also curl's low-speed window) with minutes in
        all: a request that only the connection time-out can end, for a test of that limit. */
    static WebRequestTimes onlyTheConnectionTimeOut()
    {
        WebRequestTimes times;
        times.totalMilliseconds = milliseconds;
        return times;
    }

    /** Minutes to connect and below the low-speed rate, with the program's own limit in all: a
        request that only the whole-request limit can end, for a test of that limit. */
    static WebRequestTimes onlyTheTotalTime()
    {
        WebRequestTimes times;
        times.connectionTimeoutMilliseconds = milliseconds;
        return times;
    }

    LongWebRequests()    { setWebRequestTimesForTesting ({ milliseconds, milliseconds }); }
    ~LongWebRequests()   { setWebRequestTimesForTesting ({}); }

    LongWebRequests (const LongWebRequests&) = delete;
    LongWebRequests& operator= (const LongWebRequests&) = delete;
};
