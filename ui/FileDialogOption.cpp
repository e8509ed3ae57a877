#include "ui/FileDialogOption.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>

QCheckBox *addFileDialogOption(QFileDialog *dialog, const QString &caption, const QString &objectName)
{
    // Qt's own dialog lays its fields out in a grid: the option goes in a row of its own
    // below them, across the whole width.
    auto *grid = qobject_cast<QGridLayout *>(dialog->layout());
    if (!grid)
        return nullptr;
    auto *option = new QCheckBox(caption, dialog);
    option->setObjectName(objectName);
    grid->addWidget(option, grid->rowCount(), 0, 1, grid->columnCount());
    return option;
}

namespace
{
const QString kNearestCaption = QStringLiteral("&Map each colour to the nearest colour of the palette");
}

QCheckBox *addNearestColourOption(QFileDialog *dialog)
{
    return addFileDialogOption(dialog, kNearestCaption, QStringLiteral("chkNearest"));
}

QString nearestColourHint()
{
    return QStringLiteral("\n\nTo take the nearest colours of the palette instead, import again with \"%1\" "
                          "ticked.")
        .arg(QString(kNearestCaption).remove(QLatin1Char('&')));
}
