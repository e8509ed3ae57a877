#include "editors/frmEnemies.h"

#include "editors/EnemyActionsTab.h"
#include "editors/EnemyControls.h"
#include "editors/EnemyDataTab.h"
#include "editors/EnemyGfxTab.h"
#include "editors/EnemyStatsTab.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/RecordKinds.h"
#include "ui/ButtonHeight.h"
#include "ui/RecordForm.h"
#include "ui/Twips.h"
#include "ui/TypeToFind.h"
#include "ui/UserMessages.h"
#include "ui/ValueComboBox.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>

namespace
{

// All four frames share one place and are children of the window, so visibility alone decides
// which one is seen; strpMain_Click() sets it.
QGroupBox *frame(QWidget *window, int index, const QString &title, int width)
{
    auto *box = new QGroupBox(title, window);
    box->setObjectName(QStringLiteral("frameMain(%1)").arg(index));
    placeTwips(box, 120, 360, width, 5895);
    return box;
}

// How the undo step and a write failure name the record: "Enemy 12 (Wild Slug)".
QString enemyName(int record, const std::string &name)
{
    const QString text = QString::fromStdString(name).trimmed();
    if (text.isEmpty())
        return QStringLiteral("Enemy %1").arg(record);
    return QStringLiteral("Enemy %1 (%2)").arg(record).arg(text);
}

} // namespace

frmEnemies::frmEnemies(RomDocument *document, QWidget *parent)
    : QWidget(parent), RecordWindow(this, document, QStringLiteral("the enemy window"), kTabs)
{
    setObjectName(QStringLiteral("frmEnemies"));
    setWindowTitle(QStringLiteral("Enemies"));
    setFixedSize(Twips::size(this, 9360, 6360));

    // The tab strip fills the window (its own 9375 x 6375 twips would stand one pixel out
    // of it); the frames lie on it, one shown at a time.
    m_strpMain = new QTabWidget(this);
    m_strpMain->setObjectName(QStringLiteral("strpMain"));
    m_strpMain->setGeometry(rect());
    // A tab for each group of the enemy's fields, named as the kind names the group.
    for (int tab = 0; tab < kTabs; ++tab)
        m_strpMain->addTab(new QWidget(m_strpMain), QString::fromLatin1(RecordKinds::enemies.groupName(tab)));

    int labelIndex = 0;
    m_frameMain[StatsTab] = frame(this, StatsTab, QStringLiteral("Enemy Stats: "), 8895);
    m_stats = std::make_unique<EnemyStatsTab>(m_frameMain[StatsTab], labelIndex);
    m_frameMain[ActionsTab] = frame(this, ActionsTab, QStringLiteral("Enemy Actions: "), 9135);
    m_actions = std::make_unique<EnemyActionsTab>(m_frameMain[ActionsTab], labelIndex, m_document);
    m_frameMain[GfxTab] = frame(this, GfxTab, QStringLiteral("Gfx / Sound: "), 9135);
    m_gfx = std::make_unique<EnemyGfxTab>(m_frameMain[GfxTab], labelIndex);
    m_gfx->followDocument(m_document);
    m_frameMain[DataTab] = frame(this, DataTab, QStringLiteral("Enemy Data: "), 9135);
    m_data = std::make_unique<EnemyDataTab>(m_frameMain[DataTab], labelIndex);
    for (int tab = 0; tab < kTabs; ++tab)
        TypeToFind::install(selectorOf(tab));

    // The button belongs to no frame and stays above whichever one is shown.
    m_cmdApply = new QPushButton(QStringLiteral("Apply Changes"), this);
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    placeTwips(m_cmdApply, 7080, 5400, 1695, 495);
    fitCaptionHeight(m_cmdApply);
    m_cmdApply->raise();

    connect(m_strpMain, &QTabWidget::currentChanged, this, &frmEnemies::strpMain_Click);
    // The frames lie on the window, not in the tab strip, so its own keys never see a key
    // typed in a field: the window steps through the tabs itself, from any of its fields.
    const std::pair<QKeySequence, int> steps[] = {{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                                  {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    for (const auto &[keys, step] : steps) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] {
            const int count = m_strpMain->count();
            m_strpMain->setCurrentIndex((m_strpMain->currentIndex() + step + count) % count);
            selectorOf(m_strpMain->currentIndex())->setFocus(Qt::ShortcutFocusReason);
        });
    }
    for (int tab = 0; tab < kTabs; ++tab)
        connect(selectorOf(tab), &QComboBox::currentIndexChanged, this, [this, tab] { choose(tab); });
    connect(m_cmdApply, &QPushButton::clicked, this, &frmEnemies::ApplyChanges);
    if (m_document)
        connect(m_document, &RomDocument::changed, this, &frmEnemies::documentChanged);

    // Each tab keeps its edits as a page of its own, over the fields its form made.
    for (int tab = 0; tab < kTabs; ++tab)
        trackEdits(tab, m_frameMain[tab], formOf(tab), selectorOf(tab));

    m_argKinds = ArgumentKinds::BuildArgKinds();
    if (isOpen())
        showFirst();
    else
        m_stats->FillItemList({});
    m_strpMain->setCurrentIndex(StatsTab);
    strpMain_Click();
}

