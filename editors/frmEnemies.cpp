#include "editors/frmEnemies.h"

#include "editors/EnemyActionsTab.h"
#include "editors/EnemyControls.h"
#include "editors/EnemyDataTab.h"
#include "editors/EnemyGfxTab.h"
#include "editors/EnemyStatsTab.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/RecordKinds.h"
#include "ui/ButtonHeight.h"
#include "ui/GameNameValidator.h"
#include "ui/RecordWindow.h"
#include "ui/Twips.h"
#include "ui/TypeToFind.h"
#include "ui/UserMessages.h"
#include "ui/ValueComboBox.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>

namespace
{

QGroupBox *frame(QWidget *window, int index, const QString &title, int width)
{
    auto *box = new QGroupBox(title, window);
    box->setObjectName(QStringLiteral("frameMain(%1)").arg(index));
    placeTwips(box, 120, 360, width, 5895);
    return box;
}

// How the undo step and a write failure name the record: "Enemy 12 (Wild Slug)".
QString recordName(int record, const std::string &name)
{
    const QString text = QString::fromStdString(name).trimmed();
    if (text.isEmpty())
        return QStringLiteral("Enemy %1").arg(record);
    return QStringLiteral("Enemy %1 (%2)").arg(record).arg(text);
}

} // namespace

frmEnemies::frmEnemies(RomDocument *document, QWidget *parent) : QWidget(parent), m_document(document)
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
    connect(m_stats->selector(), &QComboBox::currentIndexChanged, this, &frmEnemies::ShowStats);
    connect(m_actions->selector(), &QComboBox::currentIndexChanged, this, &frmEnemies::ShowActions);
    connect(m_gfx->selector(), &QComboBox::currentIndexChanged, this, &frmEnemies::ShowGfx);
    connect(m_data->selector(), &QComboBox::currentIndexChanged, this, &frmEnemies::ShowData);
    connect(m_cmdApply, &QPushButton::clicked, this, &frmEnemies::ApplyChanges);
    if (m_document)
        connect(m_document, &RomDocument::changed, this, &frmEnemies::documentChanged);

    // Showing an enemy chooses rows of the item, frequency and type lists and looks up
    // argument kinds, so those come first.
    const bool open = isOpen();
    m_stats->FillFreqList();
    QStringList itemNames;
    if (open)
        itemNames = EnemyControls::toQt(EnemyRecord::readItemNames(m_document->reader()));
    m_stats->FillItemList(itemNames);
    m_stats->FillTypeList();
    m_argKinds = ArgumentKinds::BuildArgKinds();
    if (open) {
        const QStringList rows = EnemyControls::toQt(EnemyRecord::readSelectorRows(m_document->reader()));
        FillEnemyLists(rows);
        // Every tab shows record 0: it is read once, and the names just read serve the
        // argument lists as they are.
        const EnemyRecord::Bytes first = readRecord(0);
        m_stats->show(first);
        m_actions->show(first, m_argKinds, m_document->reader(), {rows, itemNames});
        // Choosing an enemy on the Gfx / Sound tab, and only there, hands its bytes to the
        // clipboard.
        QGuiApplication::clipboard()->setText(QString::fromStdString(EnemyRecord::dump(first)));
        m_gfx->show(first);
        m_data->show(first);
        m_shown.fill(0);
        m_shownBytes.fill(first);
    }
    m_strpMain->setCurrentIndex(StatsTab);
    strpMain_Click();

    GameNameValidator::limit(m_stats->nameBox(), EnemyRecord::kNameLastIndex + 1);
    EditorState::showModifiedMark(this);
    for (int tab = 0; tab < kTabs; ++tab) {
        // Each control of the tab with its field of the record's table.
        std::vector<FieldBinding> bindings;
        for (const RecordField *field : EnemyRecord::fieldsOf(static_cast<EnemyRecord::Tab>(tab))) {
            if (QWidget *control = controlOf(tab, field->id))
                bindings.push_back({field, control});
        }
        m_tabEdits[static_cast<std::size_t>(tab)] = RecordEdits(
            m_frameMain[tab], std::move(bindings),
            [this, tab](const std::vector<std::uint8_t> &base,
                        std::optional<Refusal> &refusal) -> std::optional<std::vector<std::uint8_t>> {
                EnemyRecord::Bytes bytes{};
                std::copy_n(base.begin(), std::min(base.size(), bytes.size()), bytes.begin());
                const std::optional<EnemyRecord::Bytes> record = fromControls(tab, bytes, refusal);
                if (!record)
                    return std::nullopt;
                return std::vector<std::uint8_t>(record->begin(), record->end());
            });
        EditorState::watchControls(m_frameMain[tab], selectorOf(tab), this, [this, tab] { updateMark(tab); });
        if (open)
            takeAsShown(tab);
    }
}

