#include "editors/frmEnemies.h"

#include "editors/EnemyActionsTab.h"
#include "editors/EnemyControls.h"
#include "editors/EnemyGfxTab.h"
#include "editors/EnemyStatsTab.h"
#include "rom/RomAccess.h"
#include "ui/Twips.h"
#include "ui/UserMessages.h"

#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace
{

enum Tab { StatsTab = 0, ActionsTab = 1, GfxTab = 2 };

QGroupBox *frame(QWidget *window, int index, const QString &title, int width)
{
    auto *box = new QGroupBox(title, window);
    box->setObjectName(QStringLiteral("frameMain(%1)").arg(index));
    placeTwips(box, 120, 360, width, 5895);
    return box;
}

// How a write failure names the record: "Enemy 12 (Wild Slug)".
QString recordName(int record, const std::string &name)
{
    const QString text = QString::fromStdString(name).trimmed();
    if (text.isEmpty())
        return QStringLiteral("Enemy %1").arg(record);
    return QStringLiteral("Enemy %1 (%2)").arg(record).arg(text);
}

} // namespace

frmEnemies::frmEnemies(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmEnemies"));
    setWindowTitle(QStringLiteral("Enemies"));
    setFixedSize(twipsToPixels(9360), twipsToPixels(6360));

    // The tab strip fills the window (its own 9375 x 6375 twips would stand one pixel out
    // of it); the frames lie on it, one shown at a time.
    m_strpMain = new QTabWidget(this);
    m_strpMain->setObjectName(QStringLiteral("strpMain"));
    m_strpMain->setGeometry(rect());
    for (const char *title : {"Stats", "Actions", "Gfx / Sound"})
        m_strpMain->addTab(new QWidget(m_strpMain), QString::fromLatin1(title));

    int labelIndex = 0;
    m_frameMain[StatsTab] = frame(this, StatsTab, QStringLiteral("Enemy Stats: "), 8895);
    m_stats = std::make_unique<EnemyStatsTab>(m_frameMain[StatsTab], labelIndex);
    m_frameMain[ActionsTab] = frame(this, ActionsTab, QStringLiteral("Enemy Actions: "), 9135);
    m_actions = std::make_unique<EnemyActionsTab>(m_frameMain[ActionsTab], labelIndex);
    m_frameMain[GfxTab] = frame(this, GfxTab, QStringLiteral("Gfx / Sound: "), 9135);
    m_gfx = std::make_unique<EnemyGfxTab>(m_frameMain[GfxTab], labelIndex);

    // The button belongs to no frame and stays above whichever one is shown.
    m_cmdApply = new QPushButton(QStringLiteral("Apply Changes"), this);
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    placeTwips(m_cmdApply, 7080, 5400, 1695, 495);
    m_cmdApply->raise();

    connect(m_strpMain, &QTabWidget::currentChanged, this, &frmEnemies::strpMain_Click);
    connect(m_stats->selector(), &QComboBox::currentIndexChanged, this, &frmEnemies::ShowStats);
    connect(m_actions->selector(), &QComboBox::currentIndexChanged, this, &frmEnemies::ShowActions);
    connect(m_gfx->selector(), &QComboBox::currentIndexChanged, this, &frmEnemies::ShowGfx);
    connect(m_cmdApply, &QPushButton::clicked, this, &frmEnemies::ApplyChanges);

    // Showing an enemy chooses rows of the item, frequency and type lists and looks up
    // argument kinds, so those come first.
    const bool open = requireOpenRom(this);
    m_stats->FillFreqList();
    QStringList itemNames;
    if (open)
        itemNames = EnemyControls::toQt(EnemyRecord::readItemNames());
    m_stats->FillItemList(itemNames);
    m_stats->FillTypeList();
    m_argKinds = ArgumentKinds::BuildArgKinds();
    if (open) {
        const QStringList rows = EnemyControls::toQt(EnemyRecord::readSelectorRows());
        FillEnemyLists(rows);
        // Every tab shows record 0: it is read once, and the names just read serve the
        // argument lists as they are.
        const EnemyRecord::Bytes first = EnemyRecord::read(0);
        m_stats->show(first);
        m_actions->show(first, m_argKinds, {rows, itemNames});
        showGfxRecord(first);
    }
    m_strpMain->setCurrentIndex(StatsTab);
    strpMain_Click();
}

