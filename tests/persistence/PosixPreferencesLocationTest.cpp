// Where the preferences live on Linux: Hallvex/Tidewell.conf in the configuration folder.
#include "PreferencesLocationTest.h"

#include "persistence/FormState.h"
#include "persistence/PreferencesStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QWidget>
#include <QtTest>

namespace {

class PosixPreferencesLocationTest : public QObject {
    Q_OBJECT

public:
    explicit PosixPreferencesLocationTest(const QString& config) : config_(config) {}

private slots:
    void init()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Hallvex", "Tidewell").clear();
    }

    void valuesLandInTheConfigurationFile()
    {
        {
            PreferencesStore store;
            store.WriteString("", "Port", L"ttyUSB1");
            store.WriteBool("FormState", "Saved", true);
            QVERIFY(store.Flush().empty());
        }
        // The unnamed section is the top level; a named one is a group. All of it in the
        // isolated configuration folder.
        QSettings file(config_ + "/Hallvex/Tidewell.conf", QSettings::IniFormat);
        QCOMPARE(file.value("Port").toString(), QString("ttyUSB1"));
        QCOMPARE(file.value("FormState/Saved").toBool(), true);
    }

    void failureToWriteThePlacementIsReported()
    {
        // A folder where the store's file belongs: it cannot be written.
        const QString path = config_ + "/Hallvex/Tidewell.conf";
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path));
        QWidget window;
        CStdStr message;
        {
            PreferencesStore store;
            message = SaveFormState(store, window);
        }
        QDir(path).removeRecursively();
        QVERIFY(message.find(L"Tidewell.conf") != CStdStr::npos);
    }

private:
    QString config_;
};

}  // namespace

std::unique_ptr<QObject> WhereThePreferencesLiveTest(const QString& config)
{
    return std::make_unique<PosixPreferencesLocationTest>(config);
}

#include "PosixPreferencesLocationTest.moc"
