#pragma once

// Reading a memory-mapped file raises SIGBUS when another process has cut the file short since
// it was mapped: the pages past its new end are gone. A read of mapped bytes run through
// BusErrorGuard::Run turns that signal on the calling thread into a false answer instead of the
// end of the editor. Any number of threads may run guarded reads at once; a SIGBUS anywhere else
// goes to whatever took it before (by default the end of the process).
//
// The read is left by a jump out of the signal handler, so nothing inside it may need a
// destructor or hold a lock: it should only read the mapped bytes and write to storage prepared
// outside it (a vector of plain values may grow, as its growth reads no mapped byte).
//
//     if (!BusErrorGuard::Run([&] { found = memmem(bytes, size, text, length); }))
//         report("Couldn't read file");
class BusErrorGuard {
public:
    template <class Read> static bool Run(Read&& read) { return RunFunction(&Call<Read>, &read); }

private:
    template <class Read> static void Call(void* read) { (*static_cast<Read*>(read))(); }
    static bool RunFunction(void (*read)(void*), void* context);
};
