// The game's other tables in their grids. Each table of ../shared/realgame/ laid into a sample
// image where the game keeps it: every record's every field shows as the game's value, the
// grid typed over with what it shows and applied writes no byte, and one cell changed writes
// that field's bytes alone (without the tables, those tests skip, saying so). Then the rules
// of the lists that pointers reach, on lists made here.
#include "editors/GameTableModel.h"
#include "editors/frmGameTable.h"
#include "records/kinds/FieldLists.h"
#include "records/kinds/ReachedList.h"
#include "records/kinds/RecordRules.h"
#include "records/kinds/game/GameKinds.h"
#include "records/patches/ChangeList.h"
#include "records/tables/TableIo.h"
#include "rom/ImageBuffer.h"
#include "tests/fixtures/RealGame.h"
#include "tests/fixtures/TestRom.h"
#include "tools/SampleRom.h"

#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace
{

// The skip text of everyTable, the one test that needs these files. The other tests work on the
// sample image and run without them.
constexpr const char *kMissing = "the game's tables (../shared/realgame/) are not beside the checkout";

// Each table's file, by the name the command line gives the table.
struct TableFile {
    // Must equal a RecordKind's tableName, because kindNamed looks the kind up by it. It also keys
    // Game::tables and names the test's data row.
    const char *table;
    const char *file;
};
// All sixteen are needed together: loadGame gives up at the first file it cannot open, so every
// row of everyTable then skips, not only the row of that file.
constexpr TableFile kFiles[] = {
    {"psi-abilities", "realgame-psi-abilities.json"},
    {"battle-actions", "realgame-battle-action-table.json"},
    {"npc-config", "realgame-npc-config.json"},
    {"teleports", "realgame-teleport-destinations.json"},
    {"exp", "realgame-exp-table.json"},
    {"initial-stats", "realgame-initial-stats.json"},
    {"condiments", "realgame-condiment-table.json"},
    {"battle-entries", "realgame-battle-entry-pointers.json"},
    {"battle-groups", "realgame-battle-groups.json"},
    {"enemy-placement-groups", "realgame-enemy-placement-groups.json"},
    {"map-enemy-placement", "realgame-map-enemy-placement.json"},
    {"door-pointers", "realgame-door-pointer-table.json"},
    {"door-config", "realgame-door-config.json"},
    {"consolation-items", "realgame-consolation-items.json"},
    {"homesickness", "realgame-homesickness-probabilities.json"},
    {"item-usable-flags", "realgame-item-usable-flags.json"},
};

// A plain search by tableName, null when no kind has the name. everyTable checks for null;
// listRefusals dereferences the result at once, so its rows may only use names of real kinds.
const RecordKind *kindNamed(const QString &table)
{
    for (const RecordKind *kind : GameKinds::all()) {
        if (table == QLatin1String(kind->tableName))
            return kind;
    }
    return nullptr;
}

// Gives nothing only when the file cannot be opened. A file that opens but is not valid JSON comes
// back as an empty object, so it does not skip the test: the count of records in everyTable fails
// instead.
std::optional<QJsonObject> readFile(const char *file)
{
    QFile in(QString::fromStdString(RealGame::path(file)));
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QJsonDocument::fromJson(in.readAll()).object();
}

// Writes one byte per array element from the file offset on. The whole run must lie within the
// image, as the index is not checked; an absent key arrives here as an empty array and writes
// nothing.
void put(std::vector<std::uint8_t> &image, long offset, const QJsonArray &bytes)
{
    for (int k = 0; k < bytes.size(); ++k)
        image[std::size_t(offset + k)] = static_cast<std::uint8_t>(bytes.at(k).toInt());
}

// The sample image with every table of the game laid in where the game keeps it (the
// enemy placement groups' pointers too, which no table of the sixteen holds), and the
// tables as read; nothing when a file is not there.
struct Game {
    // The bytes everyTable opens as its document; every value it expects comes from the tables
    // beside them, not from this image.
    std::vector<std::uint8_t> image;
    std::map<QString, QJsonObject> tables;
};

// Starts from the sample image, so bytes that no table covers keep the sample's values. The tables
// are laid in the order of kFiles; where two cover the same byte, the later one stands.
std::unique_ptr<Game> loadGame()
{
    auto game = std::make_unique<Game>();
    game->image = SampleRom::make();
    for (const TableFile &file : kFiles) {
        const auto table = readFile(file.file);
        if (!table)
            return nullptr;
        for (const QJsonValue &record : (*table)[QLatin1String("records")].toArray())
            put(game->image, record[QLatin1String("file_offset")].toInt(),
                record[QLatin1String("bytes")].toArray());
        // A file without a pointer table gives an empty object here and so an empty list, and the
        // loop below does nothing for it.
        const QJsonObject pointers = (*table)[QLatin1String("pointer_table")].toObject();
        const QJsonArray list = pointers[QLatin1String("pointers")].toArray();
        for (int k = 0; k < list.size(); ++k) {
            // Each pointer is laid as four bytes, lowest first, with the fourth 0. For example
            // 0xC50123 becomes 23 01 C5 00, and pointer k goes 4 * k bytes after the table's
            // start.
            const qint64 pointer = list.at(k).toInteger();
            put(game->image, pointers[QLatin1String("file_offset")].toInt() + 4 * k,
                QJsonArray{int(pointer & 0xFF), int(pointer >> 8 & 0xFF), int(pointer >> 16 & 0xFF), 0});
        }
        // Bytes the file lists outside its records are laid in too, so that these stretches hold
        // the game's bytes and not the sample's.
        for (const QJsonValue &stretch : (*table)[QLatin1String("unreferenced")].toArray())
            put(game->image, stretch[QLatin1String("file_offset")].toInt(),
                stretch[QLatin1String("bytes")].toArray());
        game->tables[QLatin1String(file.table)] = *table;
    }
    return game;
}

// A field's value as the grid shows it for editing: a number in decimal, a text address as
// six hexadecimal digits.
QString shownValue(const RecordField &field, qint64 value)
{
    // The zero padding keeps a small address at six digits: 0x1234 shows as 001234. There is no
    // dollar sign in the grid; the exported files put one in front.
    if (field.kind == RecordField::Kind::Address)
        return QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
    return QString::number(value);
}

// What the game's file gives for a column of a record: a field, an element of an array
// field ("items_3"), or a field of a list's entry ("enemy_2"); nothing for a cell past the
// list's end.
std::optional<qint64> gameValue(const QJsonObject &record, const RecordKind &kind, const RecordField &column,
                                int entry)
{
    // An entry of 0 or more marks a column of a list's entry, counted from 0. The file names the
    // field without the number, so the id is cut at its last underscore: "enemy_2" with entry 1
    // reads "enemy" of the second entry.
    if (entry >= 0) {
        const QJsonArray entries = record[QLatin1String("entries")].toArray();
        // The grid has as many entry columns as its longest list needs, so a shorter list runs out
        // before them. The caller takes no value to mean that the cell must be empty.
        if (entry >= entries.size())
            return std::nullopt;
        QString id = QString::fromUtf8(column.id);
        id.truncate(id.lastIndexOf(QLatin1Char('_')));
        return entries.at(entry)[id].toInteger();
    }
    const QString id = QString::fromUtf8(column.id);
    // The whole id is tried before any cutting, because plain fields have underscores too:
    // "pp_cost" must be found as it is and not be taken for an element of "pp".
    if (record.contains(id))
        return record[id].toInteger();
    // An element of an array field.
    const int cut = id.lastIndexOf(QLatin1Char('_'));
    const QJsonArray array = record[id.left(cut)].toArray();
    // The ids count elements from 1 and the array from 0, so "items_3" reads element 2. An id with
    // no number at its end gives -1 and is caught below.
    const int element = id.mid(cut + 1).toInt() - 1;
    // Ends the whole run rather than returning nothing, since the caller would take nothing for a
    // cell past a list's end and a wrongly named column would go by as an empty one.
    if (array.isEmpty() || element < 0 || element >= array.size())
        qFatal("%s has no field %s", kind.tableName, column.id);
    return array.at(element).toInteger();
}

// The positions at which the two images differ, in rising order, which are also file offsets. Only
// the length they share is compared, so a change of size alone gives an empty list.
QList<int> differences(const QByteArray &a, const QByteArray &b)
{
    QList<int> at;
    for (int k = 0; k < std::min(a.size(), b.size()); ++k) {
        if (a.at(k) != b.at(k))
            at << k;
    }
    return at;
}

// A value other than the one shown that the column takes.
QString another(const RecordField &field, qint64 value)
{
    // An address moves to 0xC50000, or to 0xC50001 when it is 0xC50000 already, so the result
    // differs from the value in either case.
    if (field.kind == RecordField::Kind::Address)
        return shownValue(field, value == 0xC50000 ? 0xC50001 : 0xC50000);
    const qint64 low = RecordRules::smallest(field);
    qint64 high = RecordRules::largest(field);
    // A number that refers to a list is bounded by the list as well as by the field's width. Only
    // the number of rows matters here, not their names, so the list is read through a function
    // that gives 0 for every byte.
    if (field.list != FieldList::None) // a record the list has
        high = std::min<qint64>(high,
                                FieldLists::rows(field.list, [](long) { return std::uint8_t{0}; }).count - 1);
    // One up, or back to the smallest when the value is at the top: in a range of 0 to 255, 12
    // gives 13 and 255 gives 0.
    return QString::number(value < high ? value + 1 : low);
}

} // namespace

