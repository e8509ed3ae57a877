/*
 * Moves whole folders of PNG pictures between the disk and the open image. addTo describes each
 * kind of picture in a Folder record of texts and callbacks, and registers with the TableTransfer
 * two closures that hand that record to exportFolder or importFolder. Both ask for a folder, run
 * the record's callback and tell the user the outcome. An import's callback gives back a patch,
 * and the document changes only when importFolder passes that patch to apply(). The start folder
 * of the dialogs is the one setting kept by TableTransfer, so tables and pictures share it.
 */
#include "shell/SpriteFolderTransfer.h"

#include "document/DocumentGroupings.h"
#include "document/RomDocument.h"
#include "records/patches/ChangeList.h"
#include "records/png/BattlePng.h"
#include "records/png/GroupPng.h"
#include "records/png/SpritePng.h"
#include "shell/TableTransfer.h"
#include "ui/FileDialogOption.h"
#include "ui/UserMessages.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <functional>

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

    // Ends the dialog through QDialog::accept() for a new folder, which passes over QFileDialog's
    // own check that the name exists. Every other case still goes through that check.
    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (m_mayBeNew && !chosen.isEmpty()) {
            const QFileInfo folder(chosen.first());
            // Only the last part of the path may be missing: for /a/b/new, /a/b must be there
            // already. The name of an existing plain file also counts as existing here, so it goes
            // on to the base class.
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

// The folder chosen, or an empty text; with nearest (an import), the dialog offers the
// import's option of the nearest colours, and nearest says whether it was ticked. Without
// it (an export), the name of a folder not made yet is taken.
QString askFolder(QMainWindow *desktop, const QString &title, bool *nearest = nullptr)
{
    FolderDialog dialog(desktop, title, TableTransfer::lastFolder(), nearest == nullptr);
    dialog.setObjectName(QStringLiteral("cdTransferFolder"));
    // Qt's own widget dialog is needed: a platform dialog has no place for an added checkbox and
    // judges a typed name by its own rules, not by accept() above. It is set before the checkbox
    // is added.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    QCheckBox *option = nearest ? addNearestColourOption(&dialog) : nullptr;
    // On cancel *nearest is left as the caller set it, so callers start it with a value of their
    // own.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (nearest)
        *nearest = option && option->isChecked();
    return dialog.selectedFiles().first();
}

// What a folder of pictures is made of and named: "the sprites" and their pictures, or "the
// sprite groups" and their sheets.
struct Folder {
    QString what;     // "the sprites"
    QString exported; // "sprites exported"
    // The last word must be one that can be dropped: importFolder cuts it off for the message that
    // nothing was written.
    QString imported; // "sprite pictures imported"
    // Outcome.sprites is the count told to the user; file and error say what failed and why.
    std::function<SpritePng::Outcome(const QString &folder)> exportTo;
    // Works out the changes as Outcome.patch, an empty one when the pictures match the image;
    // writing them is left to importFolder.
    std::function<SpritePng::Outcome(const QString &folder, SpritePng::Match match)> importFrom;
    std::function<QString(const QString &folder)> label;
    // With false, importFolder gives askFolder no pointer: there is no checkbox, the match stays
    // Exact, and the dialog also takes the name of a folder not made yet.
    bool nearestOption = false; // the import may give pixels the nearest colour of the palette
};

// "the sprites" becomes "The sprites"; only the first character changes, and an empty text stays
// empty.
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
        // The folder is not remembered after a failure, so the next dialog starts where this one
        // did.
        return;
    }
    // rememberDirectory, not rememberFolder: the latter would keep the parent of the chosen
    // folder.
    TableTransfer::rememberDirectory(folder);
    // The texts go in with one arg() call, which fills its places in a single pass, so a folder
    // name holding something like %1 is not taken for a place. The message stays ten seconds.
    desktop->statusBar()->showMessage(
        QStringLiteral("%1 %2 to %3").arg(outcome.sprites).arg(kind.exported, native(folder)), 10000);
}

