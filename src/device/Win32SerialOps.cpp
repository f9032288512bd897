/*
 * Carries out the serial operations on Windows by handing each to the Win32 call of the same name,
 * translating the channel's DCB, COMMTIMEOUTS and COMSTAT field by field, with a compile-time
 * check that its constants equal the Win32 ones. CreateFile records each opened handle in ports_,
 * under the mutex, with the line settings, time-outs and event mask found then. CloseHandle takes
 * that record out and writes them back before closing, so a handle is meant to be closed through
 * this same object. Failures of CreateFile, GetCommState and GetCommTimeouts are kept per thread
 * for LastError. WaitCommEvent first waits, within a deadline, for the driver's output queue to
 * empty.
 */
#include "device/Win32SerialOps.h"

#include <chrono>
#include <iterator>

namespace {

// The channel's names carry the Win32 values, so that the fields pass through unchanged.
// They are taken here, before <windows.h> makes macros of the same names.
constexpr std::uint32_t kChannelValues[] = {kAPI::NOPARITY,
                                            kAPI::ODDPARITY,
                                            kAPI::EVENPARITY,
                                            kAPI::MARKPARITY,
                                            kAPI::SPACEPARITY,
                                            kAPI::ONESTOPBIT,
                                            kAPI::ONE5STOPBITS,
                                            kAPI::TWOSTOPBITS,
                                            kAPI::DTR_CONTROL_DISABLE,
                                            kAPI::DTR_CONTROL_ENABLE,
                                            kAPI::DTR_CONTROL_HANDSHAKE,
                                            kAPI::RTS_CONTROL_DISABLE,
                                            kAPI::RTS_CONTROL_ENABLE,
                                            kAPI::RTS_CONTROL_HANDSHAKE,
                                            kAPI::RTS_CONTROL_TOGGLE,
                                            kAPI::EV_TXEMPTY,
                                            kAPI::SETRTS,
                                            kAPI::CLRRTS,
                                            kAPI::SETDTR,
                                            kAPI::CLRDTR,
                                            kAPI::PURGE_TXABORT,
                                            kAPI::PURGE_RXABORT,
                                            kAPI::PURGE_TXCLEAR,
                                            kAPI::PURGE_RXCLEAR};

}  // namespace

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// The member functions carry the plain name; the call below names the wide function itself.
#undef CreateFile

