#pragma once

#include <QString>

class QCheckBox;
class QFileDialog;
class QWidget;

// The file dialog the paint windows export and import a picture through: PNG pictures (and
// all files, to import), the folder the last picture went to or came from, the picture's own
// name offered for an export, and for an import the box that asks for the nearest colours.
namespace PictureFileDialog
{

// Sets up dialog for title ("Export Sprite 18"), an export (save) or an import, offering
// suggested as the file's name on an export.
void prepare(QFileDialog &dialog, const QString &title, bool save, const QString &suggested);
// Shows it modally: the chosen file, its folder remembered for the next time, or empty.
QString run(QFileDialog &dialog);
// A dialog of its own, prepared and shown; with nearest, the import's nearest-colours box,
// whose state it gives back.
QString choose(QWidget *parent, const QString &title, bool save, const QString &suggested, bool *nearest);

} // namespace PictureFileDialog
