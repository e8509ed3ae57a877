#pragma once

#include "document/RomDocument.h"
#include "records/kinds/ArgumentKinds.h"
#include "records/kinds/EnemyRecord.h"
#include "ui/EditorState.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class EnemyActionsTab;
class EnemyDataTab;
class EnemyGfxTab;
class EnemyStatsTab;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTabWidget;
class ValueComboBox;

// The enemy window: four tabs over the 230 records of the enemy table, each with its own
// enemy selector, and one "Apply Changes" that writes the fields of the tab in front into
// the record chosen on that tab. Every other byte of the record goes back as it was read.
// It follows the document: a renamed enemy or item shows at once in every list that names
// it, and a tab whose record changed under it (an undo, another window) shows it again,
// unless the tab holds edits not yet applied: those stay, and its next Apply asks whether
// to read the record again or write over it. Each tab's edits are its own: its frame
// carries the "*", its selector asks about them, and Apply writes the tab in front.
class frmEnemies : public QWidget, public UnappliedEdits
{
    Q_OBJECT

public:
    // Runs the opening sequence: the lists, then record 0 on every tab, Stats in front.
    // Reads and writes through the document (the program's own unless another is given).
    explicit frmEnemies(RomDocument *document, QWidget *parent = nullptr);
    ~frmEnemies() override;

    QStringList unappliedRecords() const override;
    bool applyChanges() override;
    void discardEdits() override;
    void imageReopened() override;
    // The enemy by the name it is given, and after an Apply on one tab while another holds
    // edits, which tab it wrote and which still hold changes.
    QString describeWrite(const QString &said) const override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum Tab { StatsTab = 0, ActionsTab = 1, GfxTab = 2, DataTab = 3 };
    static constexpr int kTabs = 4;

    bool isOpen();
    // While a tab is written: the enemy as the write's step names it, and as it will be called.
    QString m_writingName;
    QString m_writtenName;
    EnemyRecord::Bytes readRecord(int record) const;
    void FillEnemyLists(const QStringList &rows);
    void ShowStats();
    void ShowActions();
    void ShowGfx();
    void ShowData();
    void showOn(int tab, int record, const EnemyRecord::Bytes &bytes);
    void strpMain_Click();
    void ApplyChanges();
    void documentChanged(quint32 offset, quint32 length);
    ValueComboBox *selectorOf(int tab) const;
    // The control of a field on a tab, or nullptr.
    QWidget *controlOf(int tab, const std::string &id) const;
    // The record with the tab's fields from its controls over base; nothing (and the
    // refusal) when a field is refused as typed.
    std::optional<EnemyRecord::Bytes> fromControls(int tab, const EnemyRecord::Bytes &base,
                                                   std::optional<Refusal> &refusal) const;
    // The tab's controls now show its record as read.
    void takeAsShown(int tab);
    bool tabEdited(int tab) const;
    void updateMark(int tab);
    // "Enemy 12 (Wild Slug) on the Stats tab", named as the tab read it.
    QString tabRecordName(int tab) const;
    // Before the tab's selector leaves its record: false when the user keeps it.
    bool leaveTab(int tab, int record);
    // Writes the tab's fields into the record it shows: false when refused, failed or
    // called off.
    bool applyTab(int tab);

    QPointer<RomDocument> m_document;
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
    std::array<RecordEdits, kTabs> m_tabEdits;
    int m_applyingTab = -1; // the document's signal is this tab's own Apply
};