// Each test builds its own TestRom and window, so no edit carries over from one test to the next.
// The one thing they share is m_game, filled once before the first test and read by everyTable
// alone.
class tst_GameTables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTable_data();
    void everyTable();
    void listRefusals_data();
    void listRefusals();
    void listsNotFollowed();
    void typedCellsStayAndAreAskedAbout();
    void copyAndPasteCells();
    void filesRefuseWhatIsShownOnly();
    void listFiles_data();
    void listFiles();
    void typingFindsARow();

private:
    // Null when one of the game's files could not be opened; everyTable must check it before any
    // use.
    std::unique_ptr<Game> m_game;
};

// Qt Test calls this once, before the other tests. It does not fail without the files: it leaves
// m_game null, and everyTable decides what that means.
void tst_GameTables::initTestCase()
{
    m_game = loadGame();
}

// The rows are added whether or not the files are there, so a skip is reported for each table by
// name.
void tst_GameTables::everyTable_data()
{
    QTest::addColumn<QString>("table");
    for (const TableFile &file : kFiles)
        QTest::newRow(file.table) << QString::fromLatin1(file.table);
}

// Takes one table through the grid, then through its file form, then changes one cell in a second
// window. The first two parts must leave the document as it was laid, because the last part
// compares against the same starting bytes and expects exactly one step.
void tst_GameTables::everyTable()
{
    QFETCH(QString, table);
    const RecordKind *kind = kindNamed(table);
    // Checked before the skip, so a name in kFiles that matches no kind fails even where the
    // game's files are not there.
    QVERIFY(kind);
    if (!m_game)
        QSKIP(kMissing);
    const QJsonObject file = m_game->tables[table];
    const QJsonArray records = file[QLatin1String("records")].toArray();
    QCOMPARE(records.size(), kind->count());
    // A list that pointers reach has no fixed table to compare with, so for such a kind the start
    // the file gives is held against the start of its data span. The place of each list is checked
    // record by record further down.
    QCOMPARE(file[QLatin1String("file_offset")].toInt(),
             int(kind->reached ? file[QLatin1String("data_span")][QLatin1String("file_offset")].toInt()
                               : kind->tableOffset));
    // Reached lists differ in length, so they have no one record size; their sizes are compared
    // row by row instead.
    if (!kind->reached)
        QCOMPARE(file[QLatin1String("record_size")].toInt(), kind->recordSize);

    TestRom rom(m_game->image);
    // The starting bytes, taken before any window opens. Both the check that nothing was written
    // and the check that one field was written are made against this copy.
    const QByteArray laid = rom.bytes();
    {
        // The window lives only within these braces, so the file checks and the second window
        // below start with no open grid on the document.
        frmGameTable window(*kind, &rom.document());
        // The dashes of the table's name become underscores, so "npc-config" gives
        // frmGameTable_npc_config. The name is copied first because replace changes the string it
        // is called on.
        QCOMPARE(window.objectName(), QStringLiteral("frmGameTable_") + QString(table).replace('-', '_'));
        GameTableModel &model = *window.model();
        const TableRows &rows = model.rows();
        // Every record's every field as the game's value; the cells past a list's end empty.
        for (const QJsonValue &value : records) {
            const QJsonObject record = value.toObject();
            const int number = record[QLatin1String("id")].toInt();
            // Rows are asked for by the record's number, not by its place in the file, as the
            // numbers start at kind->first.
            const TableRows::Row &row = rows.row(number);
            // A problem here means that the list was not followed from its pointer, and the
            // offsets and cells checked below would have nothing behind them.
            QVERIFY2(row.problem.empty(), row.problem.c_str());
            if (kind->reached) {
                QCOMPARE(row.offset, long(record[QLatin1String("file_offset")].toInt()));
                QCOMPARE(row.size, record[QLatin1String("size")].toInt());
            }
            const QJsonArray entries = record[QLatin1String("entries")].toArray();
            for (int c = 0; c < rows.columnCount(); ++c) {
                const RecordField &column = rows.columns()[std::size_t(c)];
                // The column is the caption in snake case ("PP Cost:" -> pp_cost).
                QString snake = QString::fromUtf8(column.caption).chopped(1).toLower();
                snake.replace(' ', '_');
                QCOMPARE(snake, QString::fromUtf8(column.id));
                // The grid heads it with the caption in words (the map's grid its x instead).
                if (kind->gridWidth == 0)
                    QCOMPARE(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                             QString::fromUtf8(column.caption).chopped(1));
                // The cell is found from the record's number and the column, so the check does not
                // depend on which row of the grid shows the record.
                const QModelIndex index = model.indexOf(number, c);
                const QString shown = index.data(Qt::EditRole).toString();
                const int entry = rows.entryOf(c);
                const auto expected = gameValue(record, *kind, column, entry);
                const QByteArray where =
                    QByteArray(kind->name) + " " + QByteArray::number(number) + " " + column.id;
                // Past the end of this record's list: the cell must be empty and closed to typing.
                // The checks after this need a value, so they are passed over.
                if (!expected) {
                    QVERIFY2(shown.isEmpty(), where.constData());
                    QVERIFY2(!(model.flags(index) & Qt::ItemIsEditable), where.constData());
                    continue;
                }
                // An NPC's bytes 13-16 as the reading its type chooses; the other reading shows nothing.
                const bool reading = column.rule != RecordField::Rule::WhilePartnerIs &&
                                             column.rule != RecordField::Rule::UnlessPartnerIs
                                         ? true
                                         : (record[QLatin1String("type")].toInt() == column.partnerValue) ==
                                               (column.rule == RecordField::Rule::WhilePartnerIs);
                // The cell shows its value when the type matches partnerValue under
                // WhilePartnerIs, or does not match it under UnlessPartnerIs. With a matching type
                // the first gives true == true, shown, and the second true == false, empty; with
                // another type it is the other way round.
                QCOMPARE(shown, reading ? shownValue(column, *expected) : QString());
                // What the game reads on into other records' bytes is shown, not edited here.
                if (entry >= 0 && entries.at(entry)[QLatin1String("beyond_listed")].toBool()) {
                    QVERIFY2(!(model.flags(index) & Qt::ItemIsEditable), where.constData());
                    QVERIFY2(index.data(Qt::ToolTipRole)
                                 .toString()
                                 .contains(QLatin1String("the bytes of door area")),
                             where.constData());
                }
                // A read-only column has had its value compared above like the rest; what differs
                // is that it takes no typing.
                if (column.readOnly)
                    QVERIFY2(!(model.flags(index) & Qt::ItemIsEditable), where.constData());
            }
        }
        // Every editable cell typed over with what it shows, then applied: no byte written,
        // no step made.
        for (int r = 0; r < model.rowCount(); ++r) {
            // This pass goes by grid position and not by record, so it meets each cell the grid
            // has, whatever record the cell belongs to.
            for (int c = 0; c < model.columnCount(); ++c) {
                const QModelIndex index = model.index(r, c);
                if (model.flags(index) & Qt::ItemIsEditable)
                    QVERIFY(model.setData(index, index.data(Qt::EditRole)));
            }
        }
        // Typing the value already there must be accepted and yet not count as an edit. If it did,
        // merely going through a cell would mark the record as changed and ask about it on
        // closing.
        QVERIFY(!model.hasEdits());
        // Applying with nothing edited counts as success; the two checks after the window closes
        // show that it neither wrote a byte nor made an empty step.
        QVERIFY(window.applyChanges());
    }
    QCOMPARE(differences(laid, rom.bytes()), QList<int>());
    QCOMPARE(rom.document().stepCount(), 0);

    // As a file, a column per field named as the game names it: every record's every field as
    // the game's value, and each export imported back changes no byte. (The lists that
    // pointers reach are not files.)
    if (const auto asFile = TableIo::tableNamed(table.toStdString())) {
        // Reached lists come through here as well where TableIo knows their table, as it does
        // battle-groups and door-config. The end offset goes along with the reader so that a list
        // is not followed past the image.
        const ByteReader image = rom.document().reader();
        const long end = rom.document().endOffset();
        const CsvTable csv = TableIo::exportCsv(*asFile, image, end);
        QCOMPARE(int(csv.rows().size()), kind->count());
        for (const QJsonValue &value : records) {
            const QJsonObject record = value.toObject();
            // The exported rows stand in the order of the record numbers with none left out, so a
            // record's row is its number less the kind's first number.
            const CsvTable::Row &row =
                csv.rows()[std::size_t(record[QLatin1String("id")].toInt() - kind->first)];
            QCOMPARE(QString::fromStdString(row.cells[0]),
                     QString::number(record[QLatin1String("id")].toInt()));
            // A list's entries too, numbered as the grid numbers them, empty past its end.
            const TableRows rows(*kind, image, end);
            for (int c = 0; c < rows.columnCount(); ++c) {
                const RecordField &field = rows.columns()[std::size_t(c)];
                // Column 0 holds the record's number, so a field must be found at 1 or later; a
                // name the file does not have gives a negative column.
                const int at = csv.column(field.id);
                QVERIFY2(at > 0, field.id);
                const auto game = gameValue(record, *kind, field, rows.entryOf(c));
                const QString cell = QString::fromStdString(row.cells[std::size_t(at)]);
                // The file writes an address with a dollar sign, as $C50000, where the grid has
                // none. It also gives the value of both readings of an NPC's bytes, where the grid
                // leaves the unused reading empty.
                QCOMPARE(cell, !game ? QString()
                               : field.kind == RecordField::Kind::Address
                                   ? QLatin1Char('$') + shownValue(field, *game)
                                   : QString::number(*game));
            }
            // No entry columns past the longest list.
            if (kind->reached && std::size_t(rows.columnCount()) < rows.columns().size())
                QVERIFY(csv.column(rows.columns()[std::size_t(rows.columnCount())].id) < 0);
        }
        // Two results are told apart here: no patch means that the text was refused, with the
        // reason in error, while an empty patch means that it was accepted and changes nothing. An
        // unedited export must give the second in both formats.
        for (const TableIo::Format format : {TableIo::Format::Csv, TableIo::Format::Json}) {
            const std::string text = TableIo::exportText(*asFile, format, image, end);
            FormatError error;
            const auto patch = TableIo::importText(*asFile, format, text, image, end, error, nullptr);
            QVERIFY2(patch, error.message.c_str());
            QVERIFY(patch->empty());
        }
        QVERIFY(TableIo::problems(*asFile, image, end).empty());

        // One cell of the file changed: that field's bytes alone.
        const TableRows rows(*kind, image, end);
        // A record from the middle, so that a wrong first number or record size would show: with
        // 464 records from 0 this is record 232.
        const int number = kind->first + kind->count() / 2;
        const std::vector<std::uint8_t> bytes = rows.bytes(number);
        for (int c = 0; c < rows.columnCount(); ++c) {
            const RecordField &field = rows.columns()[std::size_t(c)];
            // Looks for the first editable plain number; addresses and numbers that refer to a
            // list are passed over in this part.
            if (!rows.editable(number, c, bytes.data()) || field.kind != RecordField::Kind::Number ||
                field.list != FieldList::None)
                continue;
            // The file made here has the header and this one row only. Records that a file does
            // not name are left as they are, so the patch can hold nothing but this change.
            CsvTable::Row row = csv.rows()[std::size_t(number - kind->first)];
            const int at = csv.column(field.id);
            QVERIFY2(at > 0, field.id);
            const QString typed = another(field, RecordRules::value(field, bytes.data()));
            row.cells[std::size_t(at)] = typed.toStdString();
            std::string text;
            CsvTable::appendRow(text, csv.header());
            CsvTable::appendRow(text, row.cells);
            FormatError error;
            const auto patch =
                TableIo::importText(*asFile, TableIo::Format::Csv, text, image, end, error, nullptr);
            // In this kind a slot changed alone is refused for its sum, and so is a chance moved
            // off 0. The search then goes on to the next column instead of failing.
            if (!patch && kind->reached && kind->reached->end == ReachedList::End::EightSlots)
                continue; // a slot alone changed no longer adds up to 8
            QVERIFY2(patch, error.message.c_str());
            QVERIFY(!patch->empty());
            // Taken from the row's own offset and not from the kind's table offset, because a
            // reached list lies wherever its pointer leads.
            const long from = rows.row(number).offset + field.offset;
            // A run may cover less than the field, since bytes that stay the same need no writing;
            // it may not begin before the field or end after it.
            for (const PatchRun &run : patch->runs()) {
                QVERIFY2(long(run.offset) >= from &&
                             long(run.offset + run.bytes.size()) <= from + field.width,
                         field.id);
            }
            // One accepted column is enough for the table. The patch is only looked at and not
            // applied, so the document still holds the bytes of laid for the part below.
            break;
        }
    }

    // One cell of a record in the middle changed: that field's bytes alone, in one step.
    frmGameTable window(*kind, &rom.document());
    GameTableModel &model = *window.model();
    const int number = kind->first + kind->count() / 2;
    int column = -1;
    // Stops at the first editable cell of any sort, so unlike the file part above this one may
    // change an address or a number that refers to a list.
    for (int c = 0; c < model.rows().columnCount() && column < 0; ++c) {
        if (model.flags(model.indexOf(number, c)) & Qt::ItemIsEditable)
            column = c;
    }
    if (column < 0)
        return; // a table shown only (the door pointers)
    const RecordField &field = model.rows().columns()[std::size_t(column)];
    const QModelIndex index = model.indexOf(number, column);
    const std::vector<std::uint8_t> bytes = model.rows().bytes(number);
    const QString typed = another(field, RecordRules::value(field, bytes.data()));
    QVERIFY2(model.setData(index, typed), qPrintable(model.lastRefusal()));
    QVERIFY(model.hasEdits());
    // The edited record is named by its kind and number, as in "NPC 12".
    QCOMPARE(model.editedRecords(), QStringList{QStringLiteral("%1 %2").arg(kind->name).arg(number)});
    // Goes through the button and not applyChanges, so the button's connection is tested too. A
    // refusal would show up among the messages, which is why they must be empty.
    window.findChild<QPushButton *>(QStringLiteral("cmdApply"))->click();
    QCOMPARE(rom.messages().texts, QStringList());
    QCOMPARE(rom.document().stepCount(), 1);
    const long at = model.rows().row(number).offset + field.offset;
    const QList<int> changed = differences(laid, rom.bytes());
    QVERIFY(!changed.isEmpty());
    // Together with the check that something changed, this holds the write to the one field: at
    // least one byte of it, and none of its neighbours.
    for (const int k : changed)
        QVERIFY2(k >= at && k < at + field.width, qPrintable(QStringLiteral("byte %1").arg(k)));
    QCOMPARE(index.data(Qt::EditRole).toString(), typed);
    // The change list names the record and the field by its column.
    const QByteArray now = rom.bytes();
    // The two images are compared as bare bytes, without the document, so the list must find the
    // record and field from the offsets alone.
    const ChangeList list =
        ChangeList::compare(ImageBuffer(std::vector<std::uint8_t>(laid.begin(), laid.end())),
                            ImageBuffer(std::vector<std::uint8_t>(now.begin(), now.end())));
    // One line per field and not per byte: a field of several bytes still counts once. Its form
    // is, for example, "NPC 12: event script".
    QCOMPARE(list.lines.size(), std::size_t(1));
    QCOMPARE(
        QString::fromStdString(list.lines.front()),
        QStringLiteral("%1 %2: %3").arg(kind->name).arg(number).arg(QString(field.id).replace('_', ' ')));
}

