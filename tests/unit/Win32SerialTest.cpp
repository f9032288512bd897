// The Win32 serial layer where no port is needed: what an open that fails tells, and that
// an open holds the path for itself alone.
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "device/CommModel1.h"
#include "device/Errors.h"
#include "device/Win32SerialOps.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// The layer's own CreateFile, not the macro that names the narrow or wide system call.
#undef CreateFile

namespace {

// A file of the test's own in its temporary folder: it opens like a port, yet is none.
class NotAPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t folder[MAX_PATH];
        wchar_t name[MAX_PATH];
        ASSERT_NE(::GetTempPathW(MAX_PATH, folder), 0u);
        ASSERT_NE(::GetTempFileNameW(folder, L"tw", 0, name), 0u);
        path = name;
    }
    void TearDown() override { ::DeleteFileW(path.c_str()); }

    std::wstring path;
};

TEST(Win32Ports, OpeningAnAbsentPortTellsFileNotFound)
{
    kAPI::Win32SerialOps ops;
    EXPECT_EQ(ops.CreateFile(L"\\\\.\\COM9"), kAPI::InvalidHandle);
    EXPECT_EQ(ops.LastError(), ERROR_FILE_NOT_FOUND);
    try {
        kAPI::CommModel1 link(L"\\\\.\\COM9");
        FAIL() << "an absent port opened";
    } catch (const kAPI::CommError& e) {
        EXPECT_STREQ(e.what(), L"Comm Port Not Found");
        EXPECT_EQ(e.systemError, ERROR_FILE_NOT_FOUND);
    }
}

TEST(Win32Ports, LastErrorBelongsToTheThreadWhoseOpenFailed)
{
    kAPI::Win32SerialOps ops;
    ASSERT_EQ(ops.CreateFile(L"\\\\.\\COM9"), kAPI::InvalidHandle);
    int elsewhere = -1;
    std::thread other([&] { elsewhere = ops.LastError(); });
    other.join();
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(ops.LastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(NotAPort, SecondOpenOfAHeldPathIsRefused)
{
    kAPI::Win32SerialOps ops;
    const kAPI::Handle first = ops.CreateFile(path.c_str());
    ASSERT_NE(first, kAPI::InvalidHandle);
    EXPECT_EQ(ops.CreateFile(path.c_str()), kAPI::InvalidHandle);
    EXPECT_EQ(ops.LastError(), ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(ops.CloseHandle(first));
}

TEST_F(NotAPort, IsRefusedWithTheSystemsReasonAndLeftClosed)
{
    try {
        kAPI::CommModel1 link(path.c_str());
        FAIL() << "a plain file opened as a port";
    } catch (const kAPI::CommError& e) {
        EXPECT_EQ(e.code, 12);
        EXPECT_STREQ(e.what(), L"Invalid Port Specified");
        EXPECT_NE(e.systemError, 0);
        EXPECT_NE(e.systemError, ERROR_FILE_NOT_FOUND);
    }
    // A handle left open, shared with nobody, would keep the file from being deleted.
    EXPECT_TRUE(::DeleteFileW(path.c_str())) << ::GetLastError();
}

}  // namespace
