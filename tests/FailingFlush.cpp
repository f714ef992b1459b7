// fsync() and fdatasync() that fail on demand, else the system's own.
#include "FailingFlush.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include <dlfcn.h>

namespace {

std::atomic<int> failure = [] {
    const char *error = std::getenv("FLUSH_FAILS_WITH");
    return error ? std::atoi(error) : 0;
}();

// The call `name` of the library that comes after this one, the C library.
int flush(const char *name, int fd)
{
    if (const int error = failure.load()) {
        errno = error;
        return -1;
    }
    using Call = int (*)(int);
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name))(fd);
}

} // namespace

void failFlushesWith(int error)
{
    failure = error;
}

extern "C" int fsync(int fd)
{
    return flush("fsync", fd);
}

extern "C" int fdatasync(int fd)
{
    return flush("fdatasync", fd);
}
