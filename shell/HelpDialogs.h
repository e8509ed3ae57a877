#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The Help menu's two boxes.
namespace HelpDialogs
{

// The program's name and version, the Qt it runs on and where the backups go; backups are
// the open image's backups that are there, newest first (none with no image open).
QString aboutText(const QStringList &backups);
// Every key the program answers, one row each (rich text).
QString keyboardText();

// Both boxes are modal; their objectNames are dlgAbout and dlgKeyboard.
void showAbout(QWidget *parent, const QStringList &backups);
void showKeyboard(QWidget *parent);

} // namespace HelpDialogs
