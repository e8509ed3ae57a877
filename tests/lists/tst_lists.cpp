/*
 * Checks the fixed label lists against expectations typed out here, so that an accidental change
 * to a text, to its blanks or to its position shows up. kLists ties a name to the function that
 * hands out a list and to its expected length; data rows carry only that name, and namedList and
 * rowsOf turn it back into the list. The tests then look at the same rows from several sides:
 * length, single texts, repeats, blanks and characters, and the row numbers inside the sprite
 * labels. They share no changing state, so their order does not matter.
 */
#include "lists/LabelLists.h"
#include "lists/StoreLists.h"

#include <QtTest>

#include <map>

namespace
{

using ListFn = const std::vector<std::string> &(*)();

// The name doubles as the key in every data table below, so renaming an entry means changing those
// tables and nameOf too.
struct NamedList {
    const char *name;
    ListFn list;
    // The expected length, typed by hand rather than taken from the list, so that a lost or added
    // row is noticed.
    int rows;
};

const NamedList kLists[] = {
    {"actions", actionLabels, 319},
    {"effects", effectLabels, 319},
    {"battle sprites", battleSpriteLabels, 111},
    {"overworld sprites", overworldSpriteLabels, 464},
    {"music", musicLabels, 192},
    {"death sounds", deathSoundLabels, 2},
    {"orders", orderLabels, 4},
    {"store items", storeItemNames, 256},
    {"stores", storeNames, 65},
};

// Searches in order and compares the whole name, case included. The reference points into kLists
// and stays valid for the whole run.
const NamedList &namedList(const QString &name)
{
    for (const NamedList &entry : kLists)
        if (name == QLatin1String(entry.name))
            return entry;
    // A mistyped name ends the whole test program here, so a wrong data row cannot pass as an
    // empty list. qFatal does not return, which is why no return follows.
    qFatal("no list named %s", qPrintable(name));
}

// Converts a fresh copy on each call; a caller that walks the rows keeps the result in a variable.
QStringList rowsOf(const QString &name)
{
    QStringList rows;
    for (const std::string &row : namedList(name).list())
        rows << QString::fromStdString(row);
    return rows;
}

// The sprite lists decorate their names with the row number; repeats are about the names.
QString nameOf(const QString &list, const QString &label)
{
    // The label starts with the number in four columns and then "- ", six characters in all: "10
    // - P. Moldyman" becomes "P. Moldyman".
    if (list == QLatin1String("battle sprites"))
        return label.mid(6);
    // The name field is 25 characters wide and the three digits follow it. Trimming takes off the
    // padding, so two rows with the same name compare equal although their numbers differ.
    if (list == QLatin1String("overworld sprites"))
        return label.left(25).trimmed();
    return label;
}

// Both ends are included: range(0, 253) holds 254 rows. The result is empty when first is greater
// than last.
QList<int> range(int first, int last)
{
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows << row;
    return rows;
}

// Spells out the padding as a count, which is easier to check than a long literal. Name and spaces
// must add up to 25: "Vombo" has 5 characters and takes 20 spaces, which puts "079" at position
// 25.
QString padded(const char *name, int spaces, const char *number)
{
    return QLatin1String(name) + QString(spaces, QLatin1Char(' ')) + QLatin1String(number);
}

} // namespace

// A slot whose name has a partner ending in _data runs once for each row that the partner adds;
// the last three slots stand alone and run once.
class tst_Lists : public QObject
{
    Q_OBJECT

private slots:
    void rowCounts_data();
    void rowCounts();
    void rows_data();
    void rows();
    void repeatedTexts_data();
    void repeatedTexts();
    void blanksAndCharacters_data();
    void blanksAndCharacters();
    void effectsDifferFromActionsOnlyAtRow318();
    void battleLabelsCarryTheirRowNumber();
    void overworldLabelsCarryTheirRowNumber();
};