frmEnemies::~frmEnemies() = default;

bool frmEnemies::isOpen()
{
    return m_document && requireOpenRom(this, m_document);
}

EnemyRecord::Bytes frmEnemies::readRecord(int record) const
{
    return EnemyRecord::read(record, m_document->reader());
}

ValueComboBox *frmEnemies::selectorOf(int tab) const
{
    return tab == StatsTab     ? m_stats->selector()
           : tab == ActionsTab ? m_actions->selector()
           : tab == GfxTab     ? m_gfx->selector()
                               : m_data->selector();
}

QWidget *frmEnemies::controlOf(int tab, const std::string &id) const
{
    return tab == StatsTab     ? m_stats->control(id)
           : tab == ActionsTab ? m_actions->control(id)
           : tab == GfxTab     ? m_gfx->control(id)
                               : m_data->control(id);
}

void frmEnemies::FillEnemyLists(const QStringList &rows)
{
    for (int tab = 0; tab < kTabs; ++tab) {
        ValueComboBox *selector = selectorOf(tab);
        selector->setRows(rows);
        const QSignalBlocker blocker(selector);
        selector->setCurrentIndex(0);
    }
}

void frmEnemies::showOn(int tab, int record, const EnemyRecord::Bytes &bytes)
{
    const RecordEdits::Filling filling(m_tabEdits[static_cast<std::size_t>(tab)]);
    switch (tab) {
    case StatsTab:
        m_stats->show(bytes);
        break;
    case ActionsTab:
        m_actions->show(bytes, m_argKinds, m_document->reader());
        break;
    case GfxTab:
        m_gfx->show(bytes);
        break;
    default:
        m_data->show(bytes);
        break;
    }
    m_shown[static_cast<std::size_t>(tab)] = record;
    m_shownBytes[static_cast<std::size_t>(tab)] = bytes;
    takeAsShown(tab);
}

void frmEnemies::ShowStats()
{
    const int k = m_stats->selector()->currentIndex();
    if (k < 0 || !isOpen() || !leaveTab(StatsTab, k))
        return;
    showOn(StatsTab, k, readRecord(k));
}

void frmEnemies::ShowActions()
{
    const int k = m_actions->selector()->currentIndex();
    if (k < 0 || !isOpen() || !leaveTab(ActionsTab, k))
        return;
    showOn(ActionsTab, k, readRecord(k));
}

void frmEnemies::ShowGfx()
{
    const int k = m_gfx->selector()->currentIndex();
    if (k < 0 || !isOpen() || !leaveTab(GfxTab, k))
        return;
    const EnemyRecord::Bytes record = readRecord(k);
    // Choosing an enemy on this tab, and only this one, hands its bytes to the clipboard.
    QGuiApplication::clipboard()->setText(QString::fromStdString(EnemyRecord::dump(record)));
    showOn(GfxTab, k, record);
}

void frmEnemies::ShowData()
{
    const int k = m_data->selector()->currentIndex();
    if (k < 0 || !isOpen() || !leaveTab(DataTab, k))
        return;
    showOn(DataTab, k, readRecord(k));
}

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
                if (EnemyRecord::differsOn(static_cast<EnemyRecord::Tab>(tab), now,
                                           m_shownBytes[static_cast<std::size_t>(tab)]) &&
                    (tab == m_applyingTab || !tabEdited(tab)))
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