frmEnemies::~frmEnemies() = default;

void frmEnemies::FillEnemyLists(const QStringList &rows)
{
    for (QComboBox *selector : {m_stats->selector(), m_actions->selector(), m_gfx->selector()}) {
        EnemyControls::fill(selector, rows);
        const QSignalBlocker blocker(selector);
        selector->setCurrentIndex(0);
    }
}

void frmEnemies::ShowStats()
{
    const int k = m_stats->selector()->currentIndex();
    if (k < 0 || !requireOpenRom(this))
        return;
    m_stats->show(EnemyRecord::read(k));
}

void frmEnemies::ShowActions()
{
    const int k = m_actions->selector()->currentIndex();
    if (k < 0 || !requireOpenRom(this))
        return;
    m_actions->show(EnemyRecord::read(k), m_argKinds);
}

void frmEnemies::ShowGfx()
{
    const int k = m_gfx->selector()->currentIndex();
    if (k < 0 || !requireOpenRom(this))
        return;
    showGfxRecord(EnemyRecord::read(k));
}

void frmEnemies::showGfxRecord(const EnemyRecord::Bytes &record)
{
    // Choosing an enemy on this tab, and only this one, hands its bytes to the clipboard.
    QGuiApplication::clipboard()->setText(QString::fromStdString(EnemyRecord::dump(record)));
    m_gfx->show(record);
}

void frmEnemies::strpMain_Click()
{
    const int shown = m_strpMain->currentIndex();
    for (int t = 0; t < 3; ++t)
        m_frameMain[t]->setVisible(t == shown);
}

void frmEnemies::ApplyChanges()
{
    const int tab = m_strpMain->currentIndex();
    QComboBox *selector = tab == StatsTab     ? m_stats->selector()
                          : tab == ActionsTab ? m_actions->selector()
                                              : m_gfx->selector();
    if (!requireOpenRom(this))
        return;
    const int k = selector->currentIndex();
    if (k < 0)
        return;

    // The whole record is read again and only the front tab's fields are replaced, so
    // every byte the tab does not show goes back as the file holds it.
    const EnemyRecord::Bytes stored = EnemyRecord::read(k);
    EnemyRecord::Bytes record = stored;
    std::optional<EnemyRecord::Refusal> refusal;
    switch (tab) {
    case StatsTab:
        refusal = EnemyRecord::patchStats(record, m_stats->input());
        break;
    case ActionsTab:
        refusal = EnemyRecord::patchActions(record, m_actions->input());
        break;
    default:
        refusal = EnemyRecord::patchGfx(record, m_gfx->input());
        break;
    }
    if (refusal) {
        auto *field = m_frameMain[tab]->findChild<QWidget *>(QString::fromStdString(refusal->field));
        UserMessages::refuse(this, QString::fromStdString(refusal->message), field);
        return;
    }

    const long r = EnemyRecord::offsetOf(k);
    const bool written = writeRecord(this, recordName(k, EnemyRecord::name(stored)), [&record, r] {
        for (int i = 0; i < EnemyRecord::kSize; ++i) {
            if (!WriteROMByte(r + i, record[static_cast<std::size_t>(i)]))
                return;
        }
    });
    if (!written)
        return; // the record is as it was and the controls keep the user's edits

    if (tab == StatsTab) {
        // The row shows the name as the file now holds it: filtered to what game text
        // can hold, and cut to the 25 bytes of the field.
        selector->setItemText(k,
                              QString::fromStdString(EnemyRecord::selectorRow(k, EnemyRecord::name(record))));
    } else if (tab == ActionsTab) {
        // Shown again from the record as written, so the argument lists follow the
        // actions now stored.
        m_actions->show(record, m_argKinds);
    }
}
