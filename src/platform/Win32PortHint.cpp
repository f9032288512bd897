// Why a port would not open on Windows, read off the error the system gave that open.
#include "platform/PortHint.h"

#include <windows.h>

namespace PortHint {

namespace {

// COM5 rather than \\.\COM5: the name the user chose and Device Manager shows.
QString Shown(const CStdStr& path)
{
    QString shown = QString::fromStdWString(path);
    const QString devicePrefix = QStringLiteral("\\\\.\\");
    if (shown.startsWith(devicePrefix))
        shown.remove(0, devicePrefix.size());
    return shown;
}

// The system's own words for an error, without the full stop and line end it gives them.
QString SystemText(int systemError)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(systemError), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString words =
        length ? QString::fromWCharArray(text, static_cast<qsizetype>(length)) : QString();
    ::LocalFree(text);
    words = words.trimmed();
    while (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    return words;
}

}  // namespace

bool IsBusy(int systemError)
{
    // An exclusive open of a port that another program holds is refused as access denied.
    return systemError == ERROR_ACCESS_DENIED || systemError == ERROR_SHARING_VIOLATION;
}

QString WhyNotOpened(const CStdStr& path, int systemError)
{
    const QString shown = Shown(path);
    if (IsBusy(systemError))
        return QStringLiteral(
                   "%1 is in use by another program: close the port there, then try again.")
            .arg(shown);
    switch (systemError) {
        case 0:
            return QString();
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEVICE_REMOVED:
            return QStringLiteral(
                       "%1 does not exist: check that the interface cable is plugged in. If it "
                       "is, the driver of its USB serial adapter may be missing: install it, "
                       "then plug the cable in again.")
                .arg(shown);
        case ERROR_INVALID_FUNCTION:
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_PARAMETER:
            return QStringLiteral("%1 is not a serial port.").arg(shown);
        case ERROR_GEN_FAILURE:
        case ERROR_NOT_READY:
        case ERROR_IO_DEVICE:
            return QStringLiteral(
                       "%1 is not working: unplug the interface cable, plug it in again, then "
                       "try again.")
                .arg(shown);
        default: {
            const QString words = SystemText(systemError);
            if (words.isEmpty())
                return QStringLiteral("%1 could not be opened: system error %2.")
                    .arg(shown)
                    .arg(systemError);
            return QStringLiteral("%1: %2.").arg(shown, words);
        }
    }
}

// Windows does not tell which program holds a port open.
QStringList Holders(const QString&, const QString&)
{
    return {};
}

// brltty is a Linux service: nothing on Windows claims serial adapters for braille displays.
bool BrlttyClaimsAdapters(const QString&)
{
    return false;
}

}  // namespace PortHint
