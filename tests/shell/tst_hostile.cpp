// Every window against images that are not the game: all zeros, all 0xFF and seeded noise.
// Each is opened through the desktop with every editor window open at once; every record
// of every window (every enemy on each of the three tabs) is chosen and applied twice
// without a change. Nothing may crash, nothing may be refused, no byte outside the fields
// of the chosen record may change, and the second Apply must leave the file exactly as the
// first did.
#include "editors/GameTableModel.h"
#include "editors/frmGameTable.h"
#include "records/battle/BattleSpriteTable.h"
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/PsiNameTable.h"
#include "records/kinds/game/GameKinds.h"
#include "records/kinds/mdStore.h"
#include "records/sprites/mdSprite.h"
#include "shell/frmDesktop.h"
#include "sprites/frmBattleSprites.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"
#include "tests/fuzz/EnemyTabBytes.h"
#include "tools/SampleRom.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <random>

namespace
{

struct Range {
    std::uint32_t offset;
    std::uint32_t length;
};

// One window's walk over its records.
struct Walk {
    const char *name;
    const char *key; // the navigator key that opens the window
    int records;
    const char *button;
    Range span; // holds every byte the window may write for any record
    std::function<void(QWidget *, int)> choose;
    std::function<std::vector<Range>(int)> allowed; // the bytes of one record it may write
};

template <typename T> T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("%s has no control %s", qPrintable(window->objectName()), name);
    return found;
}

std::vector<Range> enemyBytes(int record, int tab)
{
    std::vector<Range> ranges;
    const auto own = EnemyTabBytes::of(tab);
    for (int i = 0; i < EnemyRecord::kSize; ++i) {
        if (own[static_cast<std::size_t>(i)])
            ranges.push_back({static_cast<std::uint32_t>(EnemyRecord::offsetOf(record) + i), 1});
    }
    return ranges;
}

Walk enemyWalk(const char *name, int tab)
{
    return {
        name,
        "root|enemies",
        EnemyRecord::kCount,
        "cmdApply",
        {static_cast<std::uint32_t>(EnemyRecord::kTable), EnemyRecord::kCount * EnemyRecord::kSize},
        [tab](QWidget *w, int record) {
            static const char *const selectors[] = {"cbEnemy", "cbActEnemy", "cbGfxEnemies", "cbDataEnemy"};
            child<QTabWidget>(w, "strpMain")->setCurrentIndex(tab);
            child<QComboBox>(w, selectors[tab])->setCurrentIndex(record);
        },
        [tab](int record) { return enemyBytes(record, tab); }};
}

Range spriteTiles(int n)
{
    const SpriteEntry &s = Sprites[static_cast<std::size_t>(n)];
    return {static_cast<std::uint32_t>(s.address), static_cast<std::uint32_t>(s.width * s.height * 32)};
}

// The battle sprites: a stream may lie anywhere in the image, and Save may write only the
// bytes of the shown sprite's own stream (none when it does not decode).
Walk battleWalk()
{
    auto stream = std::make_shared<std::vector<Range>>();
    return {"battle sprites",
            "tools|battlesprites",
            BattleSpriteTable::kCount,
            "cmdBattleSave",
            {0, static_cast<std::uint32_t>(SampleRom::kSize)},
            [stream](QWidget *w, int record) {
                child<QComboBox>(w, "cbBattleSprite")->setCurrentIndex(record);
                auto *battle = qobject_cast<frmBattleSprites *>(w);
                stream->clear();
                if (battle && battle->shownSprite().ok())
                    stream->push_back({static_cast<std::uint32_t>(battle->shownSprite().offset),
                                       static_cast<std::uint32_t>(battle->shownSprite().streamLength)});
            },
            [stream](int) { return *stream; }};
}

