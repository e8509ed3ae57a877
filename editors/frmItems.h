#pragma once

#include "records/kinds/ItemRecord.h"

#include "document/RomDocument.h"
#include "ui/RecordForm.h"
#include "ui/RecordWindow.h"

#include <QWidget>
#include <cstdint>
#include <vector>

class QComboBox;
class QGroupBox;
class QPushButton;
class ScriptView;
class QTabWidget;

// The item editor: every field of items 1-253. Choosing an item reads its record into the
// controls; "Apply Changes" checks every field, writes the record and reads it again.
// Edits not yet applied show as a "*" on the frame and the window's modified mark; choosing
// another item or closing the window asks about them first.
class frmItems : public QWidget, public RecordWindow
{
    Q_OBJECT

public:
    // Reads and writes through the document (the program's own unless another is given).
    explicit frmItems(RomDocument *document, QWidget *parent = nullptr);

    // The flags byte built from the seven check boxes.
    std::uint8_t BuildByte8() const;

public slots:
    void cbItem_Click(int index);
    void cmdApply_Click();

private:
    // Writes the controls into the item they show: false when refused, failed or called off.
    bool applyShown(int page) override;
    // "Item 12 (Candle 1)", named as the window read it, or as the record bytes name it.
    QString recordName(int page) const override;
    QString itemName(const std::vector<std::uint8_t> &bytes) const;
    bool recordShown(int) const override { return m_shownIndex >= 0; }
    void reloadShown(int) override { loadItem(m_shownIndex); }
    void showFirst() override { fillList(); }
    void listsReopened() override;

    void documentChanged(quint32 offset, quint32 length);
    void fillList();
    void loadItem(int index);

    QTabWidget *m_strpMain = nullptr;
    QGroupBox *m_frameItem = nullptr;
    QGroupBox *m_frameWho = nullptr;
    QGroupBox *m_frameMisc = nullptr;
    QComboBox *m_cbItem = nullptr;
    QPushButton *m_cmdApply = nullptr;
    ScriptView *m_helpText = nullptr;
    // The fields' controls, made from the item's rows.
    RecordForm m_form;

    int m_shownIndex = -1; // the entry whose record the controls show
};
