/*
 * Google Test checks of the settings file format. A file holds a 16-bit little-endian length N,
 * then N bytes of header text (the company and product name in UTF-16LE, then a zero), then a
 * 113-byte body copied from two ranges of DEVICE_DATA. Version information is read once for the
 * suite and shared, and each test gets its own temporary folder. The helpers build files byte by
 * byte, so each case can set N, the text and the body independently. A record filled with 0xEE
 * before each open shows whether anything was written into it.
 */
#include "persistence/SettingsFile.h"

#include "platform/VersionInformation.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace {

// The saved file is thus 2 + 41 + 113 = 156 bytes.
constexpr std::size_t RightN = 41;  // "Hallvex Inv.Tidewell": 20 code units and a zero byte

// Each code unit becomes its low byte and then its high byte, with no byte order mark and no
// closing zero.
QByteArray Utf16Le(const std::u16string& text)
{
    QByteArray bytes;
    for (const char16_t unit : text) {
        bytes.append(static_cast<char>(unit & 0xFF)).append(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// The single zero byte makes 41 bytes, one byte short of a full UTF-16 zero, which is how the
// saved header has it.
QByteArray RightField()
{
    return Utf16Le(u"Hallvex Inv.Tidewell") + QByteArray(1, '\0');
}

// A file: N as given, then the header text field and the body.
QByteArray FileBytes(std::size_t n, const QByteArray& field, const QByteArray& body)
{
    QByteArray bytes;
    // N is written apart from the field, low byte first, so a case can give an N that disagrees
    // with the field; only its low 16 bits are kept.
    bytes.append(static_cast<char>(n & 0xFF)).append(static_cast<char>(n >> 8));
    return bytes + field + body;
}

// BodySize bytes of first + 3i, wrapping at 256, so a byte read from the wrong place shows up.
QByteArray Body(char first = 1)
{
    QByteArray body(static_cast<int>(SettingsFile::BodySize), '\0');
    for (int i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(first + 3 * i);
    return body;
}

// Every byte, padding included, takes the value, so Same can compare whole records.
DEVICE_DATA Filled(std::uint8_t value)
{
    DEVICE_DATA record;
    std::memset(DeviceData::Bytes(record), value, sizeof record);
    return record;
}

// The 113 record bytes in file order.
QByteArray BodyOf(const DEVICE_DATA& record)
{
    // The body is record offsets 16 to 89 (74 bytes) followed by 101 to 139 (39 bytes), 113 bytes
    // in all.
    const char* bytes = reinterpret_cast<const char*>(DeviceData::Bytes(record));
    return QByteArray(bytes + 16, 74) + QByteArray(bytes + 101, 39);
}

bool Same(const DEVICE_DATA& a, const DEVICE_DATA& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class SettingsFileTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        info.SetFileName(L"settings_file_tests");
        ASSERT_TRUE(info.Read());
    }

    // The default name makes each call in a loop overwrite the same file. The path is returned
    // even when the file could not be opened.
    QString Write(const QByteArray& bytes, const QString& name = "settings.kvx")
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        // Gives an empty array when the file cannot be opened.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static VersionInformation info;
    QTemporaryDir dir;
};

VersionInformation SettingsFileTest::info;

// Each byte carries its own offset. totalDives = 300 = 0x012C shows as 0x2C, 0x01 at body offset
// 34, which is record offset 50, low byte first.
TEST_F(SettingsFileTest, SavedFileIsHeaderThenTheThreeRanges)
{
    DEVICE_DATA record = Filled(0);
    for (std::size_t i = 0; i < sizeof record; ++i)
        DeviceData::Bytes(record)[i] = i & 0xFF;
    record.totalDives = 300;
    const QString path = dir.filePath("saved.kvx");
    ASSERT_EQ(SaveSettingsFile(path, info, record), SaveOutcome::Saved);

    const QByteArray bytes = Contents(path);
    ASSERT_EQ(bytes.size(), static_cast<int>(2 + RightN + 113));
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), RightN);
    EXPECT_EQ(bytes[1], '\0');
    EXPECT_EQ(bytes.mid(2, RightN), RightField());
    // The last header byte, at offset 42, is the zero.
    EXPECT_EQ(bytes[1 + RightN], '\0');
    EXPECT_EQ(bytes.mid(2 + RightN), BodyOf(record));
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[2 + RightN + 34]), 0x2C);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[2 + RightN + 35]), 0x01);
}

