/*
 * Qt Test checks of PreferencesStore and of saving, restoring and placing window geometry. Before
 * each test, init clears the program's user-scope native settings, so no test sees another's
 * values. main points XDG_CONFIG_HOME at a temporary folder, runs this object and then the
 * system's location test object, and exits with the sum of their failure counts. The placement
 * rows drive PlaceOnScreens directly with made-up screen lists, so they need no real monitors.
 */
#include "persistence/FormState.h"
#include "persistence/PreferencesStore.h"

#include "PreferencesLocationTest.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

const QString FormState = QStringLiteral("FormState");

// Wipes the store these tests use: the native user-scope settings of this organization and
// application, kept under the folder that main sets.
void Clear()
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Hallvex", "Tidewell").clear();
}

}  // namespace

class PreferencesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { Clear(); }
    void readsDefaultsWhenAbsent();
    void valuesSurviveIntoANewStore();
    void placementRoundTrip();
    void offScreenPlacementMovesToTheOrigin();
    void placementLandsOnAScreenThatIsThere_data();
    void placementLandsOnAScreenThatIsThere();
    void maximizedRoundTrip();
    void fixedSizeWindowKeepsOnlyItsCorner();
};

// Against an empty store each read gives its default back, and RestoreFormState leaves the
// geometry as it was set.
void PreferencesTest::readsDefaultsWhenAbsent()
{
    const PreferencesStore store;
    QCOMPARE(store.ReadBool("", "KeepCommOpen", false), false);
    QCOMPARE(store.ReadBool(FormState, "Saved", true), true);
    QCOMPARE(store.ReadInteger("", "ActivePage", 7), 7);
    QVERIFY(store.ReadString("", "Port", L"ttyUSB0") == L"ttyUSB0");

    QWidget window;
    window.setGeometry(30, 40, 200, 100);
    RestoreFormState(store, window);
    QCOMPARE(window.geometry(), QRect(30, 40, 200, 100));
    QVERIFY(!window.isMaximized());
}

// Values written and flushed by one store are read by a fresh one, including a path with non-ASCII
// letters. Asking for a number where a text is stored falls back to the default.
void PreferencesTest::valuesSurviveIntoANewStore()
{
    {
        PreferencesStore store;
        store.WriteBool("", "KeepCommOpen", true);
        store.WriteInteger("", "ActivePage", 2);
        store.WriteString("", "Port", L"ttyUSB1");
        store.WriteString("", "LastSave", L"/home/diver/F\u00FC\u00DFe.kvx");
        store.WriteString("", "ActivePageText", L"two");
        store.WriteBool(FormState, "Saved", true);
        QVERIFY(store.Flush().empty());
    }
    const PreferencesStore store;
    QCOMPARE(store.ReadBool("", "KeepCommOpen", false), true);
    QCOMPARE(store.ReadInteger("", "ActivePage", 0), 2);
    QVERIFY(store.ReadString("", "Port", L"") == L"ttyUSB1");
    QVERIFY(store.ReadString("", "LastSave", L"") == L"/home/diver/F\u00FC\u00DFe.kvx");
    QCOMPARE(store.ReadInteger("", "ActivePageText", 5), 5);  // not a number
    QCOMPARE(store.ReadBool(FormState, "Saved", false), true);
}

// Right and Bottom are stored one past the last pixel: 40 + 300 = 340 and 60 + 200 = 260. Width
// and height come back as the differences.
void PreferencesTest::placementRoundTrip()
{
    QWidget saved;
    saved.setGeometry(40, 60, 300, 200);
    PreferencesStore store;
    QVERIFY(SaveFormState(store, saved).empty());
    QCOMPARE(store.ReadBool(FormState, "Maximized", true), false);
    QCOMPARE(store.ReadInteger(FormState, "Left", 0), 40);
    QCOMPARE(store.ReadInteger(FormState, "Top", 0), 60);
    QCOMPARE(store.ReadInteger(FormState, "Right", 0), 340);
    QCOMPARE(store.ReadInteger(FormState, "Bottom", 0), 260);
    QCOMPARE(store.ReadBool(FormState, "Saved", false), true);

    QWidget restored;
    restored.setGeometry(5, 5, 100, 100);
    RestoreFormState(store, restored);
    QCOMPARE(restored.geometry(), QRect(40, 60, 300, 200));
}