namespace
{

// A sample image with lists made here: battle entry 3's group (2 x enemy 5, 1 x enemy 7);
// enemy placement group 4 (chance 10 with entries of 2, 3, 3 slots; chance alt 20 with one
// of 8); door areas 6 and 7, area 6 counting two doors though only one is its own, so that
// its second is area 7's count and first door.
struct Lists {
    // Apart from the sample's own lists, so that no other list's bytes begin among them.
    static constexpr long kGroup = 0x2F0000;
    // The three lists start 0x100 bytes apart, which leaves room after each: the longest laid here
    // takes 16 bytes, and listsNotFollowed adds two more at kDoors + 20.
    static constexpr long kPlacement = 0x2F0100;
    static constexpr long kDoors = 0x2F0200;
    // Public and not constant, because some tests spoil further pointers in it before they open
    // it.
    std::vector<std::uint8_t> image = SampleRom::make();

    // Writes the address of a file offset as a four-byte pointer, lowest byte first and the last
    // byte 0. For kGroup, 0x2F0000 less 0x200 is 0x2EFE00, which with 0xC00000 set gives 0xEEFE00,
    // written as 00 FE EE 00.
    static void pointTo(std::vector<std::uint8_t> &image, long at, long offset)
    {
        const std::uint32_t address = static_cast<std::uint32_t>(offset - 0x200) | 0xC00000u;
        for (int k = 0; k < 4; ++k)
            image[std::size_t(at + k)] = static_cast<std::uint8_t>(k < 3 ? address >> (8 * k) : 0);
    }
    Lists()
    {
        // Three bytes an entry, a count and then the enemy's number with its low byte first, and
        // 0xFF where the next count would be. The second enemy's number therefore starts at byte
        // 4.
        const std::uint8_t group[] = {2, 5, 0, 1, 7, 0, 0xFF};
        std::copy(std::begin(group), std::end(group), image.begin() + kGroup);
        // The pointers of the battle entries stand 8 bytes apart, those of the placement groups
        // and door areas below 4 bytes apart.
        pointTo(image, 0x10C80D + 8 * 3, kGroup);
        // The two chances are bytes 2 and 3; the entries follow from byte 4, each a slot count and
        // a two-byte number. No marker ends a list: 2 + 3 + 3 reaches 8 and closes the first, and
        // the lone 8 is the whole second.
        const std::uint8_t placement[] = {0, 0, 10, 20, 2, 1, 0, 3, 2, 0, 3, 3, 0, 8, 4, 0};
        std::copy(std::begin(placement), std::end(placement), image.begin() + kPlacement);
        pointTo(image, 0x10BA80 + 4 * 4, kPlacement);
        // Each area is a two-byte count and then five bytes a door. Area 6 has room for one door
        // before area 7 starts at byte 7, so its second door is read from 1, 0, 9, 8, 2, which are
        // area 7's count and the start of its door.
        const std::uint8_t doors[] = {2, 0, 3, 4, 1, 0x10, 0x20, 1, 0, 9, 8, 2, 0x30, 0x40};
        std::copy(std::begin(doors), std::end(doors), image.begin() + kDoors);
        pointTo(image, 0x100200 + 4 * 6, kDoors);
        pointTo(image, 0x100200 + 4 * 7, kDoors + 7);
    }
};

} // namespace