TEST_F(SettingsFileTest, OpenGivesBackWhatSaveWrote)
{
    DEVICE_DATA saved = Filled(0);
    for (std::size_t i = 0; i < sizeof saved; ++i)
        DeviceData::Bytes(saved)[i] = (i * 37 + 5) & 0xFF;
    const QString path = dir.filePath("round.kvx");
    ASSERT_EQ(SaveSettingsFile(path, info, saved), SaveOutcome::Saved);

    DEVICE_DATA opened = Filled(0xEE);
    ASSERT_EQ(OpenSettingsFile(path, info, opened), OpenOutcome::Opened);
    EXPECT_EQ(BodyOf(opened), BodyOf(saved));
    // Offsets 0-15 and 90-100 are not in the file.
    const std::uint8_t* bytes = DeviceData::Bytes(opened);
    // The ends of both gaps are still 0xEE, so Open writes only the body ranges.
    for (std::size_t i : {0u, 15u, 90u, 100u})
        EXPECT_EQ(bytes[i], 0xEE) << i;
}

// All of these headers open. The text matches up to a zero code unit or up to the end of N, and N
// is at most 1000. Bytes after the zero and after the body are skipped.
TEST_F(SettingsFileTest, AcceptsHeadersThatHoldTheRightText)
{
    const QByteArray text = Utf16Le(u"Hallvex Inv.Tidewell");
    const QByteArray longer = text + QByteArray(2, '\0') + "further bytes";
    const QByteArray full = text + QByteArray(1000 - text.size(), '\0');
    struct Case {
        const char* what;
        QByteArray file;
    } const cases[] = {
        {"as written", FileBytes(RightN, RightField(), Body())},
        {"larger N, zero code unit, more bytes", FileBytes(longer.size(), longer, Body())},
        {"N at the header buffer's size", FileBytes(1000, full, Body())},
        {"no zero at all", FileBytes(text.size(), text, Body())},
        {"bytes after the body", FileBytes(RightN, RightField(), Body() + "trailing")},
    };
    for (const Case& c : cases) {
        DEVICE_DATA record = Filled(0xEE);
        EXPECT_EQ(OpenSettingsFile(Write(c.file), info, record), OpenOutcome::Opened) << c.what;
        EXPECT_EQ(BodyOf(record), Body()) << c.what;
    }
}

// These give IncompatibleFileType: a file too short, a different text (letter case counts), text
// running on past the name, a header cut short, or N over 1000. A good header with a short body
// gives ReadFailure instead.
TEST_F(SettingsFileTest, RefusesOtherFilesLeavingTheRecordAsItWas)
{
    // 41 + 960 = 1001 bytes, so the right text is followed by zeros up to an N of 1001.
    const QByteArray overlong = RightField() + QByteArray(1001 - RightN, '\0');
    struct Case {
        const char* what;
        QByteArray file;
        OpenOutcome outcome;
    } const cases[] = {
        {"empty", QByteArray(), OpenOutcome::IncompatibleFileType},
        {"one byte", QByteArray(1, '\x29'), OpenOutcome::IncompatibleFileType},
        {"other company", FileBytes(RightN, Utf16Le(u"Hallvex Ltd.Tidewell") + '\0', Body()),
         OpenOutcome::IncompatibleFileType},
        {"other product",
         FileBytes(RightN, Utf16Le(u"Hallvex Inv.Tideway") + QByteArray(3, '\0'), Body()),
         OpenOutcome::IncompatibleFileType},
        {"letter case", FileBytes(RightN, Utf16Le(u"hallvex inv.tidewell") + '\0', Body()),
         OpenOutcome::IncompatibleFileType},
        {"text goes on",
         FileBytes(45, Utf16Le(u"Hallvex Inv.Tidewell2") + '\0' + '\0' + '\0', Body()),
         OpenOutcome::IncompatibleFileType},
        {"shorter than its header", FileBytes(RightN, RightField().left(20), QByteArray()),
         OpenOutcome::IncompatibleFileType},
        {"N beyond the header buffer", FileBytes(1001, overlong, Body()),
         OpenOutcome::IncompatibleFileType},
        {"N of 65535", FileBytes(0xFFFF, overlong, Body()), OpenOutcome::IncompatibleFileType},
        {"body one byte short", FileBytes(RightN, RightField(), Body().left(112)),
         OpenOutcome::ReadFailure},
        {"no body", FileBytes(RightN, RightField(), QByteArray()), OpenOutcome::ReadFailure},
    };
    for (const Case& c : cases) {
        DEVICE_DATA record = Filled(0xEE);
        EXPECT_EQ(OpenSettingsFile(Write(c.file), info, record), c.outcome) << c.what;
        // Every refusal, ReadFailure included, leaves the record byte for byte as it was.
        EXPECT_TRUE(Same(record, Filled(0xEE))) << c.what;
    }
}