std::optional<EnemyRecord::Bytes> frmEnemies::fromControls(int tab, const EnemyRecord::Bytes &base,
                                                           std::optional<Refusal> &refusal) const
{
    EnemyRecord::Bytes record = base;
    switch (tab) {
    case StatsTab:
        refusal = EnemyRecord::patchStats(record, m_stats->input());
        break;
    case ActionsTab:
        refusal = EnemyRecord::patchActions(record, m_actions->input());
        break;
    case GfxTab:
        refusal = EnemyRecord::patchGfx(record, m_gfx->input());
        break;
    default:
        refusal = EnemyRecord::patchData(record, m_data->input());
        break;
    }
    if (refusal)
        return std::nullopt;
    return record;
}

void frmEnemies::takeAsShown(int tab)
{
    const auto t = static_cast<std::size_t>(tab);
    const EnemyRecord::Bytes &read = m_shownBytes[t];
    m_tabEdits[t].shown(EnemyRecord::offsetOf(m_shown[t]), {read.begin(), read.end()});
    setWindowModified(std::any_of(m_tabEdits.begin(), m_tabEdits.end(),
                                  [](const RecordEdits &edits) { return edits.marked(); }));
}

bool frmEnemies::tabEdited(int tab) const
{
    return m_shown[static_cast<std::size_t>(tab)] >= 0 && m_tabEdits[static_cast<std::size_t>(tab)].edited();
}

void frmEnemies::updateMark(int tab)
{
    RecordEdits &edits = m_tabEdits[static_cast<std::size_t>(tab)];
    if (edits.filling())
        return;
    edits.updateMark();
    setWindowModified(std::any_of(m_tabEdits.begin(), m_tabEdits.end(),
                                  [](const RecordEdits &each) { return each.marked(); }));
}

QString frmEnemies::tabRecordName(int tab) const
{
    const auto t = static_cast<std::size_t>(tab);
    return QStringLiteral("%1 on the %2 tab")
        .arg(recordName(m_shown[t], EnemyRecord::name(m_shownBytes[t])), m_strpMain->tabText(tab));
}

bool frmEnemies::leaveTab(int tab, int record)
{
    const auto t = static_cast<std::size_t>(tab);
    if (record == m_shown[t] || !tabEdited(tab))
        return true;
    bool leave = false;
    switch (EditorState::ask(this, {tabRecordName(tab)})) {
    case EditorState::Leave::Apply:
        leave = applyTab(tab);
        break;
    case EditorState::Leave::Discard:
        leave = true;
        break;
    case EditorState::Leave::Cancel:
        break;
    }
    if (!leave) {
        ValueComboBox *selector = selectorOf(tab);
        const QSignalBlocker quiet(selector);
        selector->setCurrentIndex(m_shown[t]);
    }
    return leave;
}

QStringList frmEnemies::unappliedRecords() const
{
    QStringList records;
    for (int tab = 0; tab < kTabs; ++tab) {
        if (tabEdited(tab))
            records << tabRecordName(tab);
    }
    return records;
}

bool frmEnemies::applyChanges()
{
    for (int tab = 0; tab < kTabs; ++tab) {
        if (tabEdited(tab) && !applyTab(tab))
            return false;
    }
    return true;
}

void frmEnemies::discardEdits()
{
    if (!m_document || !m_document->isOpen())
        return;
    for (int tab = 0; tab < kTabs; ++tab) {
        const int record = m_shown[static_cast<std::size_t>(tab)];
        if (record >= 0 && tabEdited(tab))
            showOn(tab, record, readRecord(record));
    }
}