void tst_Lists::rowCounts_data()
{
    QTest::addColumn<QString>("list");
    for (const NamedList &entry : kLists)
        QTest::newRow(entry.name) << QString::fromLatin1(entry.name);
}

void tst_Lists::rowCounts()
{
    QFETCH(QString, list);
    const NamedList &entry = namedList(list);
    QCOMPARE(int(entry.list().size()), entry.rows);
    // Windows keep references to the lists; every call must hand out the same one.
    QCOMPARE(&entry.list(), &entry.list());
}

void tst_Lists::rows_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    // The row title is made of the list and the row number, such as "actions 122", so a failure
    // names its place. The samples favour first and last rows and texts with quotes, backslashes
    // or odd blanks.
    const auto add = [](const char *list, int row, const QString &text) {
        QTest::addRow("%s %d", list, row) << QString::fromLatin1(list) << row << text;
    };

    add("actions", 0, "No effect");
    add("actions", 9, "*Unknown");
    add("actions", 10, "PSI Special 1");
    add("actions", 122, "Mutter \\1\\");
    add("actions", 123, "Murmur \\2\\");
    add("actions", 124, "Whisper\\3\\");
    add("actions", 134, "Say \\tick-tock\\");
    add("actions", 153, "used the");
    add("actions", 246, "*Weapon");
    add("actions", 257, "Wolf down \\Fly Honey\\");
    add("actions", 298, "8th prayer ");
    add("actions", 302, "Giygas unknown attack)");
    add("actions", 312, "<name>");
    add("actions", 318, "You can't use the");
    add("effects", 298, "8th prayer ");
    add("effects", 318, "You can't use the ");

    add("battle sprites", 0, "0   - Invisible");
    add("battle sprites", 9, "9   - Ranboob");
    add("battle sprites", 10, "10  - P. Moldyman");
    add("battle sprites", 99, "99  - Cranky Lady");
    add("battle sprites", 100, "100 - Skate Punk");
    add("battle sprites", 110, "110 - Evil Eye");

    add("overworld sprites", 0, padded("Nothing", 18, "000"));
    add("overworld sprites", 79, padded("Vombo", 20, "079"));
    add("overworld sprites", 114, padded("\"I love vendu\" shirt guy", 1, "114"));
    add("overworld sprites", 358, padded("Have no idea!!!", 10, "358"));
    add("overworld sprites", 456, padded("Invisible (wtw enemy)", 4, "456"));
    add("overworld sprites", 463, padded("Big water ripple bottom", 2, "463"));

    add("music", 0, "None");
    add("music", 4, "None");
    add("music", 158, "Are you sure?Yep");
    add("music", 191, "Giygas weakened");

    add("death sounds", 0, "Normal");
    add("death sounds", 1, "Boss");
    add("orders", 0, "Random");
    add("orders", 1, "Random, Favor Third");
    add("orders", 2, "In Order");
    add("orders", 3, "Staggered Order");

    add("store items", 0, " Null");
    add("store items", 1, " Franklin badge");
    add("store items", 146, " Multi`bottle rocket");
    add("store items", 152, " Pair`of dirty socks");
    add("store items", 213, " Big league bat");
    add("store items", 234, " Peanut cheese`bar");
    add("store items", 253, " Carrot key");
    add("store items", 254, "null");
    add("store items", 255, "null");

    add("stores", 0, "Onett Drugstore 1");
    add("stores", 15, "Happy Happy Village Drugstore?");
    add("stores", 54, "Happy Happy Village Drugstore");
    add("stores", 64, "Dr. Andonut's Caveman Store");
}

void tst_Lists::rows()
{
    QFETCH(QString, list);
    QFETCH(int, row);
    QFETCH(QString, text);
    // QStringList::at needs a row inside the list, so a sample row must stay below the count given
    // in kLists.
    QCOMPARE(rowsOf(list).at(row), text);
}

