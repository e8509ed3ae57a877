#pragma once

#include "document/RomDocument.h"
#include "records/kinds/mdStore.h"
#include "ui/RecordForm.h"
#include "ui/RecordWindow.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QPushButton;
class QTabWidget;

// The store editor: the seven goods of each of the 65 stores, chosen by name from lists
// that name the items as the image's item table does. Choosing a store reads its record; "Apply Changes"
// writes its seven bytes. A change of the shown store by anything else (an undo, another window) is read
// again at once, unless the window holds edits of it not yet applied: those stay, and the next Apply asks.
class frmStore : public QWidget, public RecordWindow
{
    Q_OBJECT

public:
    static constexpr int kSlotCount = mdStore::kSlotCount;

    // Reads and writes through the document (the program's own unless another is given).
    explicit frmStore(RomDocument *document, QWidget *parent = nullptr);

public slots:
    void cmbstores_Click(int index);
    void cmdApply_Click();

private:
    bool applyShown(int page) override;
    QString recordName(int page) const override;
    bool recordShown(int) const override { return mdStore::isStore(m_shownStore); }
    void reloadShown(int) override { loadStore(m_shownStore); }
    void showFirst() override { loadStore(0); }
    void listsReopened() override { nameGoods(0, 256); }

    void documentChanged(quint32 offset, quint32 length);
    void loadStore(int store);
    // Names the rows of the goods lists for item numbers first to end - 1 from the image.
    void nameGoods(int first, int end);

    QTabWidget *m_strpMain = nullptr;
    QGroupBox *m_frameMain = nullptr;
    QComboBox *m_cmbstores = nullptr;
    // The seven slot lists, made from the store's rows.
    RecordForm m_form;
    QPushButton *m_cmdApply = nullptr;
    int m_shownStore = -1; // the store whose goods the slot lists show
};