// The words for an error number (errno), on every system alike.
QString Reason(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// The reason is the system's text for the error number: ENOENT for a missing file, EISDIR for a
// folder.
TEST_F(SettingsFileTest, OpenReportsAFileThatCannotBeOpenedWithTheReason)
{
    DEVICE_DATA record = Filled(0xEE);
    QString why;
    EXPECT_EQ(OpenSettingsFile(dir.filePath("missing.kvx"), info, record, &why),
              OpenOutcome::FileNotOpen);
    EXPECT_EQ(why, Reason(ENOENT));
    EXPECT_EQ(OpenSettingsFile(dir.path(), info, record, &why), OpenOutcome::FileNotOpen);
    EXPECT_EQ(why, Reason(EISDIR));
    EXPECT_TRUE(Same(record, Filled(0xEE)));

    // A foreign file has no reason of the system's.
    why.clear();
    EXPECT_EQ(OpenSettingsFile(Write(QByteArray(4, 'x')), info, record, &why),
              OpenOutcome::IncompatibleFileType);
    EXPECT_EQ(why, QString());
}

// A default VersionInformation stops every read and write. std::invalid_argument derives from
// std::logic_error, so its handler must come first to tell a file type failure apart.
TEST_F(SettingsFileTest, WithoutVersionInformationNothingIsReadOrWritten)
{
    const VersionInformation invalid;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    try {
        WriteFileHeader(buffer, invalid);
        FAIL() << "no exception";
    } catch (const std::invalid_argument&) {
        FAIL() << "not a file type failure";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Info Not Available");
    }
    // The throw came before any byte was written.
    EXPECT_EQ(buffer.size(), 0);

    buffer.write(FileBytes(RightN, RightField(), Body()));
    buffer.seek(0);
    EXPECT_THROW(CheckFileHeader(buffer, invalid), std::logic_error);
    // Checking without version information reads nothing, so the position stays at 0.
    EXPECT_EQ(buffer.pos(), 0);

    DEVICE_DATA record = Filled(0xEE);
    const QString path = Write(FileBytes(RightN, RightField(), Body()));
    EXPECT_EQ(OpenSettingsFile(path, invalid, record), OpenOutcome::ReadFailure);
    EXPECT_TRUE(Same(record, Filled(0xEE)));

    const QByteArray before = Contents(path);
    EXPECT_THROW(SaveSettingsFile(path, invalid, Filled(1)), std::logic_error);
    EXPECT_EQ(Contents(path), before);
    // Hidden files are listed too, so this shows that no partial or extra file was left beside the
    // original.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.kvx"});
}

TEST_F(SettingsFileTest, SaveFailsWhereNoFileCanBeMadeWithTheReason)
{
    QString why;
    EXPECT_EQ(SaveSettingsFile(dir.filePath("no-folder/a.kvx"), info, Filled(1), &why),
              SaveOutcome::SaveFailed);
    // contains is used because the message may carry more than the reason; the folder case below
    // gives exactly the reason.
    EXPECT_TRUE(why.contains(Reason(ENOENT))) << why.toStdString();
    EXPECT_EQ(SaveSettingsFile(dir.path(), info, Filled(1), &why), SaveOutcome::SaveFailed);
    EXPECT_EQ(why, Reason(EISDIR));
}

TEST_F(SettingsFileTest, CheckFileHeaderSaysWhyItRefuses)
{
    QBuffer buffer;
    buffer.setData(FileBytes(RightN, Utf16Le(u"Hallvex Ltd.Tidewell") + '\0', Body()));
    buffer.open(QIODevice::ReadOnly);
    try {
        CheckFileHeader(buffer, info);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Incompatible File Type");
    }
}

TEST(SettingsFileStatus, TextsTheWindowShows)
{
    EXPECT_EQ(StatusText(SaveOutcome::Saved), L"Ready");
    EXPECT_EQ(StatusText(SaveOutcome::SaveFailed), L"Save Failed");
    EXPECT_EQ(StatusText(OpenOutcome::Opened), L"Ready");
    EXPECT_EQ(StatusText(OpenOutcome::FileNotOpen), L"File not Open");
    EXPECT_EQ(StatusText(OpenOutcome::IncompatibleFileType), L"Incompatible File Type");
    EXPECT_EQ(StatusText(OpenOutcome::ReadFailure), L"Read Failure");
}

}  // namespace
