#pragma once

#include "records/tables/TableIo.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class RomDocument;

// File > Export... and Import...: what (a table, or anything else that adds itself as a
// choice) and where, then the file written, or read and written into the open image as one
// step of the document, which Undo takes back. A refused import says why and writes
// nothing. The file dialogs start in the folder used last.
class TableTransfer : public QObject
{
    Q_OBJECT

public:
    // Puts mnuExport and mnuImport into the menu, before the entry `before`.
    TableTransfer(QMainWindow *desktop, RomDocument *document, QMenu *fileMenu, QAction *before);

    // Another thing to export and import besides the tables (the sprites): its line in the
    // list of what, and what each menu entry does once it is chosen (asking for its own
    // files or folders).
    void addChoice(const QString &title, std::function<void()> exportChosen,
                   std::function<void()> importChosen);
    // The lines of the list of what, tables first.
    QStringList choices() const;

    // The work once the table and the file are chosen; each tells the user what went wrong
    // and gives true when it was done.
    bool exportTable(TableIo::Table table, const QString &file);
    bool importTable(TableIo::Table table, const QString &file);

    // The folder the file dialogs start in, and how it is remembered.
    static QString lastFolder();
    static void rememberFolder(const QString &file);
    static void rememberDirectory(const QString &folder);

private:
    struct Choice {
        QString title;
        std::function<void()> exportChosen;
        std::function<void()> importChosen;
    };

    void mnuExport_Click();
    void mnuImport_Click();
    // The row of choices() picked, or -1 when cancelled.
    int askWhat(const QString &title) const;
    // The file, or nothing when cancelled.
    QString askFile(bool save, TableIo::Table table) const;

    QMainWindow *m_desktop;
    RomDocument *m_document;
    std::vector<Choice> m_more;
};
