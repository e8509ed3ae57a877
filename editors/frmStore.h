#pragma once

#include "document/RomDocument.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QPushButton;
class QTabWidget;

// The store editor: the seven goods of each of the 65 stores, chosen by name from fixed
// lists. Choosing a store reads its record; "Apply Changes" writes its seven bytes. A change
// of the shown store by anything else (an undo, another window) is read again at once.
class frmStore : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSlotCount = 7;

    // Reads and writes through the document (the program's own unless another is given).
    explicit frmStore(RomDocument *document = RomDocument::active(), QWidget *parent = nullptr);

public slots:
    void cmbstores_Click(int index);
    void cmdApply_Click();

private:
    void documentChanged(quint32 offset, quint32 length);
    void loadStore(int store);

    QPointer<RomDocument> m_document;
    QTabWidget *m_strpMain = nullptr;
    QGroupBox *m_frameMain = nullptr;
    QComboBox *m_cmbstores = nullptr;
    QComboBox *m_cmbitem[kSlotCount] = {};
    QPushButton *m_cmdApply = nullptr;
    int m_shownStore = -1; // the store whose goods the slot lists show
};
