#include "Interruption.h"

#include <atomic>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// A console control handler runs on a thread of its own and reaches nothing but static
// storage: here, what the one Interruption alive shares with it.
struct Watch {
    std::atomic<kAPI::CancelFlag*> cancel{nullptr};
    std::atomic<unsigned> asked{0};  // one bit for each kind of event that has asked once
    // Set when the Interruption ends: the transfer has stopped and the port is put back.
    HANDLE ended = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

Watch& TheWatch()
{
    static Watch watch;
    return watch;
}

BOOL WINAPI RequestCancel(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    Watch& watch = TheWatch();
    kAPI::CancelFlag* const cancel = watch.cancel.load();
    const unsigned kind = 1u << event;
    // A second event of the same kind goes on to the system's handler, which ends the
    // program, for a person who will not wait for the block boundary.
    if (cancel == nullptr || (watch.asked.fetch_or(kind) & kind) != 0)
        return FALSE;
    cancel->store(1);
    // The system ends the program as soon as a closing console's handler returns, or a few
    // seconds later whatever it does: the transfer gets that long to reach its boundary.
    if (event == CTRL_CLOSE_EVENT && watch.ended != nullptr)
        ::WaitForSingleObject(watch.ended, INFINITE);
    return TRUE;
}

}  // namespace

// Whether the handler went in, so that only a handler that is there is taken out. Ctrl-C that
// the program was started with ignored never reaches a handler, and so stays ignored.
struct Interruption::Previous {
    bool added = false;
};

Interruption::Interruption(kAPI::CancelFlag* cancel) : previous_(std::make_unique<Previous>())
{
    Watch& watch = TheWatch();
    watch.asked = 0;
    if (watch.ended != nullptr)
        ::ResetEvent(watch.ended);
    watch.cancel = cancel;
    previous_->added = ::SetConsoleCtrlHandler(RequestCancel, TRUE) != FALSE;
}

Interruption::~Interruption()
{
    Watch& watch = TheWatch();
    if (previous_->added)
        ::SetConsoleCtrlHandler(RequestCancel, FALSE);
    watch.cancel = nullptr;
    if (watch.ended != nullptr)
        ::SetEvent(watch.ended);
}