// Asks, builds the patch, then leaves early on an error or an empty patch, so that apply() sees
// only a patch with something to write.
void importFolder(QMainWindow *desktop, RomDocument *document, const Folder &kind)
{
    const QString heading = QStringLiteral("Import %1").arg(kind.what);
    bool nearest = false;
    const QString folder = askFolder(desktop, QStringLiteral("Import %1 from a folder").arg(kind.what),
                                     kind.nearestOption ? &nearest : nullptr);
    if (folder.isEmpty())
        return;
    const SpritePng::Outcome outcome =
        kind.importFrom(folder, nearest ? SpritePng::Match::Nearest : SpritePng::Match::Exact);
    if (!outcome.ok()) {
        // The hint about the nearest colours is added only when the error is one that
        // nearestWouldTake() accepts. It is joined on after arg() has run, so its text is not
        // searched for places to fill.
        UserMessages::refuse(
            desktop, QStringLiteral("%1: %2.\n\n%3")
                             .arg(native(QString::fromStdString(outcome.file)),
                                  QString::fromStdString(outcome.error), nothingWritten()) +
                         (SpritePng::nearestWouldTake(outcome.error) ? nearestColourHint() : QString()));
        return;
    }
    // Remembered as soon as the pictures were read without error, even if nothing needs writing or
    // apply() then fails.
    TableTransfer::rememberDirectory(folder);
    if (outcome.patch.empty()) {
        UserMessages::information(desktop, heading,
                                  QStringLiteral("The %1 pictures in %2 show what the image holds already; "
                                                 "nothing was written.")
                                      .arg(outcome.sprites)
                                      .arg(native(folder)));
        // section() keeps all but the last word: "sprite pictures imported" gives "sprite
        // pictures", as nothing was imported.
        UserMessages::status(desktop,
                             QStringLiteral("%1 %2 read from %3: the image holds them already; nothing "
                                            "was written")
                                 .arg(outcome.sprites)
                                 .arg(kind.imported.section(QLatin1Char(' '), 0, -2), native(folder)));
        return;
    }
    const RomDocument::Outcome written = document->apply(outcome.patch, kind.label(folder));
    if (!written.ok()) {
        failedStep(desktop, heading, QStringLiteral("%1 could not be imported").arg(capital(kind.what)),
                   written, document);
        return;
    }
    QString said = QStringLiteral("%1 %2 from %3, %4 changed")
                       .arg(outcome.sprites)
                       .arg(kind.imported, native(folder),
                            QString::fromStdString(ChangeList::bytes(outcome.patch.byteCount())));
    // One pixel reads "1 pixel", twelve read "12 pixels"; with none mapped the message ends at the
    // byte count.
    if (outcome.mapped > 0)
        said += QStringLiteral(" (%1 given the nearest colour of their palette)")
                    .arg(outcome.mapped == 1 ? QStringLiteral("1 pixel")
                                             : QStringLiteral("%1 pixels").arg(outcome.mapped));
    desktop->statusBar()->showMessage(said, 10000);
}

} // namespace

namespace SpriteFolderTransfer
{

// The order of the addChoice calls is the order of the rows in the list. The closures keep desktop
// and document as plain pointers, so both must live as long as the choices can be picked.
void addTo(TableTransfer &transfer, QMainWindow *desktop, RomDocument *document)
{
    // Filled by position, so the values must follow the order of Folder's fields.
    const Folder sprites{
        QStringLiteral("the sprites"),
        QStringLiteral("sprites exported"),
        QStringLiteral("sprite pictures imported"),
        [document](const QString &folder) { return SpritePng::exportFolder(document->reader(), folder); },
        [document](const QString &folder, SpritePng::Match match) {
            return SpritePng::importFolder(document->reader(), folder, match);
        },
        [](const QString &folder) { return SpritePng::importLabel(folder); },
        true};
    // The record is captured by value because the local one is gone when addTo returns, long
    // before the user picks the row.
    transfer.addChoice(
        QStringLiteral("The sprites"), [desktop, sprites] { exportFolder(desktop, sprites); },
        [desktop, document, sprites] { importFolder(desktop, document, sprites); });
    // The groupings are read afresh for each: a patch may have changed the table since.
    const Folder groups{QStringLiteral("the sprite groups"),
                        QStringLiteral("sprite group sheets exported"),
                        QStringLiteral("sprite group sheets imported"),
                        [document](const QString &folder) {
                            return GroupPng::exportFolder(DocumentGroupings::read(*document),
                                                          document->reader(), folder);
                        },
                        [document](const QString &folder, SpritePng::Match match) {
                            return GroupPng::importFolder(DocumentGroupings::read(*document),
                                                          document->reader(), folder, match);
                        },
                        [](const QString &folder) { return GroupPng::importLabel(folder); },
                        true};
    transfer.addChoice(
        QStringLiteral("Sprite groups"), [desktop, groups] { exportFolder(desktop, groups); },
        [desktop, document, groups] { importFolder(desktop, document, groups); });
    // The battle sprites in the palettes of their first enemies, the table read afresh from
    // one look at the file.
    const Folder battle{QStringLiteral("the battle sprites"),
                        QStringLiteral("battle sprites exported"),
                        QStringLiteral("battle sprite pictures imported"),
                        [document](const QString &folder) {
                            // Named so that it lasts until the lambda returns: an unnamed one
                            // would end at its semicolon, before the table and the pictures are
                            // read.
                            const RomDocument::Reading look(*document);
                            const long end = document->endOffset();
                            return BattlePng::exportFolder(BattleSpriteTable::read(document->reader(), end),
                                                           document->reader(), end, folder);
                        },
                        [document](const QString &folder, SpritePng::Match match) {
                            // This look is over once the patch is returned, so importFolder calls
                            // apply() without it.
                            const RomDocument::Reading look(*document);
                            const long end = document->endOffset();
                            return BattlePng::importFolder(BattleSpriteTable::read(document->reader(), end),
                                                           document->reader(), end, folder,
                                                           BattlePng::kEnemysPalette, match);
                        },
                        [](const QString &folder) { return BattlePng::importLabel(folder); },
                        true};
    transfer.addChoice(
        QStringLiteral("Battle sprites"), [desktop, battle] { exportFolder(desktop, battle); },
        [desktop, document, battle] { importFolder(desktop, document, battle); });
}

} // namespace SpriteFolderTransfer
