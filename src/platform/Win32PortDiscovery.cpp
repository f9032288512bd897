// Where the ports come from on Windows.
#include "platform/Win32PortDiscovery.h"

#include <memory>
#include <type_traits>

namespace Win32PortDiscovery {

namespace {

// The serial port device interface, which every COM port's driver offers.
const GUID kComPortInterface = {
    0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};

// What the registry and the device properties hand back: at most 512 bytes.
constexpr DWORD kValueBytes = 512;

// A REG_SZ value as read into a buffer: up to its first NUL, or to its length where the
// writer left no NUL.
CStdStr StringValue(const WCHAR* buffer, DWORD bytes)
{
    const std::size_t units = bytes / sizeof(WCHAR);
    std::size_t length = 0;
    while (length < units && buffer[length] != L'\0')
        ++length;
    return CStdStr(buffer, length);
}

CStdStr PortName(const SetupApi& api, HKEY key)
{
    WCHAR buffer[kValueBytes / sizeof(WCHAR)] = {};
    DWORD type = 0;
    DWORD bytes = kValueBytes;
    if (api.regQueryValueEx(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                            &bytes) != ERROR_SUCCESS ||
        type != REG_SZ)
        return CStdStr();
    return StringValue(buffer, bytes);
}

CStdStr Description(const SetupApi& api, HDEVINFO devices, SP_DEVINFO_DATA& device)
{
    WCHAR buffer[kValueBytes / sizeof(WCHAR)] = {};
    DWORD type = 0;
    DWORD bytes = 0;
    if (!api.getDeviceRegistryProperty(devices, &device, SPDRP_DEVICEDESC, &type,
                                       reinterpret_cast<BYTE*>(buffer), kValueBytes, &bytes) ||
        type != REG_SZ)
        return CStdStr();
    // The size needed is not always told on success: the buffer was cleared beforehand.
    return StringValue(buffer, bytes ? bytes : kValueBytes);
}

// Letters and digits as the registry's names use them: ASCII, whatever the user's locale.
bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsLetterIgnoringCase(wchar_t c, wchar_t upper)
{
    return c == upper || c == upper - L'A' + L'a';
}

template <typename Function>
bool Resolve(const EntryPointLookup& lookUp, const char* name, Function& function)
{
    static_assert(std::is_pointer<Function>::value, "an entry point is a function pointer");
    // An entry point's address comes back untyped; its type is the declaration's.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(lookUp(name)));
    return function != nullptr;
}

}  // namespace

bool PortEntry(const CStdStr& portName, const CStdStr& description, SERIALPORT& entry)
{
    if (portName.size() <= 3 || !IsLetterIgnoringCase(portName[0], L'C') ||
        !IsLetterIgnoringCase(portName[1], L'O') || !IsLetterIgnoringCase(portName[2], L'M') ||
        !IsDigit(portName[3]))
        return false;
    std::size_t end = 3;
    while (end < portName.size() && IsDigit(portName[end]))
        ++end;
    std::size_t first = 3;
    while (first + 1 < end && portName[first] == L'0')
        ++first;
    const CStdStr name = L"COM" + portName.substr(first, end - first);
    entry = {name, description, DevicePathFor(name)};
    return true;
}

bool ResolveSetupApi(const EntryPointLookup& lookUp, SetupApi& api)
{
    api.regQueryValueEx = &::RegQueryValueExW;
    api.regCloseKey = &::RegCloseKey;
    // All five are looked up, none skipped for an earlier one missing: each is needed.
    bool found = Resolve(lookUp, "SetupDiOpenDevRegKey", api.openDevRegKey);
    found = Resolve(lookUp, "SetupDiGetClassDevsW", api.getClassDevs) && found;
    found = Resolve(lookUp, "SetupDiGetDeviceRegistryPropertyW", api.getDeviceRegistryProperty) &&
            found;
    found = Resolve(lookUp, "SetupDiDestroyDeviceInfoList", api.destroyDeviceInfoList) && found;
    return Resolve(lookUp, "SetupDiEnumDeviceInfo", api.enumDeviceInfo) && found;
}

bool EnumerateWith(const SetupApi& api, SERIALPORTS& list)
{
    list.clear();
    const HDEVINFO devices = api.getClassDevs(&kComPortInterface, nullptr, nullptr,
                                              DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (devices == INVALID_HANDLE_VALUE)
        return false;
    for (DWORD index = 0;; ++index) {
        // The record's size is that of this build's own record: a 64-bit Setup API refuses
        // the 32-bit size.
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof device;
        if (!api.enumDeviceInfo(devices, index, &device))
            break;
        const HKEY key =
            api.openDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
        if (key == nullptr || key == INVALID_HANDLE_VALUE)
            continue;
        SERIALPORT entry;
        if (PortEntry(PortName(api, key), CStdStr(), entry)) {
            entry.description = Description(api, devices, device);
            list.push_back(entry);
        }
        api.regCloseKey(key);
    }
    api.destroyDeviceInfoList(devices);
    SortPorts(list);
    return true;
}

bool EnumerateFromLibrary(const wchar_t* library, SERIALPORTS& list)
{
    list.clear();
    const std::unique_ptr<std::remove_pointer<HMODULE>::type, decltype(&::FreeLibrary)> module(
        ::LoadLibraryW(library), &::FreeLibrary);
    if (!module)
        return false;
    SetupApi api;
    if (!ResolveSetupApi(
            [&module](const char* name) { return ::GetProcAddress(module.get(), name); }, api))
        return false;
    return EnumerateWith(api, list);
}

}  // namespace Win32PortDiscovery

bool EnumerateSerialPorts(SERIALPORTS& list)
{
    return Win32PortDiscovery::EnumerateFromLibrary(L"setupapi.dll", list);
}

CStdStr DevicePathFor(const CStdStr& name)
{
    return L"\\\\.\\" + name;
}

// The first serial port of a PC, and where many USB adapters' drivers put theirs.
CStdStr DefaultPortName()
{
    return L"COM1";
}
