#pragma once

#include <QObject>

// What the program's file dialogs do the way a desktop user expects, whoever opens them:
// a name the dialog offers is selected when it opens (up to its extension), so that typing
// replaces it; the list's columns are as wide as what they hold, at any font; and the list of
// names completing what is typed goes when the dialog does.
// Installed once on the application, it looks after every file dialog shown.
class FileDialogManners : public QObject
{
public:
    using QObject::QObject;
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
