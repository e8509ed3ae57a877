#include "shell/SpriteFolderTransfer.h"

#include "document/RomDocument.h"
#include "records/png/SpritePng.h"
#include "shell/TableTransfer.h"
#include "ui/FileDialogOption.h"
#include "ui/UserMessages.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QStatusBar>

namespace
{

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The folder chosen, or an empty text; with nearest, the dialog offers the import's option of
// the nearest colours, and nearest says whether it was ticked.
QString askFolder(QMainWindow *desktop, const QString &title, bool *nearest = nullptr)
{
    QFileDialog dialog(desktop, title, TableTransfer::lastFolder());
    dialog.setObjectName(QStringLiteral("cdTransferFolder"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    QCheckBox *option = nearest ? addNearestColourOption(&dialog) : nullptr;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (nearest)
        *nearest = option && option->isChecked();
    return dialog.selectedFiles().first();
}

void exportSprites(QMainWindow *desktop, RomDocument *document)
{
    const QString folder = askFolder(desktop, QStringLiteral("Export the sprites into a folder"));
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
    bool nearest = false;
    const QString folder = askFolder(desktop, QStringLiteral("Import the sprites from a folder"), &nearest);
    if (folder.isEmpty())
        return;
    const SpritePng::Outcome outcome = SpritePng::importFolder(
        document->reader(), folder, nearest ? SpritePng::Match::Nearest : SpritePng::Match::Exact);
    if (!outcome.ok()) {
        UserMessages::refuse(
            desktop, QStringLiteral("%1: %2.\n\nNothing was imported; the image is as it was.")
                             .arg(native(QString::fromStdString(outcome.file)),
                                  QString::fromStdString(outcome.error)) +
                         (SpritePng::nearestWouldTake(outcome.error) ? nearestColourHint() : QString()));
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
    QString said =
        QStringLiteral("%1 sprite pictures imported from %2").arg(outcome.sprites).arg(native(folder));
    if (outcome.mapped > 0)
        said += QStringLiteral(" (%1 given the nearest colour of their palette)")
                    .arg(outcome.mapped == 1 ? QStringLiteral("1 pixel")
                                             : QStringLiteral("%1 pixels").arg(outcome.mapped));
    desktop->statusBar()->showMessage(said, 10000);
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
