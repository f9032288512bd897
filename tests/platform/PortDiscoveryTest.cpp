/*
 * Checks port discovery against announcement folders the test builds itself: symbolic links in
 * tidewell/ports under XDG_RUNTIME_DIR, or, with that variable unset, a shared folder under TMPDIR
 * laid out per AnnouncementFolderCase. ScopedVariable and RuntimeFolder change the environment for
 * one test and undo it when they go out of scope. A pseudo terminal gives each live link a real
 * device, and Named picks entries from the result by exact name.
 */
#include "platform/SerialPorts.h"

#include "AnnouncementFolderCases.h"
#include "PseudoTerminal.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Sets an environment variable, or unsets it without a value, for the life of the object.
class ScopedVariable {
public:
    // Both the old value and whether it was set are read first, since qgetenv gives an empty array
    // for an unset and an empty variable alike; std::nullopt unsets instead of setting.
    ScopedVariable(const char* name, const std::optional<QByteArray>& value)
        : name_(name), saved_(qgetenv(name)), hadSaved_(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (hadSaved_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    QByteArray saved_;
    bool hadSaved_;
};

// Points XDG_RUNTIME_DIR at a fresh folder for the life of the object.
class RuntimeFolder {
public:
    // Members are built in declaration order, so folder_ exists before variable_ reads its path;
    // swapping the two fields would break this.
    RuntimeFolder() : variable_("XDG_RUNTIME_DIR", QFile::encodeName(folder_.path())) {}
    QString path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    ScopedVariable variable_;
};

// Every entry whose name equals the given one exactly, in list order; an empty result when none
// does.
SERIALPORTS Named(const SERIALPORTS& list, const CStdStr& name)
{
    SERIALPORTS found;
    std::copy_if(list.begin(), list.end(), std::back_inserter(found),
                 [&name](const SERIALPORT& port) { return port.name == name; });
    return found;
}

TEST(EnumerateSerialPorts, ListsTheEmulatorsAnnouncementsSorted)
{
    const PseudoTerminal pty;
    ASSERT_FALSE(pty.path().isEmpty());
    const RuntimeFolder runtime;
    const QString ports = runtime.path() + "/tidewell/ports";
    ASSERT_TRUE(QDir().mkpath(ports));
    ASSERT_TRUE(QFile::link(pty.path(), ports + "/emulator-test"));
    // A dangling link and a regular file sit beside the live link; neither may be listed.
    ASSERT_TRUE(QFile::link("/dev/pts/no-such-terminal", ports + "/gone"));
    QFile plain(ports + "/not-a-link");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    // The stale entry checks that the call replaces the list rather than adding to it.
    SERIALPORTS list = {{L"stale", L"", L""}};
    ASSERT_TRUE(EnumerateSerialPorts(list));

    const SERIALPORTS emulator = Named(list, L"emulator-test");
    ASSERT_EQ(emulator.size(), 1u);
    EXPECT_EQ(emulator[0].description, L"Type1 emulator");
    EXPECT_EQ(emulator[0].path, pty.path().toStdWString());
    // The name is found without regard to case, so EMULATOR-TEST picks the emulator entry and
    // PortPathFor gives its terminal's path.
    EXPECT_EQ(PortPathFor(list, FindPortIndex(list, L"EMULATOR-TEST", MatchPortName), L""),
              pty.path().toStdWString());
    EXPECT_TRUE(Named(list, L"gone").empty());
    EXPECT_TRUE(Named(list, L"not-a-link").empty());
    EXPECT_TRUE(Named(list, L"stale").empty());

    // Sorting a copy must change nothing, compared path by path, so the listing already comes back
    // in SortPorts order.
    SERIALPORTS sorted = list;
    SortPorts(sorted);
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].path, sorted[i].path);
}

// Without a runtime folder, discovery reads $TMPDIR/tidewell-UID/ports, where someone else
// may have planted links.
class SharedFolderDiscovery : public testing::TestWithParam<AnnouncementFolderCase> {};

TEST_P(SharedFolderDiscovery, ListsOnlyFromAFolderOfTheUsersOwn)
{
    const AnnouncementFolderCase& c = GetParam();
    // Layouts that give the folder to another user need root; without it the case is skipped.
    if (!CanLayOut(c))
        GTEST_SKIP() << "only root can give a folder to another user";
    const PseudoTerminal pty;
    ASSERT_FALSE(pty.path().isEmpty());
    const QTemporaryDir temp;
    const std::string tempPath = QFile::encodeName(temp.path()).toStdString();
    ASSERT_TRUE(LayOut(c, tempPath, QFile::encodeName(pty.path()).toStdString()));
    const ScopedVariable tmpDir("TMPDIR", QFile::encodeName(temp.path()));
    const ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);

    SERIALPORTS list;
    ASSERT_TRUE(EnumerateSerialPorts(list));

    const SERIALPORTS shared = Named(list, L"shared");
    // A usable layout yields exactly one shared entry pointing at the terminal; any other layout
    // yields none.
    ASSERT_EQ(shared.size(), c.usable() ? 1u : 0u);
    if (c.usable()) {
        EXPECT_EQ(shared[0].path, pty.path().toStdWString());
    }
    struct stat st {};
    // The shared base folder exists afterwards exactly when the layout made it, so a Missing
    // layout shows that listing creates no folder.
    EXPECT_EQ(::lstat(SharedBase(tempPath).c_str(), &st) == 0,
              c.layout != AnnouncementFolderCase::Missing)
        << "discovery makes no folder";
}

INSTANTIATE_TEST_SUITE_P(Table, SharedFolderDiscovery, AnnouncementFolderCases(),
                         AnnouncementFolderCaseName);

TEST(PortPathFor, NamesADeviceUnderDev)
{
    const struct {
        CStdStr text;
        CStdStr path;
    } cases[] = {
        {L"ttyACM3", L"/dev/ttyACM3"},
        {L"ttyS4 : gone since the list was read", L"/dev/ttyS4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortPathFor(SERIALPORTS(), -1, c.text), c.path)
            << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(DevicePathFor(L"ttyUSB0"), L"/dev/ttyUSB0");
    EXPECT_EQ(DefaultPortName(), L"ttyUSB0");
}

}  // namespace
