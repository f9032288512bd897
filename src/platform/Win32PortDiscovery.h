#pragma once
// How the ports are found on Windows: the Setup API's list of devices that offer the serial
// port interface, each one's COM name read from its hardware registry key. The Setup API is
// loaded for each listing and let go afterwards. Only the Windows files include this header:
// it brings in <windows.h>.

#include <windows.h>

#include <setupapi.h>

#include "platform/SerialPorts.h"

#include <functional>

namespace Win32PortDiscovery {

// The calls a listing makes, so that a test can stand in for the system. The Setup API's
// five are looked up in setupapi.dll by name; the registry's two are the system's own.
struct SetupApi {
    decltype(&::SetupDiGetClassDevsW) getClassDevs = nullptr;
    decltype(&::SetupDiEnumDeviceInfo) enumDeviceInfo = nullptr;
    decltype(&::SetupDiGetDeviceRegistryPropertyW) getDeviceRegistryProperty = nullptr;
    decltype(&::SetupDiOpenDevRegKey) openDevRegKey = nullptr;
    decltype(&::SetupDiDestroyDeviceInfoList) destroyDeviceInfoList = nullptr;
    decltype(&::RegQueryValueExW) regQueryValueEx = nullptr;
    decltype(&::RegCloseKey) regCloseKey = nullptr;
};

// Finds an entry point of the loaded library by name; null when it has none of that name.
using EntryPointLookup = std::function<FARPROC(const char* name)>;

// Fills the Setup API's entry points of `api` through `lookUp`, and the registry's with the
// system's. False when any of the five is missing.
bool ResolveSetupApi(const EntryPointLookup& lookUp, SetupApi& api);

// Empties the list and fills it, sorted, with the present devices that offer the serial
// port interface and whose "PortName" is "COM" and a number. False, with the list empty,
// when the set of devices cannot be had.
bool EnumerateWith(const SetupApi& api, SERIALPORTS& list);

// Loads `library`, lists the ports through its entry points and unloads it again. False,
// with the list empty, when it does not load or lacks one of the entry points.
bool EnumerateFromLibrary(const wchar_t* library, SERIALPORTS& list);

// The entry for a "PortName" value: COM and the number that follows, without leading
// zeros, so that com07 is COM7. False for any other name (LPT1, CNCA0, COMx, COM).
bool PortEntry(const CStdStr& portName, const CStdStr& description, SERIALPORT& entry);

}  // namespace Win32PortDiscovery
