#pragma once

#include "document/RomDocument.h"
#include "records/kinds/mdStore.h"
#include "ui/EditorState.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QComboBox;
class QGroupBox;
class QPushButton;
class QTabWidget;

// The store editor: the seven goods of each of the 65 stores, chosen by name from lists
// that name the items as the image's item table does. Choosing a store reads its record; "Apply Changes"
// writes its seven bytes. A change of the shown store by anything else (an undo, another window) is read
// again at once, unless the window holds edits of it not yet applied: those stay, and the next Apply asks.
class frmStore : public QWidget, public UnappliedEdits
{
    Q_OBJECT

public:
    static constexpr int kSlotCount = 7;

    // Reads and writes through the document (the program's own unless another is given).
    explicit frmStore(RomDocument *document, QWidget *parent = nullptr);

    QStringList unappliedRecords() const override;
    bool applyChanges() override;
    void discardEdits() override;
    void imageReopened() override;

public slots:
    void cmbstores_Click(int index);
    void cmdApply_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool applyShown();
    // The goods the slot lists show; nothing (and the refusal's slot, 1-7) when one is refused.
    std::optional<mdStore::Goods> fromControls(std::optional<Refusal> &refusal, int &slot) const;
    bool hasEdits() const;
    void updateMarks();
    QString recordName() const;

    void documentChanged(quint32 offset, quint32 length);
    void loadStore(int store);
    // Names the rows of the goods lists for item numbers first to end - 1 from the image.
    void nameGoods(int first, int end);

    QPointer<RomDocument> m_document;
    QTabWidget *m_strpMain = nullptr;
    QGroupBox *m_frameMain = nullptr;
    QComboBox *m_cmbstores = nullptr;
    QComboBox *m_cmbitem[kSlotCount] = {};
    QPushButton *m_cmdApply = nullptr;
    int m_shownStore = -1; // the store whose goods the slot lists show
    RecordEdits m_edits;
    bool m_applying = false; // the document's signal is this window's own Apply
};