// Every text that stands on more than one row, with its rows; no other text may repeat.
// A row typed twice or a neighbour's text pasted over a row shows up here.
void tst_Lists::repeatedTexts_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("repeats");
    // The format is that of repeatedTexts: groups in the order of their first row, joined by " |
    // ", each with its row numbers ascending. One string serves actions and effects, because the
    // single row in which they differ, 318, repeats in neither.
    const QString actions = "No effect: 0 1 2 | Attack: 4 5 | *Unknown: 9 135 148 248 266 276 277 | "
                            "Use a biting attack: 111 238 | Restores HP: 136 137 138 139 | "
                            "Recover PP: 142 143 | Restore HP: 144 146 147 | "
                            "Lose a gear and bolts: 236 314";
    QTest::newRow("actions") << "actions" << actions;
    QTest::newRow("effects") << "effects" << actions;
    // An empty string says that no name in the list may occur twice.
    QTest::newRow("battle sprites") << "battle sprites"
                                    << "";
    QTest::newRow("overworld sprites")
        << "overworld sprites"
        << "Ness in pajamas: 6 437 | Invisible: 106 376 381 439 440 441 | Zzz: 192 384 | "
           "Delivery truck: 207 459 | White delivery truck: 208 460 | Pay phone: 216 385 | "
           "Mole Playing Rough: 321 415 | Big water ripple top: 368 462 | "
           "Big water ripple bottom: 369 463 | Teddy Bear (front): 379 380 | "
           "Magic Butterfly: 413 432";
    QTest::newRow("music") << "music"
                           << "None: 0 4 | Ness' house: 10 23 | Pink Cloud: 37 117 | Zombie Threed: 44 53 | "
                              "Giygas death: 75 190 | Return to your body: 90 181 | "
                              "Stonehenge destructs: 109 145 | Onett at night 2: 114 132 | "
                              "Your Sanctuary boss: 134 155 | Sound Stone: 168 189 | "
                              "Pokey escapes: 172 177 180";
    // The doubled blanks after the bars are meant: one belongs to the separator and one is the
    // leading blank of the item's text.
    QTest::newRow("store items")
        << "store items"
        << " Big league bat: 22 213 |  Platinum band: 68 216 |  Diamond band: 69 217 | "
           " Lucky sandwich: 226 227 228 229 230 231 | null: 254 255";
    QTest::newRow("stores") << "stores"
                            << "";
}

// Groups the rows by name and writes the groups of two or more as one line of text, so that a
// missing, extra or moved repeat shows in a single comparison.
void tst_Lists::repeatedTexts()
{
    QFETCH(QString, list);
    QFETCH(QString, repeats);
    const QStringList rows = rowsOf(list);
    std::map<QString, QList<int>> rowsByName;
    // The map sorts by name, so this list keeps the order in which names first appear, which is
    // the order the expected text uses.
    QList<QString> firstSeen;
    for (int row = 0; row < rows.size(); ++row) {
        const QString name = nameOf(list, rows.at(row));
        // Indexing the map creates an empty list for a new name; it is empty only on the first
        // meeting, before the row is added below.
        if (rowsByName[name].isEmpty())
            firstSeen << name;
        rowsByName[name] << row;
    }
    QStringList found;
    for (const QString &name : firstSeen) {
        const QList<int> &at = rowsByName[name];
        if (at.size() < 2)
            continue;
        QStringList numbers;
        for (int row : at)
            numbers << QString::number(row);
        found << name + ": " + numbers.join(' ');
    }
    QCOMPARE(found.join(" | "), repeats);
}

