#pragma once
// Serial operations on a Windows communications port: the Win32 calls themselves. The
// header leaves <windows.h> out, so that its macros (CreateFile, NOPARITY, ...) never meet
// the channel's names.

#include <cstdint>
#include <map>
#include <mutex>

#include "device/SerialOps.h"

namespace kAPI {

class Win32SerialOps : public SerialOps {
public:
    Handle CreateFile(const wchar_t* path) override;
    bool GetCommState(Handle h, DCB& state) override;
    bool SetCommState(Handle h, const DCB& state) override;
    bool GetCommTimeouts(Handle h, COMMTIMEOUTS& timeouts) override;
    bool SetCommTimeouts(Handle h, const COMMTIMEOUTS& timeouts) override;
    bool GetCommMask(Handle h, std::uint32_t& mask) override;
    bool SetCommMask(Handle h, std::uint32_t mask) override;
    bool SetupComm(Handle h, std::uint32_t inQueue, std::uint32_t outQueue) override;
    bool EscapeCommFunction(Handle h, std::uint32_t function) override;
    bool PurgeComm(Handle h, std::uint32_t flags) override;
    bool ClearCommError(Handle h, std::uint32_t& errors, COMSTAT& status) override;
    bool WriteFile(Handle h, const std::uint8_t* data, std::uint32_t length,
                   std::uint32_t& written) override;
    bool WaitCommEvent(Handle h, std::uint32_t& events) override;
    bool ReadFile(Handle h, std::uint8_t* data, std::uint32_t length, std::uint32_t& read) override;
    bool CloseHandle(Handle h) override;
    void Sleep(std::uint32_t milliseconds) override;
    int LastError() const override;

private:
    // The port as it was found when it was opened. The driver keeps line settings,
    // time-outs and events after the last handle closes, so that is what is put back.
    struct Port {
        bool isPort = false;  // false: the path is no communications port
        DCB state{};
        COMMTIMEOUTS timeouts{};
        std::uint32_t eventMask = 0;
    };

    std::mutex mutex_;
    std::map<Handle, Port> ports_;
};

}  // namespace kAPI
