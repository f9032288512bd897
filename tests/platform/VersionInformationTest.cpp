/*
 * Checks VersionInformation on real files: VERSION_PROBE names a built program carrying a version
 * block and PLAIN_PROBE one without. Read says whether a block was found, Valid agrees with it,
 * and Value gives an empty string for any key that is absent or when no block was read.
 */
#include "platform/VersionInformation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

CStdStr Wide(const char* text)
{
    return QString::fromUtf8(text).toStdWString();
}

struct Expected {
    const char* key;
    const char* value;
};

void ExpectValues(const VersionInformation& info, std::initializer_list<Expected> values)
{
    for (const Expected& e : values)
        EXPECT_EQ(info.Value(Wide(e.key)), Wide(e.value)) << e.key;
}

TEST(VersionInformation, ReadsTheBlockOfABuiltProgram)
{
    VersionInformation info;
    info.SetFileName(Wide(VERSION_PROBE));
    EXPECT_TRUE(info.Read());
    EXPECT_TRUE(info.Valid());
    ExpectValues(info, {{"CompanyName", "Hallvex Inv."},
                        {"FileDescription", ""},
                        {"FileVersion", "2.0.0.3"},
                        {"InternalName", ""},
                        {"LegalTrademarks", ""},
                        {"OriginalFilename", ""},
                        {"ProductName", "Tidewell"},
                        {"ProductVersion", "2.0.1"},
                        {"Comments", "RC1"},
                        {"NoSuchKey", ""}});
    EXPECT_NE(info.Value(L"LegalCopyright").find(L"Hallvex Inv."), CStdStr::npos);
}

TEST(VersionInformation, BareProgramNameIsTheRunningExecutable)
{
    VersionInformation info;
    // A name with no folder is taken as the running test program, whose own block carries
    // ProductVersion 2.0.1.
    info.SetFileName(L"platform_tests");
    EXPECT_TRUE(info.Read());
    EXPECT_EQ(info.Value(L"ProductVersion"), L"2.0.1");
}

TEST(VersionInformation, InvalidWithoutABlock)
{
    QTemporaryDir dir;
    QFile empty(dir.filePath("empty"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    // A program without a block, an empty name, an empty file, a missing file and a folder must
    // all read as invalid.
    for (const CStdStr& name :
         {Wide(PLAIN_PROBE), CStdStr(), Wide(qPrintable(dir.filePath("empty"))),
          Wide(qPrintable(dir.filePath("missing"))), Wide(qPrintable(dir.path()))}) {
        VersionInformation info;
        info.SetFileName(name);
        EXPECT_FALSE(info.Read()) << std::string(name.begin(), name.end());
        EXPECT_FALSE(info.Valid());
        EXPECT_EQ(info.Value(L"ProductVersion"), L"");
    }
}

}  // namespace