// The edges give 300 by 200 (-4700 - -5000 and -4800 - -5000). Although the window is far off
// screen and no Saved entry was written, that size is kept and the corner goes to 0, 0.
void PreferencesTest::offScreenPlacementMovesToTheOrigin()
{
    PreferencesStore store;
    store.WriteInteger(FormState, "Left", -5000);
    store.WriteInteger(FormState, "Top", -5000);
    store.WriteInteger(FormState, "Right", -4700);
    store.WriteInteger(FormState, "Bottom", -4800);
    QWidget window;
    RestoreFormState(store, window);
    QCOMPARE(window.geometry(), QRect(0, 0, 300, 200));
}

void PreferencesTest::placementLandsOnAScreenThatIsThere_data()
{
    // Screens are given as available areas in device-independent pixels. A 1280 x 900 display at
    // scale 2 with its panel is (0, 12, 640, 438), and the window lands at x = 640 - 465 = 175 and
    // y = 12 + 438 - 385 = 65.
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("placed");

    // A laptop below a panel, and a second monitor to its right.
    const QRect laptop(0, 24, 1280, 776);
    const QRect second(1280, 0, 1920, 1080);
    QTest::newRow("wholly on a screen stays")
        << QRect(100, 200, 465, 385) << QList<QRect>{laptop, second} << QMargins()
        << QRect(100, 200, 465, 385);
    QTest::newRow("on the second screen stays")
        << QRect(2000, 300, 465, 385) << QList<QRect>{laptop, second} << QMargins()
        << QRect(2000, 300, 465, 385);
    // The window moves just far enough to fit: 1280 - 465 = 815 and 800 - 385 = 415.
    QTest::newRow("layout shrank: moved back up and left")
        << QRect(1700, 900, 465, 385) << QList<QRect>{QRect(0, 0, 1280, 800)} << QMargins()
        << QRect(815, 415, 465, 385);
    // Only x is out of range. The bottom at 300 + 385 = 685 still ends above the laptop's bottom
    // at 24 + 776 = 800, so y stays.
    QTest::newRow("second screen gone: onto the first")
        << QRect(2000, 300, 465, 385) << QList<QRect>{laptop} << QMargins()
        << QRect(815, 300, 465, 385);
    QTest::newRow("second screen gone, far below: onto the first")
        << QRect(3000, 2000, 465, 385) << QList<QRect>{laptop} << QMargins()
        << QRect(815, 415, 465, 385);
    // The span 1100 to 1565 covers 180 columns of the laptop and 285 of the second screen, so the
    // window goes to the second screen, against its left edge.
    QTest::newRow("straddling two screens: the one it covers most")
        << QRect(1100, 100, 465, 385) << QList<QRect>{laptop, second} << QMargins()
        << QRect(1280, 100, 465, 385);
    QTest::newRow("partly off the left") << QRect(-200, 100, 465, 385) << QList<QRect>{laptop}
                                         << QMargins() << QRect(0, 100, 465, 385);
    QTest::newRow("partly off the top, under the panel")
        << QRect(300, -50, 465, 385) << QList<QRect>{laptop} << QMargins()
        << QRect(300, 24, 465, 385);
    // Too big in both directions, the window takes the whole available area.
    QTest::newRow("larger than the screen: fits it")
        << QRect(50, 50, 1600, 1000) << QList<QRect>{laptop} << QMargins() << laptop;
    // 1280 x 900 pixels at scale factor 2, with a 24-pixel panel.
    QTest::newRow("scale factor 2")
        << QRect(1200, 700, 465, 385) << QList<QRect>{QRect(0, 12, 640, 438)} << QMargins()
        << QRect(175, 65, 465, 385);
    // A frame 4 pixels wide with a 20-pixel title bar stays on the screen too.
    QTest::newRow("framed, layout shrank")
        << QRect(1700, 900, 465, 385) << QList<QRect>{QRect(0, 0, 1280, 800)}
        << QMargins(4, 20, 4, 4) << QRect(811, 411, 465, 385);
    // With a frame, the outer edge must fit: 1280 - 4 - 465 = 811 and 800 - 4 - 385 = 411 in the
    // row above. Here the 20-pixel title bar must sit below the panel, so y = 24 + 20 = 44.
    QTest::newRow("framed, partly off the top")
        << QRect(300, 5, 465, 385) << QList<QRect>{laptop} << QMargins(4, 20, 4, 4)
        << QRect(300, 44, 465, 385);
    // With no screen to measure against, the saved rectangle comes back unchanged.
    QTest::newRow("no screen: kept")
        << QRect(-5000, 10, 465, 385) << QList<QRect>{} << QMargins() << QRect(-5000, 10, 465, 385);
}