// Two sorts of rule are covered. What can be judged from one cell is refused as it is typed; what
// depends on the whole list waits for Apply, since a list may have to pass through a wrong state
// while several cells are typed.
void tst_GameTables::listRefusals_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("record");
    QTest::addColumn<QStringList>("cells"); // column=text, typed in order
    QTest::addColumn<QString>("refusal");   // "" for none; typed or at Apply
    // Matters only in rows that expect a refusal; where none is expected the Apply must succeed
    // either way.
    QTest::addColumn<bool>("atApply");

    QTest::newRow("count 255 is the end marker")
        << "battle-groups" << 3 << QStringList{"count_1=255"}
        << "Battle group 3, Count 1: enter a whole number from 0 to 254" << false;
    QTest::newRow("count 254") << "battle-groups" << 3 << QStringList{"count_2=254"} << "" << false;
    QTest::newRow("an enemy") << "battle-groups" << 3 << QStringList{"enemy_2=9"} << "" << false;
    QTest::newRow("past the list's end")
        << "battle-groups" << 3 << QStringList{"count_3=1"} << "This cell holds nothing to edit." << false;
    // The reason that sums wait for Apply: after the first cell the list holds 1 + 3 + 3 = 7, and
    // only the second brings it to 1 + 4 + 3 = 8.
    QTest::newRow("slots still adding up to 8")
        << "enemy-placement-groups" << 4 << QStringList{"slots_1=1", "slots_2=4"} << "" << true;
    QTest::newRow("slots adding up to 9")
        << "enemy-placement-groups" << 4 << QStringList{"slots_1=3"}
        << "Enemy placement group 4, Slots 1: the slots of the first list add up to 9; they must add up to 8"
        << true;
    // The sum is right, 2 + 6 + 0 = 8, but it is reached at the second entry. As 8 is what ends a
    // list, the third entry would be cut off from it, so the refusal names the entry where 8 was
    // reached.
    QTest::newRow("slots reaching 8 before the last entry")
        << "enemy-placement-groups" << 4 << QStringList{"slots_2=6", "slots_3=0"}
        << "Enemy placement group 4, Slots 2: the slots of the first list reach 8 before its last entry, "
           "which "
           "the game would then not read; they must reach 8 at the last entry"
        << true;
    // Entries are numbered on through both lists, so the only entry of the second list is number
    // 4.
    QTest::newRow("the second list's slots")
        << "enemy-placement-groups" << 4 << QStringList{"slots_4=7"}
        << "Enemy placement group 4, Slots 4: the slots of the second list add up to 7; they must add up to 8"
        << true;
    QTest::newRow("a slot above 8") << "enemy-placement-groups" << 4 << QStringList{"slots_4=9"}
                                    << "Enemy placement group 4, Slots 4: enter a whole number from 0 to 8"
                                    << false;
    QTest::newRow("a chance to 0") << "enemy-placement-groups" << 4 << QStringList{"spawn_chance=0"}
                                   << "Enemy placement group 4, Spawn Chance: cannot go to or from 0 here: "
                                      "that would add or take away a "
                                      "list of enemies"
                                   << true;
    QTest::newRow("a chance changed")
        << "enemy-placement-groups" << 4 << QStringList{"spawn_chance_alt=55"} << "" << true;
    QTest::newRow("a door's count") << "door-config" << 6 << QStringList{"count=1"}
                                    << "Door area 6: Count is shown, not edited here." << false;
    QTest::newRow("a door's pointer") << "door-config" << 6 << QStringList{"pointer_1=5"}
                                      << "Door area 6: Pointer 1 is shown, not edited here." << false;
    // The row of area 6's second door is the first byte of area 7's count, so typing here would
    // change another area's record.
    QTest::newRow("a door past the area's own bytes")
        << "door-config" << 6 << QStringList{"y_2=3"} << "Door area 6: Y 2 is shown, not edited here."
        << false;
    // Both ends of the range are taken: 31 is the largest row, and the next test row shows 32
    // refused.
    QTest::newRow("a door's place") << "door-config" << 6 << QStringList{"y_1=31", "x_1=0"} << "" << true;
    QTest::newRow("a door's row within the area")
        << "door-config" << 7 << QStringList{"y_1=32"}
        << "Door area 7, Y 1: enter a whole number from 0 to 31" << false;
}

