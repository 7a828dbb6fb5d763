#pragma once

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

/** Sends standard output to /dev/null for its lifetime: the link's parser and the firmware
    updater print a line for every item or reply, which would bury the benchmark's own table. */
struct ScopedQuietStdout
{
    ScopedQuietStdout()   { std::fflush (stdout); saved = dup (1); const int null = open ("/dev/null", O_WRONLY); dup2 (null, 1); close (null); }
    ~ScopedQuietStdout()  { std::fflush (stdout); dup2 (saved, 1); close (saved); }

    ScopedQuietStdout (const ScopedQuietStdout&) = delete;
    ScopedQuietStdout& operator= (const ScopedQuietStdout&) = delete;

private:
    int saved;
};