namespace kAPI {

namespace {

// Index for index in the order of kChannelValues; a new constant goes into both lists at the same
// place, or the check below stops the build.
constexpr DWORD kWin32Values[] = {NOPARITY,
                                  ODDPARITY,
                                  EVENPARITY,
                                  MARKPARITY,
                                  SPACEPARITY,
                                  ONESTOPBIT,
                                  ONE5STOPBITS,
                                  TWOSTOPBITS,
                                  DTR_CONTROL_DISABLE,
                                  DTR_CONTROL_ENABLE,
                                  DTR_CONTROL_HANDSHAKE,
                                  RTS_CONTROL_DISABLE,
                                  RTS_CONTROL_ENABLE,
                                  RTS_CONTROL_HANDSHAKE,
                                  RTS_CONTROL_TOGGLE,
                                  EV_TXEMPTY,
                                  SETRTS,
                                  CLRRTS,
                                  SETDTR,
                                  CLRDTR,
                                  PURGE_TXABORT,
                                  PURGE_RXABORT,
                                  PURGE_TXCLEAR,
                                  PURGE_RXCLEAR};

// Compares the two lists entry by entry at compile time; the size assertion comes first, so a list
// that grew on one side only fails with a clear message.
constexpr bool SameValues()
{
    static_assert(std::size(kChannelValues) == std::size(kWin32Values));
    for (std::size_t i = 0; i < std::size(kChannelValues); ++i)
        if (kChannelValues[i] != kWin32Values[i])
            return false;
    return true;
}
static_assert(SameValues(), "the channel's constants are the Win32 ones");

using Clock = std::chrono::steady_clock;

// Per thread, as Win32 keeps its last error; only the open steps set it, so that a later
// call cannot hide why a port would not open.
thread_local DWORD lastError = 0;

// Reads GetLastError at once, so it must be called straight after the failing Win32 call, before
// anything else can change the thread's last error.
template <typename Result>
Result OpenStepFailed(Result result)
{
    lastError = ::GetLastError();
    return result;
}

// A Handle carries the HANDLE's bits unchanged; CreateFile makes it by the reverse cast.
HANDLE Win32(Handle h)
{
    return reinterpret_cast<HANDLE>(h);
}

::DCB ToWin32(const DCB& d)
{
    ::DCB w{};
    // Win32 expects the structure's own size here.
    w.DCBlength = sizeof(::DCB);
    w.BaudRate = d.BaudRate;
    w.fBinary = d.fBinary;
    w.fParity = d.fParity;
    w.fOutxCtsFlow = d.fOutxCtsFlow;
    w.fOutxDsrFlow = d.fOutxDsrFlow;
    w.fDtrControl = d.fDtrControl;
    w.fDsrSensitivity = d.fDsrSensitivity;
    w.fTXContinueOnXoff = d.fTXContinueOnXoff;
    w.fOutX = d.fOutX;
    w.fInX = d.fInX;
    w.fErrorChar = d.fErrorChar;
    w.fNull = d.fNull;
    w.fRtsControl = d.fRtsControl;
    w.fAbortOnError = d.fAbortOnError;
    w.XonLim = d.XonLim;
    w.XoffLim = d.XoffLim;
    w.ByteSize = d.ByteSize;
    w.Parity = d.Parity;
    w.StopBits = d.StopBits;
    w.XonChar = d.XonChar;
    w.XoffChar = d.XoffChar;
    w.ErrorChar = d.ErrorChar;
    w.EofChar = d.EofChar;
    w.EvtChar = d.EvtChar;
    return w;  // the reserved fields stay 0, as the driver demands
}

DCB FromWin32(const ::DCB& w)
{
    DCB d{};
    // The channel's DCB gets the size of its own structure, not that of the Win32 one.
    d.DCBlength = sizeof(DCB);
    d.BaudRate = w.BaudRate;
    d.fBinary = w.fBinary;
    d.fParity = w.fParity;
    d.fOutxCtsFlow = w.fOutxCtsFlow;
    d.fOutxDsrFlow = w.fOutxDsrFlow;
    d.fDtrControl = w.fDtrControl;
    d.fDsrSensitivity = w.fDsrSensitivity;
    d.fTXContinueOnXoff = w.fTXContinueOnXoff;
    d.fOutX = w.fOutX;
    d.fInX = w.fInX;
    d.fErrorChar = w.fErrorChar;
    d.fNull = w.fNull;
    d.fRtsControl = w.fRtsControl;
    d.fAbortOnError = w.fAbortOnError;
    d.XonLim = w.XonLim;
    d.XoffLim = w.XoffLim;
    d.ByteSize = w.ByteSize;
    d.Parity = w.Parity;
    d.StopBits = w.StopBits;
    d.XonChar = w.XonChar;
    d.XoffChar = w.XoffChar;
    d.ErrorChar = w.ErrorChar;
    d.EofChar = w.EofChar;
    d.EvtChar = w.EvtChar;
    return d;
}

::COMMTIMEOUTS ToWin32(const COMMTIMEOUTS& t)
{
    ::COMMTIMEOUTS w{};
    w.ReadIntervalTimeout = t.ReadIntervalTimeout;
    w.ReadTotalTimeoutMultiplier = t.ReadTotalTimeoutMultiplier;
    w.ReadTotalTimeoutConstant = t.ReadTotalTimeoutConstant;
    w.WriteTotalTimeoutMultiplier = t.WriteTotalTimeoutMultiplier;
    w.WriteTotalTimeoutConstant = t.WriteTotalTimeoutConstant;
    return w;
}

COMMTIMEOUTS FromWin32(const ::COMMTIMEOUTS& w)
{
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = w.ReadIntervalTimeout;
    t.ReadTotalTimeoutMultiplier = w.ReadTotalTimeoutMultiplier;
    t.ReadTotalTimeoutConstant = w.ReadTotalTimeoutConstant;
    t.WriteTotalTimeoutMultiplier = w.WriteTotalTimeoutMultiplier;
    t.WriteTotalTimeoutConstant = w.WriteTotalTimeoutConstant;
    return t;
}

// Waits, with a limit, until the driver has handed every queued byte to the transmitter,
// so that a stuck adapter fails the request instead of hanging the program. What is left
// then drains in the time of a few bytes.
bool QueueEmptied(HANDLE port)
{
    DWORD errors = 0;
    ::COMSTAT status{};
    // ClearCommError is the call that reports how many bytes still wait in the output queue, in
    // cbOutQue.
    if (!::ClearCommError(port, &errors, &status))
        return false;
    if (status.cbOutQue == 0)
        return true;
    ::DCB line{};
    line.DCBlength = sizeof line;
    ::COMMTIMEOUTS timeouts{};
    if (!::GetCommState(port, &line) || !::GetCommTimeouts(port, &timeouts))
        return false;
    // A port that reports 0 baud is timed as 2400 baud, which also keeps the division below from
    // being by zero.
    const DWORD baud = line.BaudRate != 0 ? line.BaudRate : 2400;
    // Eleven bit times per byte at the line's rate: for example 240 queued bytes at 2400 baud give
    // 240 × 11 × 1000 / 2400 = 1100 ms. The 64-bit product leaves no room for overflow for any
    // DWORD queue length.
    const auto lineTime = std::chrono::milliseconds(status.cbOutQue * 11ull * 1000 / baud);
    // The port's write time-out constant is added as slack on top of the line time.
    const auto deadline =
        Clock::now() + lineTime + std::chrono::milliseconds(timeouts.WriteTotalTimeoutConstant);
    // Polls every 2 ms, refreshing cbOutQue each time; at the deadline it gives up even with bytes
    // still queued.
    while (status.cbOutQue > 0) {
        if (Clock::now() >= deadline)
            return false;
        ::Sleep(2);
        if (!::ClearCommError(port, &errors, &status))
            return false;
    }
    return true;
}

}  // namespace

// One instance for the whole program, made on first use; the initialisation of a function-local
// static is thread-safe in C++11.
SerialOps& PlatformSerialOps()
{
    static Win32SerialOps ops;
    return ops;
}

Handle Win32SerialOps::CreateFile(const wchar_t* path)
{
    // Refused before any Win32 call, so LastError keeps whatever an earlier open step left.
    if (path == nullptr)
        return InvalidHandle;
    // Shared with nobody: a second program on the port would take half of each answer.
    const HANDLE port = ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // Nothing is recorded for a handle that did not open.
    if (port == INVALID_HANDLE_VALUE)
        return OpenStepFailed(InvalidHandle);
    Port found;
    ::DCB line{};
    line.DCBlength = sizeof line;
    ::COMMTIMEOUTS timeouts{};
    DWORD mask = 0;
    // A file that opens but is no communications port fails one of these calls. It is still
    // recorded, with isPort false, so that CloseHandle closes it without restoring anything. These
    // calls do not set lastError.
    found.isPort = ::GetCommState(port, &line) && ::GetCommTimeouts(port, &timeouts) &&
                   ::GetCommMask(port, &mask);
    if (found.isPort) {
        found.state = FromWin32(line);
        found.timeouts = FromWin32(timeouts);
        found.eventMask = mask;
    }
    const Handle h = reinterpret_cast<Handle>(port);
    std::lock_guard<std::mutex> lock(mutex_);
    // If this handle value already has an entry, it is replaced.
    ports_[h] = found;
    return h;
}

bool Win32SerialOps::GetCommState(Handle h, DCB& state)
{
    ::DCB line{};
    line.DCBlength = sizeof line;
    // Counted as an open step, so its reason is kept for LastError.
    if (!::GetCommState(Win32(h), &line))
        return OpenStepFailed(false);
    state = FromWin32(line);
    return true;
}

bool Win32SerialOps::SetCommState(Handle h, const DCB& state)
{
    ::DCB line = ToWin32(state);
    // Not an open step: a failure here leaves lastError as the open steps left it, and the caller
    // reads GetLastError itself if it needs the reason.
    return ::SetCommState(Win32(h), &line) != FALSE;
}

bool Win32SerialOps::GetCommTimeouts(Handle h, COMMTIMEOUTS& timeouts)
{
    ::COMMTIMEOUTS t{};
    if (!::GetCommTimeouts(Win32(h), &t))
        return OpenStepFailed(false);
    timeouts = FromWin32(t);
    return true;
}

bool Win32SerialOps::SetCommTimeouts(Handle h, const COMMTIMEOUTS& timeouts)
{
    ::COMMTIMEOUTS t = ToWin32(timeouts);
    return ::SetCommTimeouts(Win32(h), &t) != FALSE;
}

bool Win32SerialOps::GetCommMask(Handle h, std::uint32_t& mask)
{
    DWORD m = 0;
    if (!::GetCommMask(Win32(h), &m))
        return false;
    mask = m;
    return true;
}

bool Win32SerialOps::SetCommMask(Handle h, std::uint32_t mask)
{
    return ::SetCommMask(Win32(h), mask) != FALSE;
}

bool Win32SerialOps::SetupComm(Handle h, std::uint32_t inQueue, std::uint32_t outQueue)
{
    return ::SetupComm(Win32(h), inQueue, outQueue) != FALSE;
}

bool Win32SerialOps::EscapeCommFunction(Handle h, std::uint32_t function)
{
    // Only the four modem-line functions pass; any other, such as SETBREAK, is refused without a
    // Win32 call.
    if (function != SETDTR && function != CLRDTR && function != SETRTS && function != CLRRTS)
        return false;
    if (::EscapeCommFunction(Win32(h), function))
        return true;
    // A virtual port (a Bluetooth or network serial port, a null-modem pair, a
    // pseudo-terminal under wine) has no modem-control lines. Its driver refuses the request,
    // yet nothing is wrong: there is no line to move, as on a pseudo-terminal elsewhere.
    const DWORD error = ::GetLastError();
    return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
}

bool Win32SerialOps::PurgeComm(Handle h, std::uint32_t flags)
{
    return ::PurgeComm(Win32(h), flags) != FALSE;
}

bool Win32SerialOps::ClearCommError(Handle h, std::uint32_t& errors, COMSTAT& status)
{
    DWORD e = 0;
    ::COMSTAT s{};
    if (!::ClearCommError(Win32(h), &e, &s))
        return false;
    errors = e;
    // Reset first, so any field of the channel's COMSTAT beyond those copied below reads as zero.
    status = COMSTAT{};
    status.fCtsHold = s.fCtsHold;
    status.fDsrHold = s.fDsrHold;
    status.fRlsdHold = s.fRlsdHold;
    status.fXoffHold = s.fXoffHold;
    status.fXoffSent = s.fXoffSent;
    status.fEof = s.fEof;
    status.fTxim = s.fTxim;
    status.cbInQue = s.cbInQue;
    status.cbOutQue = s.cbOutQue;
    return true;
}

bool Win32SerialOps::WriteFile(Handle h, const std::uint8_t* data, std::uint32_t length,
                               std::uint32_t& written)
{
    DWORD n = 0;
    // A synchronous write without OVERLAPPED: it returns when the driver has taken the data or the
    // write time-out runs out; written carries the count even on failure.
    const bool ok = ::WriteFile(Win32(h), data, length, &n, nullptr) != FALSE;
    written = n;
    return ok;
}

bool Win32SerialOps::WaitCommEvent(Handle h, std::uint32_t& events)
{
    const HANDLE port = Win32(h);
    DWORD mask = 0;
    // Without the event enabled the wait would never end.
    if (!::GetCommMask(port, &mask) || !(mask & EV_TXEMPTY))
        return false;
    // Waits for the output queue to empty, within its deadline. WaitCommEvent is called without
    // OVERLAPPED and blocks until an enabled event occurs, so that wait is what bounds the whole
    // call.
    if (!QueueEmptied(port))
        return false;
    DWORD happened = 0;
    // With the queue empty, this returns once EV_TXEMPTY reports that the last character was sent;
    // happened may carry other enabled events as well.
    if (!::WaitCommEvent(port, &happened, nullptr))
        return false;
    events = happened;
    return true;
}

bool Win32SerialOps::ReadFile(Handle h, std::uint8_t* data, std::uint32_t length,
                              std::uint32_t& read)
{
    DWORD n = 0;
    // Synchronous: when the read time-outs run out it still succeeds, with n possibly below
    // length, even 0.
    const bool ok = ::ReadFile(Win32(h), data, length, &n, nullptr) != FALSE;
    read = n;
    return ok;
}

bool Win32SerialOps::CloseHandle(Handle h)
{
    // The record is taken out under the lock and the Win32 calls run after the lock is released,
    // so a slow driver does not hold up other threads. A handle that is not recorded, because this
    // object did not open it or it is already closed, is refused without a Win32 call.
    Port port;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = ports_.find(h);
        if (it == ports_.end())
            return false;
        port = it->second;
        ports_.erase(it);
    }
    const HANDLE handle = Win32(h);
    // The driver keeps what was set after the last handle closes; the next program to open
    // the port finds it as Tidewell found it, with DTR and RTS as they were.
    if (port.isPort) {
        ::DCB line = ToWin32(port.state);
        ::COMMTIMEOUTS timeouts = ToWin32(port.timeouts);
        ::SetCommMask(handle, port.eventMask);
        ::SetCommTimeouts(handle, &timeouts);
        ::SetCommState(handle, &line);
    }
    // The results of the three restoring calls are ignored; only the close decides what is
    // returned.
    return ::CloseHandle(handle) != FALSE;
}

void Win32SerialOps::Sleep(std::uint32_t milliseconds)
{
    ::Sleep(milliseconds);
}

// The error of the last failed open step on the calling thread, or 0 if none has failed on it yet.
int Win32SerialOps::LastError() const
{
    return static_cast<int>(lastError);
}

}  // namespace kAPI