void tst_GameTables::listRefusals()
{
    QFETCH(QString, table);
    QFETCH(int, record);
    QFETCH(QStringList, cells);
    QFETCH(QString, refusal);
    QFETCH(bool, atApply);
    const Lists lists;
    TestRom rom(lists.image);
    const QByteArray before = rom.bytes();
    // The window is made after the lists are in place, as it reads them from the document when it
    // opens.
    frmGameTable window(*kindNamed(table), &rom.document());
    GameTableModel &model = *window.model();
    const TableRows &rows = model.rows();
    for (const QString &cell : cells) {
        const QString id = cell.section('=', 0, 0);
        int column = -1;
        // Looks through all the columns and not just the columnCount shown: a column past the
        // longest list, such as count_3, may have no place in the grid but must still be refused
        // properly.
        for (int c = 0; c < int(rows.columns().size()); ++c) {
            if (id == QLatin1String(rows.columns()[std::size_t(c)].id))
                column = c;
        }
        QVERIFY2(column >= 0, qPrintable(id));
        const bool taken = model.setData(model.indexOf(record, column), cell.section('=', 1));
        // A refusal on typing ends the test here. The model must then hold no edit, so the refused
        // cell has to be the first one its test row types.
        if (!atApply && !refusal.isEmpty() && !taken) {
            QCOMPARE(model.lastRefusal(), refusal);
            QVERIFY(!model.hasEdits());
            return;
        }
        QVERIFY2(taken, qPrintable(model.lastRefusal()));
    }
    QVERIFY(model.hasEdits());
    window.findChild<QPushButton *>(QStringLiteral("cmdApply"))->click();
    if (refusal.isEmpty()) {
        QCOMPARE(rom.messages().texts, QStringList());
        QCOMPARE(rom.document().stepCount(), 1);
        QVERIFY(before != rom.bytes());
        // Only the list's own bytes: it is one of the regions its pointer gives.
        const TableRows::Row &row = model.rows().row(record); // read again after the Apply
        // The rows are asked for again after the Apply, and each changed byte must lie from the
        // list's start up to, but not including, its start plus its size.
        for (const int k : differences(before, rom.bytes()))
            QVERIFY(k >= row.offset && k < row.offset + row.size);
        return;
    }
    // Reached with an expected refusal only if every cell was taken. For a rule that should have
    // refused on typing this fails, so a late refusal does not pass for an early one.
    QVERIFY(atApply);
    QCOMPARE(rom.messages().texts, QStringList{refusal});
    // A refused Apply writes nothing at all, not even the cells that would have been valid by
    // themselves.
    QCOMPARE(rom.bytes(), before);
    QVERIFY(model.hasEdits()); // the typed cells stay for the user to mend
}

