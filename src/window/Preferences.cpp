// The choices remembered from one run to the next: read at the first showing of the
// window, written when it closes.
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QShowEvent>

#include "persistence/FormState.h"
#include "persistence/PreferencesStore.h"
#include "ui_Main.h"
#include "window/Externals.h"
#include "window/Main.h"
#include "window/Modal.h"

namespace {
// Section name passed for every option read and written here; being empty, it is the unnamed
// section, which the POSIX location test finds at the top level of the configuration file.
const QString kOptions;  // the unnamed section
}  // namespace

// The restored flag applies the stored placement and options on the first showing only, so a later
// showing, such as after the window was hidden, keeps what the user has changed since. Form state
// goes first, then the options, and both come before the base handler.
void TForm1::showEvent(QShowEvent* event)
{
    if (!restored) {
        restored = true;
        PreferencesStore store;
        RestoreFormState(store, *this);
        RestorePreferences(store);
    }
    QMainWindow::showEvent(event);
}

// Closing is refused in two cases: while busy, and when CloseConfirmed says no. Only past both are
// placement and options saved; then FormClose runs and the event is accepted.
void TForm1::closeEvent(QCloseEvent* event)
{
    if (IsBusy()) {  // a transfer is not cut off half-way: the window closes after it
        closeAfterTransfer = true;
        ShowStatus(tr("Tidewell closes when the transfer has ended."));
        event->ignore();
        return;
    }
    if (!CloseConfirmed()) {
        event->ignore();
        return;
    }
    {
        // The store lives only through the two saves and is gone before FormClose runs.
        PreferencesStore store;
        const CStdStr failure = SaveFormState(store, *this);
        // A placement that cannot be written is shown as an error, yet the options are still saved
        // and the window still closes.
        if (!failure.empty())
            Modal::Current().Message(this, QString::fromStdWString(failure), QString(),
                                     QMessageBox::Ok, QMessageBox::Critical);
        SavePreferences(store);
    }
    FormClose();
    event->accept();
}

void TForm1::RestorePreferences(const PreferencesStore& store)
{
    LastSaveFile = store.ReadString(kOptions, QStringLiteral("LastSave"), L"");
    LastOpenFile = store.ReadString(kOptions, QStringLiteral("LastOpen"), L"");
    ui->ByteControlBox->setVisible(
        store.ReadBool(kOptions, QStringLiteral("ShowByteControls"), false));
    StoreOnExitFlag = store.ReadBool(kOptions, QStringLiteral("StoreOnExit"), false);
    ui->AutoSave1->setChecked(StoreOnExitFlag);

    LastPort = store.ReadString(kOptions, QStringLiteral("Port"), DefaultPortName());
    ListPortsAtStart();
    int index = FindPortIndex(PortList, LastPort, MatchPortName);
    // There are three outcomes. A listed port is selected. An unlisted absolute path such as
    // /dev/ttyUSB3 is put back as edit text with no selection. Any other unlisted name falls to
    // entry 0, or to no selection when the box is empty.
    if (index < 0 && QDir::isAbsolutePath(QString::fromStdWString(LastPort))) {
        // A device path that connected last time is offered again as typed.
        SelectedPortIndex = -1;
        ui->ComSelect->setCurrentIndex(-1);
        ui->ComSelect->setEditText(QString::fromStdWString(LastPort));
    } else {
        if (index < 0)
            index = 0;
        SelectedPortIndex = index;
        ui->ComSelect->setCurrentIndex(index < ui->ComSelect->count() ? index : -1);
    }

    KeepOpenFlag = store.ReadBool(kOptions, QStringLiteral("KeepCommOpen"), false);
    RefreshOnConnectFlag = store.ReadBool(kOptions, QStringLiteral("RefreshOnConnect"), false);
    // Setting the marks runs no handler: no keep-alive is armed before Connect.
    ui->EnableByteControls1->setChecked(!ui->ByteControlBox->isHidden());
    ui->KeepConnectionOpen->setChecked(KeepOpenFlag);
    KeepConnectionOpenClick();
    ui->RefreshOnConnect->setChecked(RefreshOnConnectFlag);
    // Unlike the other marks, verification is on when nothing is stored.
    ui->VerifyAfterStore->setChecked(
        store.ReadBool(kOptions, QStringLiteral("VerifyAfterStore"), true));
}

// Writes the same keys RestorePreferences reads, taking the byte-control and verification marks
// from the widgets and the rest from members; it also writes ActivePage as the current page index.
void TForm1::SavePreferences(PreferencesStore& store)
{
    store.WriteString(kOptions, QStringLiteral("LastSave"), LastSaveFile);
    store.WriteString(kOptions, QStringLiteral("LastOpen"), LastOpenFile);
    store.WriteString(kOptions, QStringLiteral("Port"), LastPort);
    store.WriteBool(kOptions, QStringLiteral("KeepCommOpen"), KeepOpenFlag);
    store.WriteBool(kOptions, QStringLiteral("RefreshOnConnect"), RefreshOnConnectFlag);
    store.WriteBool(kOptions, QStringLiteral("StoreOnExit"), StoreOnExitFlag);
    store.WriteBool(kOptions, QStringLiteral("VerifyAfterStore"),
                    ui->VerifyAfterStore->isChecked());
    store.WriteBool(kOptions, QStringLiteral("ShowByteControls"), !ui->ByteControlBox->isHidden());
    store.WriteInteger(kOptions, QStringLiteral("ActivePage"), ui->PageControl1->currentIndex());
}
