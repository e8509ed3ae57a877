/*
 * Runs the File menu's Export and Import entries, for the tables and for the choices other code
 * adds. An entry checks that an image is open, asks for a row of one list, and sends it either to
 * a choice's callback or through askFile to exportTable or importTable. Export makes the text from
 * one look at the image and then writes the file. Import makes a patch and a list of its changes
 * from one look, asks the user, and then applies the patch. The row numbers tie the parts
 * together: tables come first, then m_more in the order added.
 */
#include "shell/TableTransfer.h"

#include "document/RomDocument.h"
#include "records/patches/ChangeList.h"
#include "rom/InputFile.h"
#include "rom/OutputFiles.h"
#include "rom/RomFile.h"
#include "shell/ChangePreview.h"
#include "ui/ProgramSettings.h"
#include "ui/UserMessages.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>

namespace
{

// The one key behind lastFolder, rememberFolder and rememberDirectory; a different key would lose
// the folder users have now.
const char *const kFolderKey = "transfer/folder";

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString tableTitle(TableIo::Table table)
{
    return QString::fromStdString(TableIo::title(table));
}

} // namespace

// The desktop owns this object and the file menu owns both actions. Each insertion goes directly
// above `before`, so the calls' order is the order on screen: Export, Import, separator.
TableTransfer::TableTransfer(QMainWindow *desktop, RomDocument *document, QMenu *fileMenu, QAction *before)
    : QObject(desktop), m_desktop(desktop), m_document(document)
{
    auto *exportAction = new QAction(QStringLiteral("&Export..."), fileMenu);
    exportAction->setObjectName(QStringLiteral("mnuExport"));
    auto *importAction = new QAction(QStringLiteral("&Import..."), fileMenu);
    importAction->setObjectName(QStringLiteral("mnuImport"));
    fileMenu->insertAction(before, exportAction);
    fileMenu->insertAction(before, importAction);
    fileMenu->insertSeparator(before);
    connect(exportAction, &QAction::triggered, this, &TableTransfer::mnuExport_Click);
    connect(importAction, &QAction::triggered, this, &TableTransfer::mnuImport_Click);
}

// Both callbacks must be set: the menu entries call them without a test, and calling an empty
// std::function throws.
void TableTransfer::addChoice(const QString &title, std::function<void()> exportChosen,
                              std::function<void()> importChosen)
{
    m_more.push_back({title, std::move(exportChosen), std::move(importChosen)});
}

// Tables must stay ahead of the added choices, since the menu entries subtract the number of
// tables from the row to find the place in m_more.
QStringList TableTransfer::choices() const
{
    QStringList lines;
    for (const TableIo::Table table : TableIo::tables())
        lines << tableTitle(table);
    for (const Choice &choice : m_more)
        lines << choice.title;
    return lines;
}

// Empty until a folder has been remembered; askFile then falls back on the image's own folder.
QString TableTransfer::lastFolder()
{
    return ProgramSettings().value(QLatin1String(kFolderKey)).toString();
}

// Takes a file and keeps the folder it lies in: /a/items.csv gives /a.
void TableTransfer::rememberFolder(const QString &file)
{
    RememberSetting(QLatin1String(kFolderKey), QFileInfo(file).absolutePath());
}

// Takes the folder itself: /a/sprites is kept whole, where rememberFolder would keep /a.
void TableTransfer::rememberDirectory(const QString &folder)
{
    RememberSetting(QLatin1String(kFolderKey), QFileInfo(folder).absoluteFilePath());
}

int TableTransfer::askWhat(const QString &verb) const
{
    QInputDialog dialog(m_desktop);
    dialog.setObjectName(QStringLiteral("dlgTransferWhat"));
    dialog.setWindowTitle(verb);
    dialog.setLabelText(QStringLiteral("What do you want to %1?").arg(verb.toLower()));
    dialog.setComboBoxItems(choices());
    // With no free typing, the text that comes back is one of the lines offered.
    dialog.setComboBoxEditable(false);
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems, false);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // The dialog gives a text, not a row, so the row is looked up again. Titles must differ from
    // one another: of two alike, the first would be taken each time.
    return static_cast<int>(choices().indexOf(dialog.textValue()));
}

