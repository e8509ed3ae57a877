#pragma once

#include "editors/ArgumentKinds.h"
#include "editors/EnemyRecord.h"

#include <QWidget>
#include <memory>

class EnemyActionsTab;
class EnemyGfxTab;
class EnemyStatsTab;
class QGroupBox;
class QPushButton;
class QTabWidget;

// The enemy window: three tabs over the 230 records of the enemy table, each with its own
// enemy selector, and one "Apply Changes" that writes the fields of the tab in front into
// the record chosen on that tab. Every other byte of the record goes back as it was read.
class frmEnemies : public QWidget
{
    Q_OBJECT

public:
    // Runs the opening sequence: the lists, then record 0 on every tab, Stats in front.
    explicit frmEnemies(QWidget *parent = nullptr);
    ~frmEnemies() override;

private:
    void FillEnemyLists(const QStringList &rows);
    void ShowStats();
    void ShowActions();
    void ShowGfx();
    void showGfxRecord(const EnemyRecord::Bytes &record);
    void strpMain_Click();
    void ApplyChanges();

    QTabWidget *m_strpMain;
    QGroupBox *m_frameMain[3];
    std::unique_ptr<EnemyStatsTab> m_stats;
    std::unique_ptr<EnemyActionsTab> m_actions;
    std::unique_ptr<EnemyGfxTab> m_gfx;
    QPushButton *m_cmdApply;
    ArgumentKinds::Table m_argKinds{};
};
