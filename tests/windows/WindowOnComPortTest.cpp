// The Windows program's window on a real serial port: under wine, COM5 is the Linux
// emulator's pseudo-terminal, linked by the script that runs this test (com-port-test).
// The port is typed, as the Setup API does not list a link that wine makes.
#include <QtTest>

#include "FormDriver.h"
#include "IsolatedMain.h"
#include "ScriptedModal.h"
#include "window/Externals.h"
#include "window/Main.h"

namespace {

// What the window said in boxes, for the failure message.
QByteArray Said(const ScriptedModal& modal)
{
    QStringList texts;
    for (const ShownMessage& message : modal.messages)
        texts << message.text;
    return texts.join(QLatin1Char('\n')).toUtf8();
}

}  // namespace

class WindowOnComPortTest : public QObject {
    Q_OBJECT

private slots:
    void init() { ForgetEarlierTests(); }
    void connectsAndLoads();
};

void WindowOnComPortTest::connectsAndLoads()
{
    ScriptedModal modal;
    TForm1 form;
    FormDriver driver(form);
    driver.SetOption("RefreshOnConnect", false);
    driver.TypePort(QStringLiteral("COM5"));

    driver.Click("ConnectButton");
    QVERIFY2(modal.messages.isEmpty(), Said(modal).constData());
    QCOMPARE(driver.Status(), QStringLiteral("Comm Opened Successfully!"));
    QCOMPARE(QString::fromStdWString(PortPath), QStringLiteral("\\\\.\\COM5"));

    driver.Click("LoadButton");
    QVERIFY2(modal.messages.isEmpty(), Said(modal).constData());
    QCOMPARE(driver.Status(), QStringLiteral("Load Complete"));
    QCOMPARE(driver.Find<QWidget>("CompModel")->property("text").toString(),
             QStringLiteral("Quessa"));
    QVERIFY(driver.Button("StoreButton")->isEnabled());
}

TIDEWELL_ISOLATED_MAIN(WindowOnComPortTest)
#include "WindowOnComPortTest.moc"