// Needs an open document, because the fallback folder comes from the path of its file; both menu
// entries check that first.
QString TableTransfer::askFile(bool save, TableIo::Table table) const
{
    const QString folder = lastFolder().isEmpty()
                               ? QFileInfo(QString::fromStdString(m_document->file()->path())).absolutePath()
                               : lastFolder();
    QFileDialog dialog(m_desktop, QStringLiteral("%1 %2").arg(save ? "Export" : "Import", tableTitle(table)),
                       folder);
    dialog.setObjectName(QStringLiteral("cdTransfer"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters({QStringLiteral("CSV files (*.csv)"), QStringLiteral("JSON files (*.json)")});
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        // exportTable goes by the name's ending alone, so the filter has to act through the
        // suffix: with the JSON filter, a typed "items" becomes "items.json".
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
            dialog.setDefaultSuffix(filter.contains(QLatin1String("json")) ? QStringLiteral("json")
                                                                           : QStringLiteral("csv"));
        });
        dialog.selectFile(QString::fromStdString(TableIo::name(table)) + QStringLiteral(".csv"));
    } else {
        // "All files" lets other endings through here; importTable refuses them.
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters({QStringLiteral("Tables (*.csv *.json)"), QStringLiteral("All files (*)")});
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void TableTransfer::mnuExport_Click()
{
    if (!requireOpenRom(m_desktop, m_document))
        return;
    const int what = askWhat(QStringLiteral("Export"));
    const auto tables = static_cast<int>(TableIo::tables().size());
    // Cancel must be dealt with before the row is cast to an unsigned index, where -1 would become
    // a huge number.
    if (what < 0)
        return;
    // With five tables, say, rows 0 to 4 are tables, row 5 is m_more[0] and row 7 is m_more[2].
    if (what >= tables) {
        m_more[static_cast<std::size_t>(what - tables)].exportChosen();
        return;
    }
    const TableIo::Table table = TableIo::tables()[static_cast<std::size_t>(what)];
    const QString file = askFile(true, table);
    if (!file.isEmpty())
        exportTable(table, file);
}

void TableTransfer::mnuImport_Click()
{
    if (!requireOpenRom(m_desktop, m_document))
        return;
    const int what = askWhat(QStringLiteral("Import"));
    const auto tables = static_cast<int>(TableIo::tables().size());
    if (what < 0)
        return;
    // The same split of the rows as in mnuExport_Click; the two must stay alike, as both read the
    // one list of choices().
    if (what >= tables) {
        m_more[static_cast<std::size_t>(what - tables)].importChosen();
        return;
    }
    const TableIo::Table table = TableIo::tables()[static_cast<std::size_t>(what)];
    const QString file = askFile(false, table);
    if (!file.isEmpty())
        importTable(table, file);
}

// The refusals come first, so neither the image is read nor the file touched for a name that
// cannot be used. The folder is remembered only after a successful write.
bool TableTransfer::exportTable(TableIo::Table table, const QString &file)
{
    const QString heading = QStringLiteral("Export %1").arg(tableTitle(table));
    // Checked again because the method is public and can be called without the menu entry; file()
    // is used below.
    if (!m_document->isOpen())
        return requireOpenRom(m_desktop, m_document);
    const auto format = TableIo::formatOf(file.toStdString());
    if (!format) {
        UserMessages::refuse(m_desktop,
                             QStringLiteral("%1: a table is written as .csv or .json; choose a name "
                                            "ending in one of them.")
                                 .arg(native(file)));
        return false;
    }
    // QFileInfo compares the files meant, not the spelling, so a relative path to the image is
    // caught too. Writing there would replace the image with the table's text.
    if (QFileInfo(file) == QFileInfo(QString::fromStdString(m_document->file()->path()))) {
        UserMessages::refuse(
            m_desktop,
            QStringLiteral("%1 is the open image; choose another name for the table.").arg(native(file)));
        return false;
    }
    // Declared outside the block below so that they outlast the look, which ends before the file
    // is written.
    std::string text;
    std::vector<std::string> problems;
    {
        // One look at the file for the whole table, not one for each of its bytes.
        const RomDocument::Reading reading(*m_document);
        text = TableIo::exportText(table, *format, m_document->reader(), m_document->endOffset());
        // Asked of the same look and end offset as the text, so the problems told are those of the
        // cells just exported.
        problems = TableIo::problems(table, m_document->reader(), m_document->endOffset());
    }
    std::string error;
    if (!OutputFiles::write(file.toStdString(), text.data(), text.size(), error)) {
        UserMessages::failure(m_desktop, heading,
                              QStringLiteral("%1 could not be written: %2.\n\n%3")
                                  .arg(native(file), QString::fromStdString(error), nothingWritten()));
        return false;
    }
    rememberFolder(file);
    // A list not read is said, not passed over: its row's cells are empty.
    QString notRead;
    // Gives the count and the first problem only: three problems read "3 not read, left empty:",
    // the first of them, then ", ..."; a single one goes without the dots.
    if (!problems.empty())
        notRead = QStringLiteral(" (%1 not read, left empty: %2%3)")
                      .arg(problems.size())
                      .arg(QString::fromStdString(problems.front()),
                           problems.size() > 1 ? QStringLiteral(", ...") : QString());
    m_desktop->statusBar()->showMessage(
        QStringLiteral("%1 exported to %2%3").arg(tableTitle(table), QFileInfo(file).fileName(), notRead),
        10000);
    return true;
}

// Gives true also when the table changes nothing, and false when the user says no to the question.
// Until apply() is reached, each way out leaves the image as it was.
bool TableTransfer::importTable(TableIo::Table table, const QString &file)
{
    const QString heading = QStringLiteral("Import %1").arg(tableTitle(table));
    if (!m_document->isOpen())
        return requireOpenRom(m_desktop, m_document);
    const QString name = QFileInfo(file).fileName();
    const auto format = TableIo::formatOf(file.toStdString());
    if (!format) {
        UserMessages::refuse(
            m_desktop,
            QStringLiteral("%1 is not a table: a table's name ends in .csv or .json.").arg(native(file)));
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The size limit is passed to the read itself, so a file over it ends here and never reaches
    // the parser.
    if (!InputFile::read(file.toStdString(), TableIo::kLargestFile, "a table file", bytes, error)) {
        UserMessages::failure(m_desktop, heading,
                              QStringLiteral("%1 could not be read: %2.\n\n%3")
                                  .arg(native(file), QString::fromStdString(error), nothingWritten()));
        return false;
    }
    FormatError refusal;
    std::optional<Patch> patch;
    ChangeList changes;
    TableIo::ImportNotes notes;
    {
        // Compared with the file as one look at it finds it; the document reads afresh what
        // the patch then writes over.
        const RomDocument::Reading reading(*m_document);
        // The view points into bytes without copying it; bytes is declared outside the block and
        // lives to the end of the method.
        patch = TableIo::importText(
            table, *format, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()),
            m_document->reader(), m_document->endOffset(), refusal, &notes);
        // What it changes, record by record and each field's value before and after, as the
        // same look found the image, for the question: only the bytes the patch writes and the
        // records it changes are read, not a copy of the whole image with another one patched.
        if (patch && !patch->empty())
            changes = ChangeList::ofPatch(m_document->reader(), m_document->endOffset(), *patch, true);
    }
    // No patch means the table was refused, with the reason in refusal. An empty patch means it
    // was read well but changes nothing, so this test must come before patch->empty().
    if (!patch) {
        UserMessages::refuse(m_desktop,
                             QStringLiteral("%1: %2.\n\n%3")
                                 .arg(name, QString::fromStdString(refusal.message), nothingWritten()));
        return false;
    }
    // A changed label is said, not passed over: it is for reading and is never imported.
    const QString labels = QString::fromStdString(notes.text());
    // Ends here without a question or a step, since there would be nothing to confirm or undo.
    // Labels that differ are still named in the message.
    if (patch->empty()) {
        UserMessages::information(
            m_desktop, heading,
            labels.isEmpty()
                ? QStringLiteral("%1 holds what the image holds already; nothing was written.").arg(name)
                : QStringLiteral("%1 changes no field: %2; nothing was written.").arg(name, labels));
        UserMessages::status(
            m_desktop, QStringLiteral("Read %1: the image holds it already; nothing was written").arg(name));
        rememberFolder(file);
        return true;
    }
    // What it changes, before it is written, as Apply Patch shows it.
    const QString question = labels.isEmpty() ? QStringLiteral("Import it?")
                                              : QStringLiteral("Not imported: %1.\n\nImport it?").arg(labels);
    // The look has ended by now, so none is held while the question waits for an answer. A no
    // leaves the remembered folder alone as well.
    if (!ChangePreview::confirm(m_desktop, heading, name, changes, question))
        return false;
    // The whole table goes in as one patch, so one Undo takes all of it back.
    const RomDocument::Outcome outcome =
        m_document->apply(*patch, QString::fromStdString(TableIo::importLabel(file.toStdString())));
    if (!outcome.ok()) {
        failedStep(m_desktop, heading, QStringLiteral("%1 could not be imported").arg(name), outcome,
                   m_document);
        return false;
    }
    // Only after apply() has succeeded: an import that failed does not move the folder the dialogs
    // start in.
    rememberFolder(file);
    m_desktop->statusBar()->showMessage(
        QStringLiteral("Imported %1 (%2 changed)")
            .arg(name, QString::fromStdString(ChangeList::bytes(patch->byteCount()))),
        10000);
    return true;
}