frmEnemies::~frmEnemies() = default;

// Tests the pointer first, so a window without a document stops here and does not ask for an open
// ROM.
bool frmEnemies::isOpen()
{
    return m_document && requireOpenRom(this, m_document);
}

// Reads the image afresh on each call and uses the document without a test, so callers make sure
// first that one is there.
EnemyRecord::Bytes frmEnemies::readRecord(int record) const
{
    return EnemyRecord::read(record, m_document->reader());
}

// Any number that is not one of the first three tabs falls through to Data; controlOf() does the
// same.
ValueComboBox *frmEnemies::selectorOf(int tab) const
{
    return tab == StatsTab     ? m_stats->selector()
           : tab == ActionsTab ? m_actions->selector()
           : tab == GfxTab     ? m_gfx->selector()
                               : m_data->selector();
}

const RecordForm &frmEnemies::formOf(int tab) const
{
    return tab == StatsTab     ? m_stats->form()
           : tab == ActionsTab ? m_actions->form()
           : tab == GfxTab     ? m_gfx->form()
                               : m_data->form();
}

void frmEnemies::showFirst()
{
    // Showing an enemy chooses rows of the item list and looks up argument kinds, so those
    // come first.
    const QStringList itemNames = EnemyControls::toQt(EnemyRecord::readItemNames(m_document->reader()));
    m_stats->FillItemList(itemNames);
    const QStringList rows = EnemyControls::toQt(EnemyRecord::readSelectorRows(m_document->reader()));
    FillEnemyLists(rows);
    // Every tab shows record 0: it is read once, and the names just read serve the argument
    // lists as they are. Choosing an enemy on the Gfx / Sound tab, and only there, hands its
    // bytes to the clipboard.
    const EnemyRecord::Bytes first = readRecord(0);
    QGuiApplication::clipboard()->setText(QString::fromStdString(EnemyRecord::dump(first)));
    for (int tab = 0; tab < kTabs; ++tab)
        showOn(tab, 0, first, {rows, itemNames});
}

void frmEnemies::FillEnemyLists(const QStringList &rows)
{
    for (int tab = 0; tab < kTabs; ++tab) {
        ValueComboBox *selector = selectorOf(tab);
        selector->setRows(rows);
        // Choosing row 0 must stay silent: the signal would run the Show method of the tab, while
        // the constructor shows record 0 itself from a single read.
        const QSignalBlocker blocker(selector);
        selector->setCurrentIndex(0);
    }
}

void frmEnemies::showOn(int tab, int record, const EnemyRecord::Bytes &bytes,
                        EnemyActionsTab::Sources sources)
{
    const auto t = static_cast<std::size_t>(tab);
    {
        const RecordEdits::Filling filling(edits(tab));
        switch (tab) {
        case StatsTab:
            m_stats->show(bytes);
            break;
        case ActionsTab:
            m_actions->show(bytes, m_argKinds, m_document->reader(), std::move(sources));
            break;
        case GfxTab:
            m_gfx->show(bytes);
            break;
        default:
            m_data->show(bytes);
            break;
        }
    }
    m_shown[t] = record;
    m_shownBytes[t] = bytes;
    takeAsShown(tab, EnemyRecord::offsetOf(record), {bytes.begin(), bytes.end()});
}

void frmEnemies::reloadShown(int tab)
{
    const int record = m_shown[static_cast<std::size_t>(tab)];
    if (record >= 0)
        showOn(tab, record, readRecord(record));
}

void frmEnemies::choose(int tab)
{
    ValueComboBox *selector = selectorOf(tab);
    const int k = selector->currentIndex();
    if (!mayShow(tab, selector, k, m_shown[static_cast<std::size_t>(tab)]))
        return;
    const EnemyRecord::Bytes record = readRecord(k);
    // Choosing an enemy on this tab, and only this one, hands its bytes to the clipboard.
    if (tab == GfxTab)
        QGuiApplication::clipboard()->setText(QString::fromStdString(EnemyRecord::dump(record)));
    showOn(tab, k, record);
}

// With no current tab the index is -1, which matches no frame, and all are hidden.
void frmEnemies::strpMain_Click()
{
    const int shown = m_strpMain->currentIndex();
    for (int t = 0; t < kTabs; ++t)
        m_frameMain[t]->setVisible(t == shown);
}

