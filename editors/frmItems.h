#pragma once

#include "records/ItemRecord.h"

#include "document/RomDocument.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ValueComboBox;

// The item editor: every field of items 1-253. Choosing an item reads its record into the
// controls; "Apply Changes" checks every field, writes the record and reads it again.
class frmItems : public QWidget
{
    Q_OBJECT

public:
    // Reads and writes through the document (the program's own unless another is given).
    explicit frmItems(RomDocument *document = RomDocument::active(), QWidget *parent = nullptr);

    // The flags byte built from the seven check boxes.
    std::uint8_t BuildByte8() const;

public slots:
    void cbItem_Click(int index);
    void cmdApply_Click();

private:
    void documentChanged(quint32 offset, quint32 length);
    void fillList();
    // Every field's tooltip says where it lies in the item record.
    void describeFields();
    void loadItem(int index);
    std::uint16_t effectValue() const;
    QWidget *fieldWidget(ItemRecord::Field field) const;

    QPointer<RomDocument> m_document;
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

    int m_shownIndex = -1; // the entry whose record the controls show
};
