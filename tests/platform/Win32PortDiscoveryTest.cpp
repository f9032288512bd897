// The Windows port list, read from a stand-in for the Setup API and the devices' registry
// keys, and the device paths of Windows port names.
#include "platform/Win32PortDiscovery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Win32PortDiscovery::SetupApi;

// A registry string as a driver stores it, or some other value in its place.
struct Value {
    // Held without its NUL; CopyValue adds the NUL bytes when terminated is set.
    std::wstring text;
    // Rows set REG_EXPAND_SZ, REG_MULTI_SZ or REG_BINARY here to check that only REG_SZ is read as
    // a string.
    DWORD type = REG_SZ;
    bool terminated = true;  // stored with its NUL
};

// One device of the set; its index in FakeSystem::devices is the DevInst the fake enumeration
// hands out.
struct FakeDevice {
    std::optional<Value> portName;  // none: the key has no "PortName"
    std::optional<Value> description;
    // False makes FakeOpenDevRegKey fail for this device.
    bool keyOpens = true;
};

Value Sz(const wchar_t* text)
{
    return {text};
}

FakeDevice Port(const wchar_t* portName, const wchar_t* description = L"USB Serial Port")
{
    return {Sz(portName), Sz(description)};
}

// The system the stand-in entry points answer from, and what the listing asked of it. The
// entry points are plain functions, so they find it through the one the test has set up.
struct FakeSystem {
    std::vector<FakeDevice> devices;
    // False makes FakeGetClassDevs return INVALID_HANDLE_VALUE, as the Setup API does when it
    // cannot build the set.
    bool setAvailable = true;

    // Recorded by FakeGetClassDevs so the test can check what class and flags the listing asked
    // for.
    GUID askedClass{};
    DWORD askedFlags = 0;
    // These four counters track handles handed out and given back; the test requires each pair to
    // be equal.
    int setsHandedOut = 0;
    int setsDestroyed = 0;
    int keysOpened = 0;
    int keysClosed = 0;
    int wrongKeyRequests = 0;  // keys asked for other than the device's hardware key, to read
};

// Set by FakeSetupApi::Enumerate and cleared by its destructor; every fake function reads it, so
// they can only be called while it is set.
FakeSystem* current = nullptr;

// Handles that name what they stand for: the set is the system, a key is 1 + the device's
// index (so that a null key never names one).
HDEVINFO SetHandle()
{
    // The set handle is the system's own address, so a handle from anywhere else fails the
    // comparison in each fake.
    return reinterpret_cast<HDEVINFO>(current);
}

HKEY KeyFor(DWORD index)
{
    // Index 0 gives key 1 and index 4 gives key 5.
    return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(index) + 1);
}

const FakeDevice* DeviceOfKey(HKEY key)
{
    // Undoes KeyFor; a null key wraps round to the largest value and INVALID_HANDLE_VALUE to one
    // below it, both beyond the bound, so neither finds a device.
    const std::uintptr_t index = reinterpret_cast<std::uintptr_t>(key) - 1;
    return index < current->devices.size() ? &current->devices[index] : nullptr;
}

const FakeDevice* DeviceOf(HDEVINFO set, const SP_DEVINFO_DATA* record)
{
    // DevInst carries the index FakeEnumDeviceInfo put there.
    if (set != SetHandle() || record == nullptr || record->DevInst >= current->devices.size())
        return nullptr;
    return &current->devices[record->DevInst];
}

// Copies a value as the system does: the bytes, with the NUL when it was stored with one,
// ERROR_MORE_DATA when they do not fit.
LSTATUS CopyValue(const Value& value, DWORD* type, BYTE* data, DWORD capacity, DWORD* size)
{
    // With two-byte wchar_t, COM8 takes (4 + 1) * 2 = 10 bytes with its NUL and 8 without.
    const DWORD bytes =
        static_cast<DWORD>((value.text.size() + (value.terminated ? 1 : 0)) * sizeof(wchar_t));
    if (type)
        *type = value.type;
    // The size is reported before the capacity check, so a caller that gets ERROR_MORE_DATA still
    // learns how much to allocate.
    if (size)
        *size = bytes;
    if (bytes > capacity)
        return ERROR_MORE_DATA;
    std::memcpy(data, value.text.c_str(), bytes);
    return ERROR_SUCCESS;
}

HDEVINFO WINAPI FakeGetClassDevs(const GUID* classGuid, PCWSTR, HWND, DWORD flags)
{
    // Recorded on every call, before the set is known to be available.
    current->askedClass = *classGuid;
    current->askedFlags = flags;
    if (!current->setAvailable)
        return INVALID_HANDLE_VALUE;
    // Counted only when a set is handed out, so a failed call needs no destroy.
    ++current->setsHandedOut;
    return SetHandle();
}

