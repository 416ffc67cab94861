#pragma once

#include <csignal>
#include <sys/resource.h>

namespace vorex::test
{
    // Lets this process write files of at most `bytes` bytes, as a full disk
    // would: writes beyond fail instead of raising a signal. Works for any
    // user, root included, where taking away write permission would not.
    struct ScopedFileSizeLimit
    {
        explicit ScopedFileSizeLimit (rlim_t bytes)
        {
            getrlimit (RLIMIT_FSIZE, &previous);
            auto limited = previous;
            limited.rlim_cur = bytes;
            setrlimit (RLIMIT_FSIZE, &limited);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        }

        ~ScopedFileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };
}
