#include "shell/SpriteFolderTransfer.h"

#include "document/DocumentGroupings.h"
#include "document/RomDocument.h"
#include "records/png/GroupPng.h"
#include "records/png/SpritePng.h"
#include "shell/TableTransfer.h"
#include "ui/UserMessages.h"

#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QStatusBar>
#include <functional>

namespace
{

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString askFolder(QMainWindow *desktop, const QString &title)
{
    QFileDialog dialog(desktop, title, TableTransfer::lastFolder());
    dialog.setObjectName(QStringLiteral("cdTransferFolder"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// What a folder of pictures is made of and named: "the sprites" and their pictures, or "the
// sprite groups" and their sheets.
struct Folder {
    QString what;     // "the sprites"
    QString exported; // "sprites exported"
    QString imported; // "sprite pictures imported"
    std::function<SpritePng::Outcome(const QString &folder)> exportTo;
    std::function<SpritePng::Outcome(const QString &folder)> importFrom;
    std::function<QString(const QString &folder)> label;
};

QString capital(const QString &text)
{
    return text.left(1).toUpper() + text.mid(1);
}

void exportFolder(QMainWindow *desktop, const Folder &kind)
{
    const QString folder = askFolder(desktop, QStringLiteral("Export %1 into a folder").arg(kind.what));
    if (folder.isEmpty())
        return;
    const SpritePng::Outcome outcome = kind.exportTo(folder);
    if (!outcome.ok()) {
        UserMessages::failure(desktop, QStringLiteral("Export %1").arg(kind.what),
                              QStringLiteral("%1: %2.").arg(native(QString::fromStdString(outcome.file)),
                                                            QString::fromStdString(outcome.error)));
        return;
    }
    TableTransfer::rememberDirectory(folder);
    desktop->statusBar()->showMessage(
        QStringLiteral("%1 %2 to %3").arg(outcome.sprites).arg(kind.exported, native(folder)), 10000);
}

void importFolder(QMainWindow *desktop, RomDocument *document, const Folder &kind)
{
    const QString heading = QStringLiteral("Import %1").arg(kind.what);
    const QString folder = askFolder(desktop, QStringLiteral("Import %1 from a folder").arg(kind.what));
    if (folder.isEmpty())
        return;
    const SpritePng::Outcome outcome = kind.importFrom(folder);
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
    const RomDocument::Outcome written = document->apply(outcome.patch, kind.label(folder));
    if (!written.ok()) {
        failedStep(desktop, heading, QStringLiteral("%1 could not be imported").arg(capital(kind.what)),
                   written.error, written.restored);
        return;
    }
    desktop->statusBar()->showMessage(
        QStringLiteral("%1 %2 from %3").arg(outcome.sprites).arg(kind.imported, native(folder)), 10000);
}

} // namespace

namespace SpriteFolderTransfer
{

void addTo(TableTransfer &transfer, QMainWindow *desktop, RomDocument *document)
{
    const Folder sprites{
        QStringLiteral("the sprites"),
        QStringLiteral("sprites exported"),
        QStringLiteral("sprite pictures imported"),
        [document](const QString &folder) { return SpritePng::exportFolder(document->reader(), folder); },
        [document](const QString &folder) { return SpritePng::importFolder(document->reader(), folder); },
        [](const QString &folder) { return SpritePng::importLabel(folder); }};
    transfer.addChoice(
        QStringLiteral("The sprites"), [desktop, sprites] { exportFolder(desktop, sprites); },
        [desktop, document, sprites] { importFolder(desktop, document, sprites); });
    // The groupings are read afresh for each: a patch may have changed the table since.
    const Folder groups{
        QStringLiteral("the sprite groups"),
        QStringLiteral("sprite group sheets exported"),
        QStringLiteral("sprite group sheets imported"),
        [document](const QString &folder) {
            return GroupPng::exportFolder(DocumentGroupings::read(*document), document->reader(), folder);
        },
        [document](const QString &folder) {
            return GroupPng::importFolder(DocumentGroupings::read(*document), document->reader(), folder);
        },
        [](const QString &folder) { return GroupPng::importLabel(folder); }};
    transfer.addChoice(
        QStringLiteral("Sprite groups"), [desktop, groups] { exportFolder(desktop, groups); },
        [desktop, document, groups] { importFolder(desktop, document, groups); });
}

} // namespace SpriteFolderTransfer
