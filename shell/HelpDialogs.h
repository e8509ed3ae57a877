#pragma once

#include <QString>

class QWidget;

// The Help menu's two boxes.
namespace HelpDialogs
{

// The program's name and version, the Qt it runs on and where the backups go; backupPath
// is the open image's backup, or empty with none open.
QString aboutText(const QString &backupPath);
// Every key the program answers, one row each (rich text).
QString keyboardText();

// Both boxes are modal; their objectNames are dlgAbout and dlgKeyboard.
void showAbout(QWidget *parent, const QString &backupPath);
void showKeyboard(QWidget *parent);

} // namespace HelpDialogs