void frmEnemies::imageReopened()
{
    if (!m_document || !m_document->isOpen())
        return;
    QStringList dropped;
    for (int tab = 0; tab < kTabs; ++tab) {
        const auto t = static_cast<std::size_t>(tab);
        const int record = m_shown[t];
        if (record < 0 || !tabEdited(tab))
            continue;
        if (EditorState::stillAsRead(m_document, EnemyRecord::offsetOf(record),
                                     {m_shownBytes[t].begin(), m_shownBytes[t].end()}))
            continue;
        dropped << tabRecordName(tab);
        showOn(tab, record, readRecord(record));
    }
    // Every list that names enemies or items, and the tabs without edits, as the file holds
    // them now.
    documentChanged(static_cast<quint32>(EnemyRecord::kTable), EnemyRecord::kSize * EnemyRecord::kCount);
    const long items = ItemRecord::offset(ItemRecord::kFirstItem);
    documentChanged(static_cast<quint32>(items),
                    static_cast<quint32>(ItemRecord::offset(ItemRecord::kLastItem + 1) - items));
    if (!dropped.isEmpty())
        UserMessages::information(
            this, QStringLiteral("Open ROM"),
            QStringLiteral("%1 in the ROM just opened is not what the enemy window read: "
                           "it was read again, and the changes made to it there were "
                           "dropped.")
                .arg(dropped.join(QStringLiteral(", "))));
}

QString frmEnemies::describeWrite(const QString &said) const
{
    if (m_applyingTab < 0)
        return said;
    QString text = said;
    text.replace(m_writingName, m_writtenName);
    QStringList others;
    for (int tab = 0; tab < m_strpMain->count(); ++tab) {
        if (tab != m_applyingTab && tabEdited(tab))
            others << m_strpMain->tabText(tab);
    }
    if (others.isEmpty())
        return text;
    if (others.size() == 1)
        return QStringLiteral("%1; the %2 tab still has changes not applied").arg(text, others.first());
    const QString last = others.takeLast();
    return QStringLiteral("%1; the %2 and %3 tabs still have changes not applied")
        .arg(text, others.join(QStringLiteral(", ")), last);
}

void frmEnemies::closeEvent(QCloseEvent *event)
{
    RecordWindow::settleClose(this, *this, m_document, event);
}

void frmEnemies::ApplyChanges()
{
    applyTab(m_strpMain->currentIndex());
}

bool frmEnemies::applyTab(int tab)
{
    if (!isOpen())
        return false;
    const auto t = static_cast<std::size_t>(tab);
    const int k = m_shown[t];
    if (k < 0)
        return false;

    // Only the fields of the tab that the user changed are written; every other byte of the
    // record goes back as the file holds it.
    const EnemyRecord::Bytes stored = readRecord(k);
    m_applyingTab = tab;
    // The step and a failure name the enemy as it was; the status bar as it is called now.
    // Each tab chooses its own enemy, so the step names the tab it comes from.
    const QString onTab = QStringLiteral(", %1 tab").arg(m_strpMain->tabText(tab));
    m_writingName = recordName(k, EnemyRecord::name(m_shownBytes[t])) + onTab;
    m_writtenName = m_writingName;
    std::optional<Refusal> refusal;
    if (const auto built = m_tabEdits[t].build()(m_tabEdits[t].read(), refusal)) {
        EnemyRecord::Bytes bytes{};
        std::copy_n(built->begin(), std::min(built->size(), bytes.size()), bytes.begin());
        m_writtenName = recordName(k, EnemyRecord::name(bytes)) + onTab;
    }
    const bool applied = EditorState::applyEdits(
        this, m_document, m_tabEdits[t], m_writingName, [this, tab, k] { showOn(tab, k, readRecord(k)); },
        tabRecordName(tab));
    m_applyingTab = -1;
    if (!applied)
        return false; // the controls keep the user's edits, or the record was read again
    // A change came back through the document, which showed the tab again where its bytes
    // changed.
    if (readRecord(k) != stored)
        return true;
    // Nothing the tab shows changed: it is shown again here, so that the Actions tab's
    // argument lists follow the actions now stored and the tab takes the record as read.
    showOn(tab, k, readRecord(k));
    return true;
}