void tst_GameTables::listsNotFollowed()
{
    Lists lists;
    std::vector<std::uint8_t> &image = lists.image;
    // Battle entry 5 points into bank 0x12, which maps nowhere; entry 6 at the image's last
    // bytes, a list with no end marker before the end.
    Lists::pointTo(image, 0x10C80D + 8 * 5, 0x200);
    // Offset 0x200 gives the address C00000; putting 0x12 in its third byte makes it 120000, the
    // number the problem text names.
    image[std::size_t(0x10C80D + 8 * 5 + 2)] = 0x12;
    // Four bytes hold one entry of three bytes and one byte more, so a second entry cannot fit
    // before the image ends.
    const long last = long(image.size()) - 4;
    image[std::size_t(last)] = 1;
    Lists::pointTo(image, 0x10C80D + 8 * 6, last);
    // Door area 8 counts 60000 doors.
    image[std::size_t(Lists::kDoors + 20)] = 0x60;
    // With 0x60 before it this is 0xEA60, or 60000, low byte first. It is far past the 64 entries
    // a list may have, so the reader must stop at the count and not walk the image.
    image[std::size_t(Lists::kDoors + 21)] = 0xEA;
    Lists::pointTo(image, 0x100200 + 4 * 8, Lists::kDoors + 20);
    TestRom rom(image);
    const TableRows groups(GameKinds::battleGroups, rom.document().reader(), rom.document().endOffset());
    QCOMPARE(QString::fromStdString(groups.row(5).problem),
             QStringLiteral("its pointer 120000 leads outside the image"));
    // A list that is not followed has offset -1, so code that uses a row's offset must look at its
    // problem first.
    QCOMPARE(groups.row(5).offset, -1L);
    QVERIFY(
        QString::fromStdString(groups.row(6).problem).endsWith(QLatin1String("runs past the image's end")));
    QCOMPARE(groups.row(6).offset, -1L);
    // One bad pointer spoils only its own record: the sound list of entry 3 is still read in the
    // same table.
    QVERIFY(groups.row(3).problem.empty());
    const TableRows doors(GameKinds::doorConfig, rom.document().reader(), rom.document().endOffset());
    QVERIFY(
        QString::fromStdString(doors.row(8).problem).endsWith(QLatin1String("holds more than 64 entries")));
    // The window names them, and their cells hold nothing.
    frmGameTable window(GameKinds::battleGroups, &rom.document());
    const QString problems = window.findChild<QLabel *>(QStringLiteral("lblProblems"))->text();
    QVERIFY2(problems.contains(QLatin1String("Battle group 5: its pointer 120000 leads outside the image")),
             qPrintable(problems));
    // An invalid value and not an empty text, and the cell refuses typing as well, for there are
    // no bytes it could write to.
    QCOMPARE(window.model()->indexOf(5, 0).data(Qt::EditRole), QVariant());
    QVERIFY(!window.model()->setData(window.model()->indexOf(5, 0), QStringLiteral("1")));
}

void tst_GameTables::typedCellsStayAndAreAskedAbout()
{
    TestRom rom;
    const QByteArray before = rom.bytes();
    frmGameTable window(GameKinds::npcConfig, &rom.document());
    GameTableModel &model = *window.model();
    const QModelIndex sprite = model.indexOf(12, 1);
    QVERIFY(model.setData(sprite, QStringLiteral("77")));
    // A second record is edited so that the question on closing and the single step below have two
    // records to deal with.
    QVERIFY(model.setData(model.indexOf(40, 3), QStringLiteral("5")));
    // A refused cell names its record and field, and what was typed before stays.
    QVERIFY(!model.setData(model.indexOf(12, 3), QStringLiteral("70000")));
    QCOMPARE(model.lastRefusal(),
             QStringLiteral("NPC 12, Event Script: enter a whole number from 0 to 65535"));
    // A referred record the table has: the sprite groupings are 0-463.
    QVERIFY(!model.setData(model.indexOf(12, 1), QStringLiteral("464")));
    QCOMPARE(model.lastRefusal(),
             QStringLiteral("NPC 12, Sprite: enter a number of the overworld sprite list, 0 to 463"));
    QCOMPARE(sprite.data(Qt::EditRole).toString(), QStringLiteral("77"));
    // Moving to another record must not drop or apply what was typed; the edits belong to the
    // model and not to the current cell.
    window.grid()->setCurrentIndex(model.indexOf(100, 0));
    QCOMPARE(sprite.data(Qt::EditRole).toString(), QStringLiteral("77"));
    QCOMPARE(window.unappliedRecords(), (QStringList{"NPC 12", "NPC 40"}));
    QCOMPARE(rom.bytes(), before);
    QVERIFY(window.isWindowModified());
    // Closing asks; Cancel keeps the window and its cells.
    window.show();
    // The answer has to be set before close is called, because the question is asked and answered
    // within that call. Choice 2 is the last of the three buttons, counted from 0.
    rom.messages().choice = 2;
    QVERIFY(!window.close());
    QCOMPARE(rom.messages().buttons.size(), 3);
    QCOMPARE(window.unappliedRecords().size(), 2);
    // Both records in one step, named after the table.
    QVERIFY(window.applyChanges());
    // Both records go into one step, so a single undo takes the whole Apply back.
    QCOMPARE(rom.document().stepCount(), 1);
    QCOMPARE(rom.document().stepText(0), QStringLiteral("Apply to NPC Configuration (2 records)"));
    const long npc = GameKinds::npcConfig.offsetOf(12);
    // The sprite starts one byte into the record, after the type, and 77 fits in its low byte.
    QCOMPARE(int(rom.byte(std::uint32_t(npc + 1))), 77);
    // Two fields of two bytes each were edited, so at most four bytes can differ; fewer do when a
    // byte already had its new value.
    QCOMPARE(differences(before, rom.bytes()).size() <= 4, true);
    QVERIFY(!window.isWindowModified());
}