WINBOOL WINAPI FakeEnumDeviceInfo(HDEVINFO set, DWORD index, PSP_DEVINFO_DATA record)
{
    // The Setup API checks the record's size against its own.
    if (set != SetHandle() || record->cbSize != sizeof(SP_DEVINFO_DATA)) {
        ::SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    // Reported past the last device, as the Setup API does.
    if (index >= current->devices.size()) {
        ::SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    // Later calls find the device again through this index.
    record->DevInst = index;
    return TRUE;
}

WINBOOL WINAPI FakeGetDeviceRegistryProperty(HDEVINFO set, PSP_DEVINFO_DATA record, DWORD property,
                                             PDWORD type, PBYTE buffer, DWORD capacity,
                                             PDWORD required)
{
    const FakeDevice* device = DeviceOf(set, record);
    // Only the device description is answered; any other property, or a device without one, fails
    // with ERROR_INVALID_DATA.
    if (!device || property != SPDRP_DEVICEDESC || !device->description) {
        ::SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    // A description longer than the caller's buffer fails with ERROR_INSUFFICIENT_BUFFER; the row
    // with 300 characters, 602 bytes with the NUL, expects the description left empty.
    if (CopyValue(*device->description, type, buffer, capacity, required) != ERROR_SUCCESS) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return TRUE;
}

HKEY WINAPI FakeOpenDevRegKey(HDEVINFO set, PSP_DEVINFO_DATA record, DWORD scope, DWORD,
                              DWORD keyType, REGSAM access)
{
    const FakeDevice* device = DeviceOf(set, record);
    // Any key other than the global device key opened for querying is counted but still answered,
    // so the test sees the count rather than a failure.
    if (scope != DICS_FLAG_GLOBAL || keyType != DIREG_DEV || !(access & KEY_QUERY_VALUE))
        ++current->wrongKeyRequests;
    // Failure is INVALID_HANDLE_VALUE, as with the real call.
    if (!device || !device->keyOpens)
        return static_cast<HKEY>(INVALID_HANDLE_VALUE);
    ++current->keysOpened;
    return KeyFor(record->DevInst);
}

LSTATUS WINAPI FakeRegQueryValueEx(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data,
                                   LPDWORD size)
{
    const FakeDevice* device = DeviceOfKey(key);
    if (!device)
        return ERROR_INVALID_HANDLE;
    // Each key holds only the value named PortName.
    if (std::wstring(name) != L"PortName" || !device->portName)
        return ERROR_FILE_NOT_FOUND;
    // *size is the capacity going in and the byte count coming out; with no size the capacity is
    // 0.
    return CopyValue(*device->portName, type, data, size ? *size : 0, size);
}

LSTATUS WINAPI FakeRegCloseKey(HKEY key)
{
    // Only keys that KeyFor handed out are counted, so keysClosed can match keysOpened only if as
    // many keys were closed as were opened.
    if (!DeviceOfKey(key))
        return ERROR_INVALID_HANDLE;
    ++current->keysClosed;
    return ERROR_SUCCESS;
}

WINBOOL WINAPI FakeDestroyDeviceInfoList(HDEVINFO set)
{
    if (set != SetHandle())
        return FALSE;
    ++current->setsDestroyed;
    return TRUE;
}

// Puts a fake system in place of the real one for the life of the object.
class FakeSetupApi {
public:
    // The devices are moved in; current stays unset until Enumerate.
    explicit FakeSetupApi(std::vector<FakeDevice> devices) { system_.devices = std::move(devices); }
    // Cleared so that no later call reaches this destroyed system.
    ~FakeSetupApi() { current = nullptr; }
    FakeSetupApi(const FakeSetupApi&) = delete;
    FakeSetupApi& operator=(const FakeSetupApi&) = delete;

    FakeSystem& system() { return system_; }

    bool Enumerate(SERIALPORTS& list)
    {
        // Set just before the listing so the fake functions answer from this system.
        current = &system_;
        SetupApi api;
        api.getClassDevs = FakeGetClassDevs;
        api.enumDeviceInfo = FakeEnumDeviceInfo;
        api.getDeviceRegistryProperty = FakeGetDeviceRegistryProperty;
        api.openDevRegKey = FakeOpenDevRegKey;
        api.destroyDeviceInfoList = FakeDestroyDeviceInfoList;
        // The registry calls are replaced too, so the devices' keys are read from the fake as
        // well.
        api.regQueryValueEx = FakeRegQueryValueEx;
        api.regCloseKey = FakeRegCloseKey;
        return Win32PortDiscovery::EnumerateWith(api, list);
    }

private:
    FakeSystem system_;
};

// Keeps the low byte of each wchar_t; the names here are ASCII, so comparisons and failure
// messages stay readable.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

struct Listed {
    std::wstring name;
    std::wstring description;
};

struct ListingCase {
    const char* what;
    std::vector<FakeDevice> devices;
    std::vector<Listed> listed;  // in order
};

class Win32Listing : public testing::TestWithParam<ListingCase> {};

TEST_P(Win32Listing, ListsTheComPortsSortedAndLetsGoOfWhatItOpened)
{
    const ListingCase& c = GetParam();
    FakeSetupApi fake(c.devices);
    // The stale entry checks that the listing replaces the list.
    SERIALPORTS list = {{L"COM99", L"stale", L"\\\\.\\COM99"}};

    ASSERT_TRUE(fake.Enumerate(list));

    ASSERT_EQ(list.size(), c.listed.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(Narrow(list[i].name), Narrow(c.listed[i].name)) << i;
        EXPECT_EQ(Narrow(list[i].description), Narrow(c.listed[i].description)) << i;
        EXPECT_EQ(Narrow(list[i].path), "\\\\.\\" + Narrow(c.listed[i].name)) << i;
    }
    const FakeSystem& system = fake.system();
    // The device class the listing must ask for, present devices only and by interface.
    const GUID comPort = {
        0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};
    EXPECT_TRUE(IsEqualGUID(system.askedClass, comPort));
    EXPECT_EQ(system.askedFlags, static_cast<DWORD>(DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
    EXPECT_EQ(system.wrongKeyRequests, 0);
    // Every key opened and every set handed out must be given back, on each row.
    EXPECT_EQ(system.keysClosed, system.keysOpened);
    EXPECT_EQ(system.setsDestroyed, system.setsHandedOut);
}

// Names sort as text, so COM10 precedes COM2; a listed name is COM in upper case with its number
// and no leading zeros, so com07 becomes COM7 and the text after COM3 is dropped; names that are
// not COM and a number are skipped; equal names are ordered by description.
INSTANTIATE_TEST_SUITE_P(
    Table, Win32Listing,
    testing::Values(ListingCase{"no ports", {}, {}},
                    ListingCase{"by name as text, not as number",
                                {Port(L"COM2", L"Communications Port"), Port(L"COM10"),
                                 Port(L"COM1", L"Communications Port")},
                                {{L"COM1", L"Communications Port"},
                                 {L"COM10", L"USB Serial Port"},
                                 {L"COM2", L"Communications Port"}}},
                    ListingCase{"the name is COM and the number, without leading zeros",
                                {Port(L"com07"), Port(L"Com0"), Port(L"COM3 (moved)")},
                                {{L"COM0", L"USB Serial Port"},
                                 {L"COM3", L"USB Serial Port"},
                                 {L"COM7", L"USB Serial Port"}}},
                    ListingCase{"names that are not COM and a number are passed over",
                                {Port(L"LPT1"), Port(L"CNCA0"), Port(L"COMx"), Port(L"COM"),
                                 Port(L""), Port(L"xCOM4"), Port(L"COM4")},
                                {{L"COM4", L"USB Serial Port"}}},
                    ListingCase{"a device without a PortName is passed over",
                                {FakeDevice{std::nullopt, Sz(L"Modem")}, Port(L"COM5")},
                                {{L"COM5", L"USB Serial Port"}}},
                    ListingCase{
                        "a PortName that is not a string is passed over",
                        {FakeDevice{Value{L"COM6", REG_EXPAND_SZ}, Sz(L"Modem")},
                         FakeDevice{Value{L"COM6", REG_MULTI_SZ}, Sz(L"Modem")}, Port(L"COM5")},
                        {{L"COM5", L"USB Serial Port"}}},
                    ListingCase{"a device whose key does not open is passed over",
                                {FakeDevice{Sz(L"COM6"), Sz(L"Locked"), false}, Port(L"COM5")},
                                {{L"COM5", L"USB Serial Port"}}},
                    ListingCase{"a PortName stored without its NUL",
                                {FakeDevice{Value{L"COM8", REG_SZ, false}, Sz(L"Bluetooth link")}},
                                {{L"COM8", L"Bluetooth link"}}},
                    ListingCase{"without a readable description the description is empty",
                                {FakeDevice{Sz(L"COM3"), std::nullopt},
                                 FakeDevice{Sz(L"COM4"), Value{L"Binary", REG_BINARY}}},
                                {{L"COM3", L""}, {L"COM4", L""}}},
                    ListingCase{"a description too long for the buffer is left out",
                                {FakeDevice{Sz(L"COM3"), Sz(std::wstring(300, L'x').c_str())}},
                                {{L"COM3", L""}}},
                    ListingCase{"the same name twice is listed twice, by description",
                                {Port(L"COM4", L"b"), Port(L"COM4", L"a")},
                                {{L"COM4", L"a"}, {L"COM4", L"b"}}}),
    [](const testing::TestParamInfo<ListingCase>& info) {
        // Rows are numbered because test names may hold only letters, digits and underscores, and
        // the descriptions contain spaces.
        return "Row" + std::to_string(info.index);
    });

TEST(Win32Listing, WithoutTheSetOfDevicesTellsSoWithAnEmptyList)
{
    FakeSetupApi fake({Port(L"COM1")});
    // With no set, the listing returns false, empties the stale list and opens no key.
    fake.system().setAvailable = false;
    SERIALPORTS list = {{L"COM99", L"stale", L"\\\\.\\COM99"}};

    EXPECT_FALSE(fake.Enumerate(list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(fake.system().keysOpened, 0);
}

// Stands in for an export of a library; resolving never calls it.
INT_PTR WINAPI NeverCalled()
{
    return 0;
}

FARPROC AnyEntryPoint()
{
    // Gives the same non-null address for every name.
    return &NeverCalled;
}

// Each of the five names missing in turn must make resolving fail; with all present, they are
// asked for in exactly this order and nothing else is asked for.
TEST(ResolveSetupApi, NeedsEachOfTheFiveEntryPoints)
{
    const char* const names[] = {"SetupDiOpenDevRegKey", "SetupDiGetClassDevsW",
                                 "SetupDiGetDeviceRegistryPropertyW",
                                 "SetupDiDestroyDeviceInfoList", "SetupDiEnumDeviceInfo"};
    for (const char* missing : names) {
        SetupApi api;
        EXPECT_FALSE(Win32PortDiscovery::ResolveSetupApi(
            [missing](const char* name) {
                return std::string(name) == missing ? nullptr : AnyEntryPoint();
            },
            api))
            << missing;
    }
    std::vector<std::string> asked;
    SetupApi api;
    EXPECT_TRUE(Win32PortDiscovery::ResolveSetupApi(
        [&asked](const char* name) {
            asked.push_back(name);
            return AnyEntryPoint();
        },
        api));
    EXPECT_EQ(asked, std::vector<std::string>(std::begin(names), std::end(names)));
    // The registry functions are set although the resolver was never asked for them, so they come
    // from somewhere other than the lookup.
    EXPECT_NE(api.regQueryValueEx, nullptr);
    EXPECT_NE(api.regCloseKey, nullptr);
}

// A library that does not load and one that loads without these exports must both give false and
// leave the list empty.
TEST(EnumerateFromLibrary, FalseWithAnEmptyListWhenTheLibraryOrAnEntryPointIsMissing)
{
    const struct {
        const wchar_t* library;
        const char* what;
    } cases[] = {
        {L"no-such-setupapi.dll", "a library that does not load"},
        {L"kernel32.dll", "a library without the Setup API"},
    };
    for (const auto& c : cases) {
        SERIALPORTS list = {{L"COM99", L"stale", L"\\\\.\\COM99"}};
        EXPECT_FALSE(Win32PortDiscovery::EnumerateFromLibrary(c.library, list)) << c.what;
        EXPECT_TRUE(list.empty()) << c.what;
    }
}

// The system's own list: what ports it has is not known here, only what each must be like.
TEST(EnumerateSerialPorts, ListsThroughTheSystemsSetupApi)
{
    // The stale entry must be gone after the call.
    SERIALPORTS list = {{L"stale", L"", L""}};
    ASSERT_TRUE(EnumerateSerialPorts(list));
    for (const SERIALPORT& port : list) {
        SERIALPORT entry;
        // PortEntry must accept each listed name and leave it unchanged, so the listing gives only
        // names already in their final form.
        EXPECT_TRUE(Win32PortDiscovery::PortEntry(port.name, port.description, entry));
        EXPECT_EQ(Narrow(entry.name), Narrow(port.name));
        EXPECT_EQ(Narrow(port.path), "\\\\.\\" + Narrow(port.name));
    }
}

TEST(Win32PortPaths, PortNamesOpenAsDevicesAndPathsStayAsTheyAre)
{
    const SERIALPORTS list = {{L"COM3", L"", L"\\\\.\\COM3"}};
    const struct {
        int index;
        CStdStr text;
        CStdStr path;
    } cases[] = {
        {0, L"COM3", L"\\\\.\\COM3"},
        {-1, L"COM5", L"\\\\.\\COM5"},
        {-1, L"com12 : USB Serial Port", L"\\\\.\\com12"},
        {-1, L"\\\\.\\COM7", L"\\\\.\\COM7"},
        {-1, L"C:\\ports\\a-file", L"C:\\ports\\a-file"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(PortPathFor(list, c.index, c.text)), Narrow(c.path)) << Narrow(c.text);
    EXPECT_EQ(Narrow(DevicePathFor(L"COM12")), "\\\\.\\COM12");
    // COM1 is the default port name here.
    EXPECT_EQ(Narrow(DefaultPortName()), "COM1");
}

}  // namespace
