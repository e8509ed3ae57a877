#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The PSI names editor: the seventeen power names in seventeen boxes, read once when the
// window is made and all written back by "Apply Changes".
class frmPSINames : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBoxCount = 17;

    explicit frmPSINames(QWidget *parent = nullptr);

public slots:
    void cmdApply_Click();

private:
    void loadNames();

    QTabWidget *m_strpMain = nullptr;
    QGroupBox *m_frameMain = nullptr;
    QLabel *m_label1 = nullptr;
    QLineEdit *m_txtNames[kBoxCount] = {};
    QPushButton *m_cmdApply = nullptr;
};