void tst_GameTables::copyAndPasteCells()
{
    TestRom rom;
    frmGameTable window(GameKinds::teleports, &rom.document());
    GameTableModel &model = *window.model();
    QTableView &grid = *window.grid();
    // A block of two rows by two columns, which must come out as two lines with a tab between the
    // cells.
    grid.selectionModel()->select(QItemSelection(model.index(1, 0), model.index(2, 1)),
                                  QItemSelectionModel::ClearAndSelect);
    window.copyCells();
    const QString copied = QApplication::clipboard()->text();
    const QStringList lines = copied.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], model.index(1, 0).data(Qt::EditRole).toString() + '\t' +
                           model.index(1, 1).data(Qt::EditRole).toString());
    // Pasted from a spreadsheet into record 10: each cell checked, all taken.
    QApplication::clipboard()->setText(QStringLiteral("100\t200\r\n300\t400\r\n"));
    // The current cell is the top left corner of the paste, so 100 and 200 go to row 10 and 300
    // and 400 to row 11. The line break after the last row does not begin a third.
    grid.setCurrentIndex(model.index(10, 0));
    window.pasteCells();
    QCOMPARE(model.index(10, 0).data(Qt::EditRole).toString(), QStringLiteral("100"));
    QCOMPARE(model.index(11, 1).data(Qt::EditRole).toString(), QStringLiteral("400"));
    // One cell refused: nothing taken.
    model.dropEdits();
    // The bad value is the last of four. The three before it are valid, so the check shows that a
    // paste is taken whole or not at all.
    QApplication::clipboard()->setText(QStringLiteral("1\t2\n3\t99999\n"));
    grid.setCurrentIndex(model.index(10, 0));
    window.pasteCells();
    QVERIFY(!model.hasEdits());
    QCOMPARE(rom.messages().texts.size(), 1);
    QVERIFY(rom.messages().texts.first().contains(
        QLatin1String("Teleport destination 11, Y Coord: enter a whole number from 0 to 65535")));
}

void tst_GameTables::filesRefuseWhatIsShownOnly()
{
    // An NPC of type 1 and a battle action, from the sample image.
    std::vector<std::uint8_t> image = SampleRom::make();
    // Byte 0 of the record is its type. With type 1 the bytes at its end are read as
    // text_pointer2, so item is the reading that does not apply; both are tried below.
    image[std::size_t(GameKinds::npcConfig.offsetOf(5))] = 1;
    TestRom rom(image);
    const ByteReader reader = rom.document().reader();
    struct Case {
        const char *table;
        const char *file;
        const char *refusal; // "" for none
    };
    // A column that is shown only may stand in a file as long as it holds the exported value, so
    // each refused case gives a different one. The third case is the accepted one and must give a
    // patch that writes something.
    const Case cases[] = {
        {"battle-actions", "battle_action,battle_function_pointer\n3,$C29039\n",
         "battle_function_pointer): Battle Function Pointer: is shown, not edited: give it as exported"},
        {"npc-config", "npc,item\n5,7\n",
         "item): Item: is not this record's reading of its bytes (its type chooses the other): give it as "
         "exported"},
        {"npc-config", "npc,text_pointer2\n5,$C50000\n", ""},
        {"battle-entries", "battle_entry,pointer\n3,$D0D52D\n", "is shown, not edited"},
    };
    for (const Case &c : cases) {
        FormatError error;
        const auto patch =
            TableIo::importText(*TableIo::tableNamed(c.table), TableIo::Format::Csv, c.file, reader, error);
        if (!*c.refusal) {
            QVERIFY2(patch && !patch->empty(), error.message.c_str());
            continue;
        }
        QVERIFY(!patch);
        QVERIFY2(QString::fromStdString(error.message).contains(QLatin1String(c.refusal)),
                 error.message.c_str());
    }
}

// The rules of listRefusals_data again, through files. A file is judged as a whole, so there is no
// split between typing and Apply, and a refusal names the line and column, or in JSON the record
// and field.
void tst_GameTables::listFiles_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("refusal");    // "" for none
    QTest::addColumn<QList<int>>("changed"); // the bytes written, from the list's start

    QTest::newRow("count 255 is the end marker")
        << "battle-groups" << false << "battle_group,count_1\n3,255\n"
        << "line 2, column 2 (battle_group 3, count_1): Count 1: enter a whole number from 0 to 254"
        << QList<int>();
    // count_2 is given as the 1 it already is, so it writes nothing. enemy_2 goes from 7 to 9,
    // which changes only its low byte, at byte 4 of the list.
    QTest::newRow("an enemy") << "battle-groups" << false << "battle_group,count_2,enemy_2\n3,1,9\n"
                              << "" << QList<int>{4};
    QTest::newRow("a cell past the list's end")
        << "battle-groups" << false << "battle_group,count_1,count_3\n3,2,1\n"
        << "line 2, column 3 (battle_group 3, count_3): Count 3: past the end of the list, which holds 2 "
           "entries; a list's length is not changed here, so its cells past the end stay empty"
        << QList<int>();
    QTest::newRow("a cell past the list's end, in JSON")
        << "battle-groups" << true << "[{\"battle_group\": 3, \"enemy_3\": 4}]"
        << "(battle_group 3, enemy_3): Enemy 3: past the end of the list" << QList<int>();
    // Empty cells past the end are what an export holds there, so they must be accepted; otherwise
    // a table with lists of different lengths could not be imported back.
    QTest::newRow("empty cells past the end")
        << "battle-groups" << false << "battle_group,count_3,enemy_3\n3,,\n"
        << "" << QList<int>();
    QTest::newRow("empty in JSON too")
        << "battle-groups" << true << "[{\"battle_group\": 3, \"count_3\": \"\"}]"
        << "" << QList<int>();
    QTest::newRow("a list not followed")
        << "battle-groups" << false << "battle_group,count_1\n5,1\n"
        << "line 2, column 2 (battle_group 5, count_1): Battle group 5 is not read: its pointer 120000 leads "
           "outside the image"
        << QList<int>();
    // An export leaves the cells of such a list empty, so an empty cell must pass where a value is
    // refused.
    QTest::newRow("a list not followed, given empty")
        << "battle-groups" << false << "battle_group,count_1\n5,\n"
        << "" << QList<int>();
    // The slot counts of the first two entries are bytes 4 and 7: four bytes of head, then three
    // bytes an entry. The sum is taken over the whole row, so the order of the columns does not
    // matter.
    QTest::newRow("slots still adding up to 8")
        << "enemy-placement-groups" << false << "enemy_placement_group,slots_1,slots_2\n4,1,4\n"
        << "" << QList<int>{4, 7};
    QTest::newRow("slots adding up to 9")
        << "enemy-placement-groups" << false << "enemy_placement_group,slots_1\n4,3\n"
        << "line 2, column 2 (enemy_placement_group 4, slots_1): Slots 1: the slots of the first list add up "
           "to 9; they must add up to 8"
        << QList<int>();
    QTest::newRow("a slot of the second list")
        << "enemy-placement-groups" << true << "[{\"enemy_placement_group\": 4, \"slots_4\": 7}]"
        << "(enemy_placement_group 4, slots_4): Slots 4: the slots of the second list add up to 7"
        << QList<int>();
    QTest::newRow("a chance to 0")
        << "enemy-placement-groups" << false << "enemy_placement_group,spawn_chance\n4,0\n"
        << "line 2, column 2 (enemy_placement_group 4, spawn_chance): Spawn Chance: cannot go to or from 0 "
           "here"
        << QList<int>();
    QTest::newRow("a chance changed")
        << "enemy-placement-groups" << false << "enemy_placement_group,spawn_chance_alt\n4,55\n"
        << "" << QList<int>{3};
    QTest::newRow("a door's count") << "door-config" << false << "area,count\n6,1\n"
                                    << "line 2, column 2 (area 6, count): Count: is shown, not edited"
                                    << QList<int>();
    QTest::newRow("a door in the next area's bytes")
        << "door-config" << false << "area,y_2\n6,3\n"
        << "line 2, column 2 (area 6, y_2): Y 2: these are the bytes of door area 7, as the game reads on "
           "into them: edit them there"
        << QList<int>();
    // After the two-byte count come the door's row at byte 2 and its column at byte 3, written
    // here in one patch.
    QTest::newRow("a door's place") << "door-config" << false << "area,y_1,x_1\n6,31,0\n"
                                    << "" << QList<int>{2, 3};
    QTest::newRow("a door's row within the area")
        << "door-config" << false << "area,y_1\n7,32\n"
        << "line 2, column 2 (area 7, y_1): Y 1: enter a whole number from 0 to 31" << QList<int>();
}