void PreferencesTest::placementLandsOnAScreenThatIsThere()
{
    QFETCH(QRect, saved);
    QFETCH(QList<QRect>, screens);
    QFETCH(QMargins, frame);
    QFETCH(QRect, placed);
    QCOMPARE(PlaceOnScreens(saved, screens, frame), placed);
}

// A maximized window stores Maximized and its normal geometry (Bottom 70 + 200 = 270). Restoring
// shows it maximized with that normal geometry, which showNormal brings back.
void PreferencesTest::maximizedRoundTrip()
{
    PreferencesStore store;
    {
        QWidget saved;
        saved.setGeometry(50, 70, 300, 200);
        saved.showMaximized();
        // Waiting for exposure lets the maximized state take effect before the geometry is saved.
        QVERIFY(QTest::qWaitForWindowExposed(&saved));
        QVERIFY(SaveFormState(store, saved).empty());
    }
    QCOMPARE(store.ReadBool(FormState, "Maximized", false), true);
    QCOMPARE(store.ReadInteger(FormState, "Left", 0), 50);
    QCOMPARE(store.ReadInteger(FormState, "Bottom", 0), 270);

    QWidget restored;
    RestoreFormState(store, restored);
    restored.show();
    QVERIFY(QTest::qWaitForWindowExposed(&restored));
    QVERIFY(restored.isMaximized());
    QCOMPARE(restored.normalGeometry(), QRect(50, 70, 300, 200));
    restored.showNormal();
    // QTRY_COMPARE retries until its timeout, because the window system may apply showNormal
    // later.
    QTRY_COMPARE(restored.geometry(), QRect(50, 70, 300, 200));
}

// A fixed-size window stores no Right or Bottom, so reading them gives -1. Restoring moves its
// corner and keeps its own size.
void PreferencesTest::fixedSizeWindowKeepsOnlyItsCorner()
{
    QWidget saved;
    saved.setFixedSize(465, 385);
    saved.move(10, 20);
    PreferencesStore store;
    QVERIFY(SaveFormState(store, saved).empty());
    QCOMPARE(store.ReadInteger(FormState, "Right", -1), -1);
    QCOMPARE(store.ReadInteger(FormState, "Bottom", -1), -1);

    QWidget restored;
    restored.setFixedSize(465, 385);
    RestoreFormState(store, restored);
    QCOMPARE(restored.geometry(), QRect(10, 20, 465, 385));
}

int main(int argc, char** argv)
{
    // Set before the first store is made, so that no test touches the user's own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    PreferencesTest test;
    const std::unique_ptr<QObject> where = WhereThePreferencesLiveTest(config.path());
    const int failed = QTest::qExec(&test, argc, argv);
    // Both objects run even if the first fails; a non-zero exit means some test failed.
    return failed + QTest::qExec(where.get(), argc, argv);
}

#include "PreferencesTest.moc"
