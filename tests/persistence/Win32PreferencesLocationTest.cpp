// Where the preferences live on Windows: values of the registry key
// HKEY_CURRENT_USER\Software\Hallvex\Tidewell, a section being a subkey of it.
#include "PreferencesLocationTest.h"

#include "persistence/PreferencesStore.h"

#include <QSettings>
#include <QVariant>
#include <QtTest>

#include <string>
#include <vector>

#include <windows.h>

namespace {

// Writes each row's value through PreferencesStore, then reads it back with the Win32 registry API
// rather than through the store, so the check covers both where the value landed and as what
// registry type.
class Win32PreferencesLocationTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before each row and empties the Tidewell key, so a value left by an earlier row or
        // run cannot satisfy the read-back.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Hallvex", "Tidewell").clear();
    }

    void valuesLandUnderTheTidewellKey_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("stored");

        // An empty section puts the value straight under the Tidewell key.
        QTest::newRow("string") << ""
                                << "Port" << QVariant("COM5") << int(REG_SZ) << QVariant("COM5");
        QTest::newRow("wide string")
            << ""
            << "LastSave" << QVariant(QString::fromWCharArray(L"C:\\Dives\\F\u00FC\u00DFe.kvx"))
            << int(REG_SZ) << QVariant(QString::fromWCharArray(L"C:\\Dives\\F\u00FC\u00DFe.kvx"));
        // A bool is stored as the REG_SZ text true, not as a number.
        QTest::newRow("boolean") << ""
                                 << "KeepCommOpen" << QVariant(true) << int(REG_SZ)
                                 << QVariant("true");
        // -120 is kept as a REG_DWORD, which the check reads unsigned: its 32 bits read as
        // 4294967176, that is 2^32 minus 120.
        QTest::newRow("integer in a section")
            << "FormState"
            << "Left" << QVariant(-120) << int(REG_DWORD) << QVariant(static_cast<uint>(-120));
    }

    void valuesLandUnderTheTidewellKey()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QFETCH(QVariant, stored);
        {
            // Scoped so the store is destroyed before the registry is read; an empty result from
            // Flush is taken as every write having succeeded.
            PreferencesStore store;
            if (value.typeId() == QMetaType::Bool)
                store.WriteBool(section, key, value.toBool());
            else if (value.typeId() == QMetaType::Int)
                store.WriteInteger(section, key, value.toInt());
            else
                store.WriteString(section, key, value.toString().toStdWString());
            QVERIFY(store.Flush().empty());
        }

        std::wstring subkey = L"Software\\Hallvex\\Tidewell";
        if (!section.isEmpty())
            subkey += L"\\" + section.toStdWString();
        const std::wstring name = key.toStdWString();
        // The first call passes no buffer and only learns the value's size in bytes; the second
        // fills a buffer of that size and reports the type.
        DWORD kind = 0;
        DWORD size = 0;
        QCOMPARE(RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_ANY, &kind,
                              nullptr, &size),
                 ERROR_SUCCESS);
        std::vector<BYTE> data(size);
        QCOMPARE(RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_ANY, &kind,
                              data.data(), &size),
                 ERROR_SUCCESS);
        QCOMPARE(static_cast<int>(kind), type);
        // A DWORD is the first four bytes; a string is read up to its NUL, which RegGetValueW
        // ensures for string types.
        if (kind == REG_DWORD)
            QCOMPARE(*reinterpret_cast<const DWORD*>(data.data()), stored.toUInt());
        else
            QCOMPARE(QString::fromWCharArray(reinterpret_cast<const wchar_t*>(data.data())),
                     stored.toString());
    }
};

}  // namespace

// The argument is not used; the Windows test object takes nothing from it.
std::unique_ptr<QObject> WhereThePreferencesLiveTest(const QString&)
{
    return std::make_unique<Win32PreferencesLocationTest>();
}

#include "Win32PreferencesLocationTest.moc"
