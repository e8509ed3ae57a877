/*
 * Asks for the file a picture is exported to or imported from. choose() builds a dialog, has
 * prepare() set it up, adds the check box when asked, and shows it through run(). The folder
 * setting links one call to the next: run() stores it after a choice and prepare() starts there.
 */
#include "sprites/PictureFileDialog.h"

#include "ui/FileDialogOption.h"
#include "ui/ProgramSettings.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace
{

const QString kFolderKey = QStringLiteral("spriteFolder");
const QString kPngFilter = QStringLiteral("PNG pictures (*.png)");

} // namespace

namespace PictureFileDialog
{

void prepare(QFileDialog &dialog, const QString &title, bool save, const QString &suggested)
{
    dialog.setObjectName(QStringLiteral("cdMain"));
    // A native dialog could not hold the check box that choose() adds.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setModal(true);
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(save ? QStringList{kPngFilter}
                               : QStringList{kPngFilter, QStringLiteral("All files (*)")});
    dialog.selectNameFilter(kPngFilter);
    // On an export, a name typed without an ending gets this one: Sprite 18 becomes Sprite 18.png.
    dialog.setDefaultSuffix(QStringLiteral("png"));
    const QString folder = ProgramSettings().value(kFolderKey).toString();
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    dialog.selectFile(save ? suggested : QString());
}

QString run(QFileDialog &dialog)
{
    // A cancel returns before the setting is written, so the remembered folder stays.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return {};
    RememberSetting(kFolderKey, QFileInfo(chosen.first()).absolutePath());
    return chosen.first();
}

QString choose(QWidget *parent, const QString &title, bool save, const QString &suggested, bool *nearest)
{
    QFileDialog dialog(parent);
    prepare(dialog, title, save, suggested);
    QCheckBox *option = nearest ? addNearestColourOption(&dialog) : nullptr;
    const QString path = run(dialog);
    // Set to false on a cancel too, even if the box was ticked.
    if (nearest)
        *nearest = !path.isEmpty() && option && option->isChecked();
    return path;
}

} // namespace PictureFileDialog
