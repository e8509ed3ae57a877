#pragma once

#include "document/RomDocument.h"
#include "ui/RecordForm.h"
#include "ui/RecordWindow.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The PSI names editor: the seventeen power names in seventeen boxes, read when the window
// is made and all written back by "Apply Changes". After its own Apply the boxes show the
// names as written (without the characters the game text cannot hold); a change of the table by anything else
// (an undo, another window) reads every box again, unless the boxes hold edits not yet applied: those stay,
// and the next Apply asks whether to read the table again or write over it.
class frmPSINames : public QWidget, public RecordWindow
{
    Q_OBJECT

public:
    static constexpr int kBoxCount = 17;

    // Reads and writes through the document (the program's own unless another is given).
    explicit frmPSINames(RomDocument *document, QWidget *parent = nullptr);

public slots:
    void cmdApply_Click();

private:
    void documentChanged(quint32 offset, quint32 length);
    void loadNames();
    bool applyShown(int page) override;
    QString recordName(int) const override { return QStringLiteral("The PSI names"); }
    void reloadShown(int) override { loadNames(); }
    QString droppedMessage(const QString &records) const override;

    QTabWidget *m_strpMain = nullptr;
    QGroupBox *m_frameMain = nullptr;
    QLabel *m_label1 = nullptr;
    // The seventeen name boxes, made from the rows of the table's slots.
    RecordForm m_form;
    QPushButton *m_cmdApply = nullptr;
};
