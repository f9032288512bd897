// Device names on Windows: CON, NUL, COM1 (in any folder, with any extension, on the
// Windows versions that still treat them so) and the device namespace \\.\ name no
// settings file. Neither Open nor Save may act on them.
#include "persistence/SettingsFile.h"
#include "platform/VersionInformation.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class DeviceName : public testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite()
    {
        info.SetFileName(L"settings_file_tests");
        ASSERT_TRUE(info.Read());
    }

    static VersionInformation info;
};

VersionInformation DeviceName::info;

TEST_P(DeviceName, IsNeitherReadNorWritten)
{
    const QString path = QString::fromUtf8(GetParam());
    const QString device = QStringLiteral("it is a device, not a regular file");
    DEVICE_DATA record;
    std::memset(DeviceData::Bytes(record), 0xEE, sizeof record);
    QString why;
    EXPECT_EQ(OpenSettingsFile(path, info, record, &why), OpenOutcome::FileNotOpen);
    EXPECT_EQ(why, device);
    EXPECT_EQ(DeviceData::Bytes(record)[20], 0xEE);
    why.clear();
    EXPECT_EQ(SaveSettingsFile(path, info, record, &why), SaveOutcome::SaveFailed);
    EXPECT_EQ(why, device);
}

INSTANTIATE_TEST_SUITE_P(Reserved, DeviceName,
                         testing::Values("NUL", "CON", "COM1", "nul.kvx", "lpt1", "\\\\.\\COM1",
                                         "//./NUL", "\\\\.\\pipe\\tidewell"));

}  // namespace