void frmEnemies::documentChanged(quint32 offset, quint32 length)
{
    if (!m_document)
        return;
    const std::uint64_t first = offset;
    const std::uint64_t end = first + length;

    // Enemy records: their names in every list that names enemies, and the tabs that show
    // them when the bytes a tab shows are no longer what it shows.
    const auto table = static_cast<std::uint64_t>(EnemyRecord::kTable);
    const std::uint64_t tableEnd = table + std::uint64_t{EnemyRecord::kSize} * EnemyRecord::kCount;
    if (first < tableEnd && end > table) {
        const int from = static_cast<int>((std::max(first, table) - table) / EnemyRecord::kSize);
        const int to = static_cast<int>((std::min(end, tableEnd) - 1 - table) / EnemyRecord::kSize);
        for (int k = from; k <= to; ++k) {
            const QString row = QString::fromStdString(
                EnemyRecord::selectorRow(k, EnemyRecord::readName(k, m_document->reader())));
            for (int tab = 0; tab < kTabs; ++tab) {
                QComboBox *selector = selectorOf(tab);
                if (k < selector->count())
                    selector->setItemText(k, row);
            }
            m_actions->renameEnemy(k, row);
            for (int tab = 0; tab < kTabs; ++tab) {
                if (m_shown[static_cast<std::size_t>(tab)] != k)
                    continue;
                const EnemyRecord::Bytes now = readRecord(k);
                // A tab being written is shown again once its write is done.
                if (EnemyRecord::differsOn(static_cast<EnemyRecord::Tab>(tab), now,
                                           m_shownBytes[static_cast<std::size_t>(tab)]) &&
                    followsFile(tab))
                    showOn(tab, k, now);
            }
        }
    }

    // Item names, as the item list and the argument lists of items show them.
    const auto items = static_cast<std::uint64_t>(ItemRecord::offset(ItemRecord::kFirstItem));
    const auto itemsEnd = static_cast<std::uint64_t>(ItemRecord::offset(ItemRecord::kLastItem + 1));
    if (first < itemsEnd && end > items) {
        for (int item = ItemRecord::kFirstItem; item <= ItemRecord::kLastItem; ++item) {
            const auto name = static_cast<std::uint64_t>(ItemRecord::offset(item));
            if (name >= end || name + ItemRecord::kNameLength <= first)
                continue;
            const QString text = QString::fromStdString(ItemRecord::readName(item, m_document->reader()));
            m_stats->renameItem(item, text);
            m_actions->renameItem(item, text);
        }
    }
}

QString frmEnemies::recordName(int tab) const
{
    const auto t = static_cast<std::size_t>(tab);
    return QStringLiteral("%1 on the %2 tab")
        .arg(enemyName(m_shown[t], EnemyRecord::name(m_shownBytes[t])), m_strpMain->tabText(tab));
}

QString frmEnemies::pageName(int tab) const
{
    return m_strpMain->tabText(tab);
}

void frmEnemies::listsReopened()
{
    // Every list that names enemies or items, and the tabs without edits, as the file holds
    // them now.
    documentChanged(static_cast<quint32>(EnemyRecord::kTable), EnemyRecord::kSize * EnemyRecord::kCount);
    const long items = ItemRecord::offset(ItemRecord::kFirstItem);
    documentChanged(static_cast<quint32>(items),
                    static_cast<quint32>(ItemRecord::offset(ItemRecord::kLastItem + 1) - items));
}

void frmEnemies::ApplyChanges()
{
    applyShown(m_strpMain->currentIndex());
}

bool frmEnemies::applyShown(int tab)
{
    if (!isOpen())
        return false;
    const auto t = static_cast<std::size_t>(tab);
    const int k = m_shown[t];
    if (k < 0)
        return false;
    // Only the fields of the tab that the user changed are written; every other byte of the
    // record goes back as the file holds it. The step and a failure name the enemy as it
    // was, the status bar as it is called now; each tab chooses its own enemy, so both name
    // the tab it comes from.
    const QString onTab = QStringLiteral(", %1 tab").arg(m_strpMain->tabText(tab));
    const QString writing = enemyName(k, EnemyRecord::name(m_shownBytes[t])) + onTab;
    QString written = writing;
    std::optional<Refusal> refusal;
    if (const auto built = formOf(tab).build(edits(tab).read(), refusal)) {
        EnemyRecord::Bytes bytes{};
        std::copy_n(built->begin(), std::min(built->size(), bytes.size()), bytes.begin());
        written = enemyName(k, EnemyRecord::name(bytes)) + onTab;
    }
    return applyRecord(tab, writing, written, recordName(tab));
}
