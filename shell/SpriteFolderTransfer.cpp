#include "shell/SpriteFolderTransfer.h"

#include "document/RomDocument.h"
#include "records/png/SpritePng.h"
#include "shell/TableTransfer.h"
#include "ui/UserMessages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>

namespace
{

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A folder dialog that, for an export, takes the name of a folder not made yet: the export
// makes it. (The dialog itself would refuse it as not found.)
class FolderDialog : public QFileDialog
{
public:
    FolderDialog(QWidget *parent, const QString &title, const QString &folder, bool mayBeNew)
        : QFileDialog(parent, title, folder), m_mayBeNew(mayBeNew)
    {
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (m_mayBeNew && !chosen.isEmpty()) {
            const QFileInfo folder(chosen.first());
            if (!folder.exists() && folder.dir().exists()) {
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    bool m_mayBeNew;
};

QString askFolder(QMainWindow *desktop, const QString &title, bool mayBeNew)
{
    FolderDialog dialog(desktop, title, TableTransfer::lastFolder(), mayBeNew);
    dialog.setObjectName(QStringLiteral("cdTransferFolder"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void exportSprites(QMainWindow *desktop, RomDocument *document)
{
    const QString folder = askFolder(desktop, QStringLiteral("Export the sprites into a folder"), true);
    if (folder.isEmpty())
        return;
    const SpritePng::Outcome outcome = SpritePng::exportFolder(document->reader(), folder);
    if (!outcome.ok()) {
        UserMessages::failure(desktop, QStringLiteral("Export the sprites"),
                              QStringLiteral("%1: %2.").arg(native(QString::fromStdString(outcome.file)),
                                                            QString::fromStdString(outcome.error)));
        return;
    }
    TableTransfer::rememberDirectory(folder);
    desktop->statusBar()->showMessage(
        QStringLiteral("%1 sprites exported to %2").arg(outcome.sprites).arg(native(folder)), 10000);
}

void importSprites(QMainWindow *desktop, RomDocument *document)
{
    const QString heading = QStringLiteral("Import the sprites");
    const QString folder = askFolder(desktop, QStringLiteral("Import the sprites from a folder"), false);
    if (folder.isEmpty())
        return;
    const SpritePng::Outcome outcome = SpritePng::importFolder(document->reader(), folder);
    if (!outcome.ok()) {
        UserMessages::refuse(
            desktop,
            QStringLiteral("%1: %2.\n\nNothing was imported; the image is as it was.")
                .arg(native(QString::fromStdString(outcome.file)), QString::fromStdString(outcome.error)));
        return;
    }
    TableTransfer::rememberDirectory(folder);
    if (outcome.patch.empty()) {
        UserMessages::information(desktop, heading,
                                  QStringLiteral("The %1 pictures in %2 show what the image holds already; "
                                                 "nothing was written.")
                                      .arg(outcome.sprites)
                                      .arg(native(folder)));
        return;
    }
    const RomDocument::Outcome written = document->apply(outcome.patch, SpritePng::importLabel(folder));
    if (!written.ok()) {
        failedStep(desktop, heading, QStringLiteral("The sprites could not be imported"), written.error,
                   written.restored);
        return;
    }
    desktop->statusBar()->showMessage(
        QStringLiteral("%1 sprite pictures imported from %2").arg(outcome.sprites).arg(native(folder)),
        10000);
}

} // namespace

namespace SpriteFolderTransfer
{

void addTo(TableTransfer &transfer, QMainWindow *desktop, RomDocument *document)
{
    transfer.addChoice(
        QStringLiteral("The sprites"), [desktop, document] { exportSprites(desktop, document); },
        [desktop, document] { importSprites(desktop, document); });
}

} // namespace SpriteFolderTransfer