std::vector<Walk> walks()
{
    return {
        {"items",
         "root|items",
         ItemRecord::kLastItem,
         "cmdApply",
         {static_cast<std::uint32_t>(ItemRecord::offset(0)),
          (ItemRecord::kLastItem + 1) * ItemRecord::kRecordSize},
         [](QWidget *w, int index) { child<QComboBox>(w, "cbItem")->setCurrentIndex(index); },
         [](int index) {
             return std::vector<Range>{
                 {static_cast<std::uint32_t>(ItemRecord::offset(index + 1)), ItemRecord::kEditedSize}};
         }},
        {"stores",
         "root|stores",
         mdStore::kStoreCount,
         "cmdApply",
         {static_cast<std::uint32_t>(mdStore::kTableOffset), mdStore::kStoreCount * mdStore::kSlotCount},
         [](QWidget *w, int store) { child<QComboBox>(w, "cmbstores")->setCurrentIndex(store); },
         [](int store) {
             return std::vector<Range>{
                 {static_cast<std::uint32_t>(mdStore::storeOffset(store)), mdStore::kSlotCount}};
         }},
        {"PSI names",
         "root|psi",
         1,
         "cmdApply",
         {static_cast<std::uint32_t>(PsiNameTable::kTableOffset),
          PsiNameTable::kSlotCount * PsiNameTable::kSlotSize},
         [](QWidget *, int) {},
         [](int) {
             return std::vector<Range>{{static_cast<std::uint32_t>(PsiNameTable::kTableOffset),
                                        PsiNameTable::kSlotCount * PsiNameTable::kSlotSize}};
         }},
        enemyWalk("enemies, Stats", EnemyTabBytes::Stats),
        enemyWalk("enemies, Actions", EnemyTabBytes::Actions),
        enemyWalk("enemies, Gfx / Sound", EnemyTabBytes::Gfx),
        enemyWalk("enemies, Data", EnemyTabBytes::Data),
        {"sprites",
         "root|sprites",
         kSpriteCount,
         "cmdSave",
         {static_cast<std::uint32_t>(kFirstSpriteAddress),
          static_cast<std::uint32_t>(kSpriteGraphicsEnd - kFirstSpriteAddress)},
         [](QWidget *w, int n) { child<QSpinBox>(w, "udPicker")->setValue(n); },
         [](int n) { return std::vector<Range>{spriteTiles(n)}; }},
        battleWalk(),
    };
}

std::vector<std::uint8_t> image(const QString &kind, std::uint32_t seed)
{
    if (kind == QLatin1String("zeros"))
        return std::vector<std::uint8_t>(SampleRom::kSize, 0x00);
    if (kind == QLatin1String("ones"))
        return std::vector<std::uint8_t>(SampleRom::kSize, 0xFF);
    std::vector<std::uint8_t> bytes(SampleRom::kSize);
    std::mt19937 noise(seed);
    // Uniform noise almost never holds a 16-bit value that a list has a row for (an action
    // below 319, an overworld sprite below 464), so the other kind makes half of its bytes
    // 0, 1 or 2: then such values are common, and so are arguments of every kind.
    const bool small = kind == QLatin1String("small numbers");
    for (auto &b : bytes) {
        const std::uint32_t n = noise();
        b = small && (n & 1) ? static_cast<std::uint8_t>((n >> 8) % 3) : static_cast<std::uint8_t>(n >> 24);
    }
    return bytes;
}

// The file as it lies on disk, read through a handle of its own.
class Disk
{
public:
    explicit Disk(const QString &path) : m_file(path) { m_file.open(QIODevice::ReadOnly); }
    QByteArray read(const Range &range)
    {
        m_file.seek(range.offset);
        return m_file.read(range.length);
    }
    QByteArray all()
    {
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    QFile m_file;
};

bool inside(const std::vector<Range> &ranges, std::uint32_t offset)
{
    for (const Range &r : ranges) {
        if (offset >= r.offset && offset - r.offset < r.length)
            return true;
    }
    return false;
}

QString hex(std::uint32_t value)
{
    return QStringLiteral("0x%1")
        .arg(value, 0, 16)
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}

// Where `after` differs from `before` outside what the record may write; empty when nowhere.
QString strayChange(const QByteArray &before, const QByteArray &after, const Range &span,
                    const std::vector<Range> &allowed)
{
    if (after.size() != before.size())
        return QStringLiteral("the span read back %1 bytes, not %2").arg(after.size()).arg(before.size());
    for (int i = 0; i < before.size(); ++i) {
        const std::uint32_t offset = span.offset + static_cast<std::uint32_t>(i);
        if (before.at(i) != after.at(i) && !inside(allowed, offset))
            return QStringLiteral("byte %1 changed from %2 to %3")
                .arg(hex(offset), hex(quint8(before.at(i))), hex(quint8(after.at(i))));
    }
    return QString();
}

QString firstDifference(const QByteArray &a, const QByteArray &b, std::uint32_t base)
{
    for (int i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a.at(i) != b.at(i))
            return QStringLiteral("byte %1 went from %2 to %3")
                .arg(hex(base + static_cast<std::uint32_t>(i)), hex(quint8(a.at(i))), hex(quint8(b.at(i))));
    }
    return a.size() == b.size() ? QString() : QStringLiteral("the size changed");
}

} // namespace

class tst_Hostile : public QObject
{
    Q_OBJECT

private slots:
    void applyWithoutChanges_data();
    void applyWithoutChanges();
};

void tst_Hostile::applyWithoutChanges_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<std::uint32_t>("seed");
    // Saving a sprite costs a write per byte of its tiles, and any 32 bytes are a tile: the
    // second noise image takes every eighth sprite only.
    QTest::addColumn<int>("spriteStep");
    QTest::newRow("all 0x00") << QStringLiteral("zeros") << 0u << 1;
    QTest::newRow("all 0xFF") << QStringLiteral("ones") << 0u << 1;
    QTest::newRow("noise") << QStringLiteral("noise") << 1u << 1;
    QTest::newRow("noise of small numbers") << QStringLiteral("small numbers") << 2u << 8;
}

