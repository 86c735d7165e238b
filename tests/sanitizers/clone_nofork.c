// Preloaded into the programs of a ThreadSanitizer build (built without sanitizers itself). QProcess starts a
// program with clone(CLONE_VM | CLONE_VFORK): the child runs in its parent's memory until it executes the
// program, and the runtime's fork bookkeeping, done in that child, marks the parent as a forked child; the
// parent then dies at its next thread ("starting new threads after multi-threaded fork is not supported"),
// or, where it goes on (one thread at that start), the runtime has lost the order of later accesses (that
// bookkeeping ran on the parent's own state, then the parent's ran again): it reports races on memory whose
// every use is ordered (under one mutex, or written before the thread that reads it was started).
// Without those two flags the child is an ordinary fork with a memory of its own.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/types.h>

typedef int (*clone_t)(int (*)(void*), void*, int, void*, ...);

// Looked up by the test programs' main(): a thread build's test refuses to run without this library.
__attribute__((visibility("default"))) const int etiqueta_clone_nofork_carregado = 1;

int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    static clone_t next;
    clone_t real = __atomic_load_n(&next, __ATOMIC_ACQUIRE);
    if (!real) {
        real = (clone_t)dlsym(RTLD_NEXT, "clone");
        __atomic_store_n(&next, real, __ATOMIC_RELEASE);
    }
    // The optional arguments are passed on as they came; clone reads only those its flags name.
    va_list more;
    va_start(more, arg);
    pid_t* parentTid = va_arg(more, pid_t*);
    void* tls = va_arg(more, void*);
    pid_t* childTid = va_arg(more, pid_t*);
    va_end(more);
    const int vfork = CLONE_VM | CLONE_VFORK;
    if ((flags & vfork) == vfork)
        flags &= ~vfork;
    return real(fn, stack, flags, arg, parentTid, tls, childTid);
}
