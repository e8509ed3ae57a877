#pragma once

#include "document/RomDocument.h"
#include "editors/EnemyActionsTab.h"
#include "records/kinds/ArgumentKinds.h"
#include "records/kinds/EnemyRecord.h"
#include "ui/RecordWindow.h"

#include <QWidget>
#include <array>
#include <memory>

class EnemyDataTab;
class EnemyGfxTab;
class EnemyStatsTab;
class QGroupBox;
class QPushButton;
class QTabWidget;
class RecordForm;
class ValueComboBox;

// The enemy window: four tabs over the 230 records of the enemy table, each with its own
// enemy selector, and one "Apply Changes" that writes the fields of the tab in front into
// the record chosen on that tab. Every other byte of the record goes back as it was read.
// It follows the document: a renamed enemy or item shows at once in every list that names
// it, and a tab whose record changed under it (an undo, another window) shows it again,
// unless the tab holds edits not yet applied: those stay, and its next Apply asks whether
// to read the record again or write over it. Each tab keeps its edits as the other record
// windows keep theirs, a page of its own: its frame carries the "*", its selector asks
// about them, and Apply writes the tab in front.
class frmEnemies : public QWidget, public RecordWindow
{
    Q_OBJECT

public:
    // Runs the opening sequence: the lists, then record 0 on every tab, Stats in front.
    // Reads and writes through the document (the program's own unless another is given).
    explicit frmEnemies(RomDocument *document, QWidget *parent = nullptr);
    ~frmEnemies() override;

private:
    enum Tab { StatsTab = 0, ActionsTab = 1, GfxTab = 2, DataTab = 3 };
    static constexpr int kTabs = 4;

    bool isOpen();
    EnemyRecord::Bytes readRecord(int record) const;
    // The lists as the image names their rows, then record 0 on every tab.
    void showFirst() override;
    void FillEnemyLists(const QStringList &rows);
    void showOn(int tab, int record, const EnemyRecord::Bytes &bytes, EnemyActionsTab::Sources sources = {});
    // The tab's selector chose another enemy.
    void choose(int tab);
    void strpMain_Click();
    void ApplyChanges();
    void documentChanged(quint32 offset, quint32 length);
    ValueComboBox *selectorOf(int tab) const;
    const RecordForm &formOf(int tab) const;

    // "Enemy 12 (Wild Slug) on the Stats tab", named as the tab read it.
    QString recordName(int tab) const override;
    QString pageName(int tab) const override;
    bool recordShown(int tab) const override { return m_shown[static_cast<std::size_t>(tab)] >= 0; }
    void reloadShown(int tab) override;
    void listsReopened() override;
    // Writes the tab's fields into the record it shows: false when refused, failed or
    // called off.
    bool applyShown(int tab) override;

    QTabWidget *m_strpMain;
    QGroupBox *m_frameMain[kTabs];
    std::unique_ptr<EnemyStatsTab> m_stats;
    std::unique_ptr<EnemyActionsTab> m_actions;
    std::unique_ptr<EnemyGfxTab> m_gfx;
    std::unique_ptr<EnemyDataTab> m_data;
    QPushButton *m_cmdApply;
    ArgumentKinds::Table m_argKinds{};
    // The record each tab's controls show (-1: none yet) and its bytes as they were shown.
    std::array<int, kTabs> m_shown{-1, -1, -1, -1};
    std::array<EnemyRecord::Bytes, kTabs> m_shownBytes{};
};
