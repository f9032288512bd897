// Why a port would not open on Windows, told from the error the system gave that open.
#include "platform/PortHint.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

struct HintCase {
    int error;
    bool busy;
    QString hint;  // what the hint begins with; %1 is the port's name
};

TEST(Win32PortHint, TellsTheReasonOfEachError)
{
    const QString missing = QStringLiteral(
        "%1 does not exist: check that the interface cable is plugged in. If it is, the driver "
        "of its USB serial adapter may be missing");
    const QString notSerial = QStringLiteral("%1 is not a serial port.");
    const QString failed = QStringLiteral("%1 is not working: unplug the interface cable");
    const HintCase cases[] = {
        {0, false, QString()},
        {ERROR_ACCESS_DENIED, true,
         QStringLiteral("%1 is in use by another program: close the port there, then try again.")},
        {ERROR_SHARING_VIOLATION, true, QStringLiteral("%1 is in use by another program")},
        {ERROR_FILE_NOT_FOUND, false, missing},
        {ERROR_PATH_NOT_FOUND, false, missing},
        {ERROR_DEVICE_NOT_CONNECTED, false, missing},
        {ERROR_INVALID_FUNCTION, false, notSerial},
        {ERROR_NOT_SUPPORTED, false, notSerial},
        {ERROR_INVALID_PARAMETER, false, notSerial},
        {ERROR_GEN_FAILURE, false, failed},
        {ERROR_NOT_READY, false, failed},
        // No system text: the number, so that it can be looked up.
        {0x2ABCDEF, false, QStringLiteral("%1 could not be opened: system error 44813807.")},
    };
    for (const HintCase& c : cases) {
        const QString hint = PortHint::WhyNotOpened(L"\\\\.\\COM5", c.error);
        EXPECT_EQ(PortHint::IsBusy(c.error), c.busy) << c.error;
        if (c.hint.isEmpty())
            EXPECT_TRUE(hint.isEmpty()) << c.error;
        else
            EXPECT_TRUE(hint.startsWith(c.hint.arg(QStringLiteral("COM5"))))
                << c.error << ": " << hint.toStdString();
    }
}

// Any other error is told in the system's own words, as one sentence after the port's name.
TEST(Win32PortHint, OtherwiseTellsTheSystemsOwnWords)
{
    for (const int error : {ERROR_SEM_TIMEOUT, ERROR_NOT_ENOUGH_MEMORY, ERROR_OPERATION_ABORTED}) {
        const QString hint = PortHint::WhyNotOpened(L"COM5", error);
        EXPECT_TRUE(hint.startsWith(QStringLiteral("COM5: "))) << hint.toStdString();
        EXPECT_GT(hint.size(), QStringLiteral("COM5: .").size()) << error;
        EXPECT_TRUE(hint.endsWith(QLatin1Char('.'))) << hint.toStdString();
        EXPECT_FALSE(hint.endsWith(QStringLiteral(".."))) << hint.toStdString();
        EXPECT_FALSE(hint.contains(QLatin1Char('\n')) || hint.contains(QLatin1Char('\r')))
            << hint.toStdString();
        EXPECT_FALSE(PortHint::IsBusy(error)) << error;
    }
}

// Nothing on Windows tells who holds a port, and brltty is not there to claim adapters.
TEST(Win32PortHint, FindsNoHoldersAndNoBrltty)
{
    EXPECT_TRUE(PortHint::Holders(QStringLiteral("\\\\.\\COM5")).isEmpty());
    EXPECT_FALSE(PortHint::BrlttyClaimsAdapters());
}

}  // namespace