void tst_Hostile::applyWithoutChanges()
{
    QFETCH(QString, kind);
    QFETCH(std::uint32_t, seed);
    QFETCH(int, spriteStep);
    TestRom rom(image(kind, seed));
    rom.rom().close();

    frmDesktop desktop;
    // Such an image carries no game title: the desktop asks, and the answer is yes.
    QVERIFY(desktop.openRom(rom.path()));
    rom.messages().texts.clear();
    const std::vector<Walk> all = walks();
    for (const Walk &walk : all)
        QVERIFY2(desktop.openWindow(QLatin1String(walk.key)), walk.key);
    QVERIFY2(rom.messages().texts.isEmpty(), qPrintable(rom.messages().texts.join('\n')));

    Disk disk(rom.path());
    const QByteArray original = disk.all();
    QCOMPARE(original.size(), qsizetype(SampleRom::kSize));
    std::vector<bool> writable(original.size(), false);

    for (const Walk &walk : all) {
        QWidget *window = desktop.window(QLatin1String(walk.key));
        QVERIFY(window);
        auto *button = child<QPushButton>(window, walk.button);
        QByteArray shown = disk.read(walk.span);
        const int step = qstrcmp(walk.key, "root|sprites") == 0 ? spriteStep : 1;
        for (int record = 0; record < walk.records; record += step) {
            if (record + step >= walk.records)
                record = walk.records - 1; // the last record is always taken
            const auto where = [&] { return QStringLiteral("%1, record %2: ").arg(walk.name).arg(record); };
            walk.choose(window, record);
            const std::vector<Range> allowed = walk.allowed(record);
            for (const Range &r : allowed) {
                for (std::uint32_t i = 0; i < r.length; ++i)
                    writable[r.offset + i] = true;
            }

            button->click();
            const QByteArray first = disk.read(walk.span);
            const QString stray = strayChange(shown, first, walk.span, allowed);
            QVERIFY2(stray.isEmpty(), qPrintable(where() + stray));

            button->click();
            const QByteArray second = disk.read(walk.span);
            const QString moved = firstDifference(first, second, walk.span.offset);
            QVERIFY2(moved.isEmpty(),
                     qPrintable(where() + "the second Apply changed what the first wrote: " + moved));
            QVERIFY2(rom.messages().texts.isEmpty(), qPrintable(where() + rom.messages().texts.join('\n')));
            shown = second;
        }
    }

    // Every game table's grid, every cell it lets the user edit typed over with what it
    // shows, then applied twice: whatever the image's pointers lead to, nothing is written
    // and nothing refused.
    const QByteArray beforeGrids = disk.all();
    for (const RecordKind *kind : GameKinds::all()) {
        const QString key = QStringLiteral("tables|") + QLatin1String(kind->tableName);
        QVERIFY2(desktop.openWindow(key), qPrintable(key));
        auto *grid = qobject_cast<frmGameTable *>(desktop.window(key));
        QVERIFY(grid);
        GameTableModel &model = *grid->model();
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < model.columnCount(); ++c) {
                const QModelIndex index = model.index(r, c);
                (void)index.data(Qt::DisplayRole); // what the referred record is named
                if (model.flags(index) & Qt::ItemIsEditable)
                    QVERIFY2(model.setData(index, index.data(Qt::EditRole)),
                             qPrintable(key + model.lastRefusal()));
            }
        }
        auto *button = child<QPushButton>(grid, "cmdApply");
        button->click();
        button->click();
        QVERIFY2(rom.messages().texts.isEmpty(), qPrintable(key + ": " + rom.messages().texts.join('\n')));
        QVERIFY2(disk.all() == beforeGrids, qPrintable(key + QStringLiteral(" wrote bytes")));
    }

    // Across the whole file, only bytes that some chosen record may write have changed.
    const QByteArray now = disk.all();
    QCOMPARE(now.size(), original.size());
    for (int i = 0; i < now.size(); ++i) {
        if (now.at(i) != original.at(i) && !writable[static_cast<std::size_t>(i)])
            QFAIL(qPrintable(
                QStringLiteral("byte %1 outside every edited field changed").arg(hex(std::uint32_t(i)))));
    }
    // The first Apply that changed a byte copied the image as it was opened; Applies that
    // change nothing write nothing, not even the backup.
    QFile backup(rom.path() + QStringLiteral(".bak"));
    if (now == original) {
        QVERIFY(!backup.exists());
    } else {
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QVERIFY(backup.readAll() == original);
    }
}

QTEST_DESIGN_FONT_MAIN(tst_Hostile)
#include "tst_hostile.moc"