// Blanks at either end are invisible in a drop-down, so they must be exactly where the
// game's lists have them. Only printable ASCII is allowed: a backslash typed as a C++
// escape ("\t", "\1") would turn into a control character here.
void tst_Lists::blanksAndCharacters_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QList<int>>("leadingBlank");
    QTest::addColumn<QList<int>>("trailingBlank");
    QTest::newRow("actions") << "actions" << QList<int>{} << QList<int>{298};
    // Row 318 ends in a blank here but not in the actions, the one difference between the two
    // lists.
    QTest::newRow("effects") << "effects" << QList<int>{} << QList<int>{298, 318};
    QTest::newRow("battle sprites") << "battle sprites" << QList<int>{} << QList<int>{};
    QTest::newRow("overworld sprites") << "overworld sprites" << QList<int>{} << QList<int>{};
    QTest::newRow("music") << "music" << QList<int>{} << QList<int>{};
    QTest::newRow("death sounds") << "death sounds" << QList<int>{} << QList<int>{};
    QTest::newRow("orders") << "orders" << QList<int>{} << QList<int>{};
    // Rows 254 and 255 are "null" without a leading blank, so the range stops at 253.
    QTest::newRow("store items") << "store items" << range(0, 253) << QList<int>{};
    QTest::newRow("stores") << "stores" << QList<int>{} << QList<int>{};
}

void tst_Lists::blanksAndCharacters()
{
    QFETCH(QString, list);
    QFETCH(QList<int>, leadingBlank);
    QFETCH(QList<int>, trailingBlank);
    const QStringList rows = rowsOf(list);
    for (int row = 0; row < rows.size(); ++row) {
        const QString &text = rows.at(row);
        // Shown on failure, with the text in quotes so that blanks at its ends can be seen.
        const QByteArray where = QByteArray::number(row) + ": \"" + text.toUtf8() + '"';
        QVERIFY2(text.trimmed().size() > 0, where.constData());
        // Comparing the two truth values checks both directions: a listed row must have the blank
        // and an unlisted row must not. The next check limits it to a single one.
        QVERIFY2(text.startsWith(' ') == leadingBlank.contains(row), where.constData());
        QVERIFY2(!text.startsWith("  "), where.constData());
        QVERIFY2(text.endsWith(' ') == trailingBlank.contains(row), where.constData());
        QVERIFY2(!text.endsWith("  "), where.constData());
        for (QChar c : text)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7F, where.constData());
    }
}

void tst_Lists::effectsDifferFromActionsOnlyAtRow318()
{
    const std::vector<std::string> &actions = actionLabels();
    const std::vector<std::string> &effects = effectLabels();
    // A failed comparison leaves the test at once, so the loop can index both lists with the same
    // row.
    QCOMPARE(effects.size(), actions.size());
    for (std::size_t row = 0; row < actions.size(); ++row) {
        const std::string expected = row == 318 ? actions[row] + ' ' : actions[row];
        QVERIFY2(effects[row] == expected, qPrintable(QString::number(row)));
    }
}

void tst_Lists::battleLabelsCarryTheirRowNumber()
{
    const QStringList rows = rowsOf("battle sprites");
    for (int row = 0; row < rows.size(); ++row) {
        const QString &label = rows.at(row);
        // The number fills four columns from the left, so row 10 must start with "10  ".
        QVERIFY2(label.left(4) == QString::number(row).leftJustified(4, ' '), qPrintable(label));
        QVERIFY2(label.mid(4, 2) == "- ", qPrintable(label));
        // The size is tested first because at(6) needs a seventh character. A blank there would
        // mean a name shifted to the right.
        QVERIFY2(label.size() > 6 && label.at(6) != ' ', qPrintable(label));
    }
}

void tst_Lists::overworldLabelsCarryTheirRowNumber()
{
    const QStringList rows = rowsOf("overworld sprites");
    for (int row = 0; row < rows.size(); ++row) {
        const QString &label = rows.at(row);
        // 25 characters of name field and 3 digits. The checks below count positions from both
        // ends and rely on this length.
        QVERIFY2(label.size() == 28, qPrintable(label));
        QVERIFY2(label.right(3) == QString::number(row).rightJustified(3, '0'), qPrintable(label));
        // The name fills at most 24 of the 25 name characters.
        QVERIFY2(label.at(24) == ' ', qPrintable(label));
    }
}

// Nothing here needs an application object, so the main function is generated without one.
QTEST_APPLESS_MAIN(tst_Lists)

#include "tst_lists.moc"
