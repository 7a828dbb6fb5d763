#pragma once

/** Ends this test process at once, as a test running in a child process of its own must: no
    destructors run, so nothing the child shares with its parent is touched. The folder that
    stands in for the child's home goes first, or every run would leave one behind. */
[[noreturn]] void exitTestProcessNow (int status);
