#pragma once

#include "records/kinds/ItemRecord.h"

#include "document/RomDocument.h"
#include "ui/RecordWindow.h"

#include <QWidget>
#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class ScriptView;
class QTabWidget;
class ValueComboBox;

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

    // The status bar names the item by the name it was given.
    QString describeWrite(const QString &said) const override;

public slots:
    void cbItem_Click(int index);
    void cmdApply_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Writes the controls into the item they show: false when refused, failed or called off.
    bool applyShown() override;
    // The record built from the controls over base; nothing (and the refusal) when a field
    // is refused as typed.
    std::optional<ItemRecord> fromControls(const ItemRecord &base, std::optional<Refusal> &refusal) const;
    // "Item 12 (Candle 1)", named as the window read it.
    QString recordName() const override;
    bool recordShown() const override { return m_shownIndex >= 0; }
    void reloadShown() override { loadItem(m_shownIndex); }
    void showFirst() override { fillList(); }
    void listsReopened() override;

    void documentChanged(quint32 offset, quint32 length);
    void fillList();
    // Binds every control to its field; its tooltip says where the field lies.
    void bindFields();
    void loadItem(int index);
    std::uint16_t effectValue() const;

    QTabWidget *m_strpMain = nullptr;
    QGroupBox *m_frameItem = nullptr;
    QGroupBox *m_frameWho = nullptr;
    QGroupBox *m_frameMisc = nullptr;
    QComboBox *m_cbItem = nullptr;
    QLineEdit *m_txtName = nullptr;
    ValueComboBox *m_cbEffect = nullptr;
    QLineEdit *m_txtCost = nullptr;
    QLineEdit *m_txtType = nullptr;
    QLineEdit *m_txtStrength = nullptr;
    QLineEdit *m_txtPower = nullptr;
    QLineEdit *m_txtEP = nullptr;
    QLineEdit *m_txtSpecial = nullptr;
    QLineEdit *m_txtHelp = nullptr;
    QCheckBox *m_chkNess = nullptr;
    QCheckBox *m_chkPaula = nullptr;
    QCheckBox *m_chkJeff = nullptr;
    QCheckBox *m_chkPoo = nullptr;
    QCheckBox *m_chkPerm = nullptr;
    QCheckBox *m_chkChicken = nullptr;
    QCheckBox *m_chkInfinate = nullptr;
    QPushButton *m_cmdApply = nullptr;
    ScriptView *m_helpText = nullptr;

    int m_shownIndex = -1; // the entry whose record the controls show
    // While it writes: the item as the write's step names it, and as it will be called.
    QString m_writingName;
    QString m_writtenName;
};
