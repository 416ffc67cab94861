// A plug-in lives in its host's process, which handles X errors; a bare test
// program has no handler, so Xlib's default one ends it at the first harmless
// error (a window property naming an atom that no window manager under Xvfb
// has created). Tests that put windows on the desktop therefore install a
// handler that ignores errors, as the framework does for its own apps.

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
    using ErrorHandler = int (*) (void* display, void* event);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    int ignoreError (void*, void*) { return 0; }

    struct TolerateXErrors : ::testing::Environment
    {
        void SetUp() override
        {
            if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
                if (auto set = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
                    set (ignoreError);
        }
    };

    [[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new TolerateXErrors());
}