// First imports the table's own export, which must change nothing even with a pointer that leads
// nowhere, and then the file of the test row.
void tst_GameTables::listFiles()
{
    QFETCH(QString, table);
    QFETCH(bool, json);
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    QFETCH(QList<int>, changed);
    Lists lists;
    // Battle entry 5 points into bank 0x12, which maps nowhere.
    Lists::pointTo(lists.image, 0x10C80D + 8 * 5, 0x200);
    lists.image[std::size_t(0x10C80D + 8 * 5 + 2)] = 0x12;
    TestRom rom(lists.image);
    const ByteReader image = rom.document().reader();
    const long end = rom.document().endOffset();
    const TableIo::Table asFile = *TableIo::tableNamed(table.toStdString());
    const TableIo::Format format = json ? TableIo::Format::Json : TableIo::Format::Csv;

    // The file as exported imports as nothing, the lists read on into others' bytes included;
    // a list not followed is named and its cells are empty.
    const std::string exported = TableIo::exportText(asFile, format, image, end);
    FormatError error;
    const auto unchanged = TableIo::importText(asFile, format, exported, image, end, error, nullptr);
    QVERIFY2(unchanged, error.message.c_str());
    QVERIFY(unchanged->empty());
    if (table == QLatin1String("battle-groups")) {
        const std::vector<std::string> problems = TableIo::problems(asFile, image, end);
        QVERIFY(std::find(problems.begin(), problems.end(),
                          "Battle group 5: its pointer 120000 leads outside the image") != problems.end());
        const CsvTable csv = TableIo::exportCsv(asFile, image, end);
        // Starts at 1 because cell 0 still holds the record's number; every other cell of the list
        // that is not followed is empty.
        for (std::size_t k = 1; k < csv.rows()[5].cells.size(); ++k)
            QCOMPARE(csv.rows()[5].cells[k], std::string());
    }

    const std::string text = file.toStdString();
    const auto patch = TableIo::importText(asFile, format, text, image, end, error, nullptr);
    if (!refusal.isEmpty()) {
        QVERIFY(!patch);
        QVERIFY2(QString::fromStdString(error.message).contains(refusal), error.message.c_str());
        return;
    }
    QVERIFY2(patch, error.message.c_str());
    const TableRows rows(TableIo::kindOf(asFile), image, end);
    // The record's number is the first one after the CSV header line or after the first colon in
    // JSON. The header has to be passed over because its names hold digits too: from
    // "battle_group,count_2,enemy_2" and then "3,1,9" this reads 3 and not 2.
    const int number = std::stoi(text.substr(text.find_first_of("0123456789", text.find(json ? ':' : '\n'))));
    QList<int> written;
    for (const PatchRun &run : patch->runs()) {
        // Every byte of every run is listed by its distance from the list's start, so the
        // comparison catches a byte too many as well as one left out. An accepted file that
        // changes nothing gives an empty list.
        for (std::size_t k = 0; k < run.bytes.size(); ++k)
            written << int(long(run.offset + k) - rows.row(number).offset);
    }
    QCOMPARE(written, changed);
}

void tst_GameTables::typingFindsARow()
{
    TestRom rom;
    frmGameTable window(GameKinds::psiAbilities, &rom.document());
    window.show();
    // The cast is needed for kPauseMs's own class, since the window hands its grid out as a plain
    // table view.
    GameTableView &grid = *static_cast<GameTableView *>(window.grid());
    grid.setFocus();
    // Digits alone: the record of that number.
    QTest::keyClicks(&grid, QStringLiteral("12"));
    // In this table the records count from 0, so record 12 is on row 12.
    QCOMPARE(grid.currentIndex().row(), 12);
    QCOMPARE(grid.currentIndex().column(), 0);
    // Letters, after a pause: the next row whose first column holds them, whatever the case.
    QTest::qWait(GameTableView::kPauseMs + 50);
    QTest::keyClicks(&grid, QStringLiteral("drIZ"));
    const int found = grid.currentIndex().row();
    QVERIFY2(grid.model()->index(found, 0).data().toString().contains(QLatin1String("Drizzle")),
             qPrintable(grid.model()->index(found, 0).data().toString()));
    // The search goes on from the current row, so the match must lie below row 12.
    QVERIFY(found > 12);
    // Enter edits the cell.
    QVERIFY(!grid.findChild<QLineEdit *>());
    QTest::keyClick(&grid, Qt::Key_Return);
    QVERIFY(grid.findChild<QLineEdit *>());
}

QTEST_MAIN(tst_GameTables)
#include "tst_gametables.moc"
