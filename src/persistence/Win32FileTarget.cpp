// Settings file targets on Windows. Reserved device names (CON, NUL, COM1, ...) and the
// device namespace (\\.\COM1, \\.\pipe\...) name no file in any folder, so a path is looked
// at as Windows would open it, after GetFullPathNameW has turned such names into devices.
#include "persistence/FileTarget.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdint>
#include <string>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace FileTarget {

namespace {

QString Device()
{
    return QStringLiteral("it is a device, not a regular file");
}

// The reason for a Windows error, in the words that other systems give for the same case.
QString Reason(DWORD error)
{
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return SystemReason(ENOENT);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return SystemReason(EACCES);
        default:
            return qt_error_string(static_cast<int>(error));
    }
}

std::wstring FullPath(const QString& path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const DWORD size = GetFullPathNameW(native.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return native;
    std::wstring full(size, L'\0');
    full.resize(GetFullPathNameW(native.c_str(), size, full.data(), nullptr));
    return full;
}

// \\.\NAME and \\?\GLOBALROOT\... name devices; \\?\C:\... and \\?\UNC\... name files.
bool InDeviceNamespace(const std::wstring& full)
{
    if (full.rfind(L"\\\\.\\", 0) == 0)
        return true;
    if (full.rfind(L"\\\\?\\", 0) != 0)
        return false;
    const std::wstring rest = full.substr(4);
    const bool drive = rest.size() >= 3 && rest[1] == L':' && rest[2] == L'\\';
    return !drive && rest.rfind(L"UNC\\", 0) != 0;
}

enum class Kind { Missing, Regular, Other };

// What the full path names; for anything but a regular file, `why` says what.
Kind Look(const std::wstring& full, QString& why)
{
    if (InDeviceNamespace(full)) {
        why = Device();
        return Kind::Other;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(full.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        why = Reason(error);
        return error == ERROR_FILE_NOT_FOUND ? Kind::Missing : Kind::Other;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        why = SystemReason(EISDIR);
        return Kind::Other;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
        why = Device();
        return Kind::Other;
    }
    return Kind::Regular;
}

}  // namespace

QString WhyNotWritable(const QString& path)
{
    QString why;
    return Look(FullPath(path), why) == Kind::Other ? why : QString();
}

bool OpenForReading(const QString& path, QFile& file, QString& why)
{
    // Looked at before it is opened, since opening a device is already an act on it.
    const std::wstring full = FullPath(path);
    if (Look(full, why) != Kind::Regular)
        return false;
    const HANDLE handle = CreateFileW(full.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        why = Reason(GetLastError());
        return false;
    }
    // Looked at once more when open, in case the name was given to something else in
    // between.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        why = Device();
        CloseHandle(handle);
        return false;
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        why = SystemReason(errno);
        CloseHandle(handle);
        return false;
    }
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    why = file.errorString();
    _close(fd);
    return false;
}

}  // namespace FileTarget
