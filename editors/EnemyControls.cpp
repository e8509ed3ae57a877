#include "editors/EnemyControls.h"

#include "editors/EnemyRecord.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>

namespace EnemyControls
{

namespace
{
constexpr int kCaptionGap = 4; // pixels between a caption and its control
}

QStringList toQt(const std::vector<std::string> &rows)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(rows.size()));
    for (const std::string &row : rows)
        list << QString::fromStdString(row);
    return list;
}

namespace
{

// A drop-down makes its popup (a window of its own with a list view) the first time anything
// asks for its view or changes its size policy. Made with the window, the sixteen popups of the
// enemy window were a fifth of the time it takes to open; so the popup is left to the user's
// first press on the list, and its view is set up then. All rows are one line of text, so
// the view lays them out as equal, which keeps a popup of 319 rows quick.
class PopupOnFirstPress : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
            type == QEvent::KeyPress) {
            if (auto *view = qobject_cast<QListView *>(static_cast<QComboBox *>(watched)->view()))
                view->setUniformItemSizes(true);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

QComboBox *comboBox(QGroupBox *frame, const char *name, int left, int top, int width, int height)
{
    auto *combo = new QComboBox(frame);
    combo->setObjectName(QString::fromLatin1(name));
    // The layout fixes every width and nothing asks a drop-down for its size, so its rows are
    // never measured (the size policy is left as it is: setting one makes the popup at once).
    combo->setMaxVisibleItems(16);
    combo->installEventFilter(new PopupOnFirstPress(combo));
    placeTwips(combo, left, top, width, height);
    return combo;
}

QLineEdit *lineEdit(QGroupBox *frame, const char *name, int left, int top, int width, int height)
{
    auto *edit = new QLineEdit(frame);
    edit->setObjectName(QString::fromLatin1(name));
    placeTwips(edit, left, top, width, height);
    return edit;
}

QLabel *caption(QGroupBox *frame, int &index, const QString &text, int left, QWidget *control)
{
    auto *label = new QLabel(text, frame);
    label->setObjectName(QStringLiteral("lblArr(%1)").arg(index++));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setBuddy(control);
    const QRect at = control->geometry();
    const int width = label->sizeHint().width();
    int x = twipsToPixels(left);
    if (x + width > at.left() - kCaptionGap)
        x = at.left() - kCaptionGap - width;
    label->setGeometry(x, at.top(), width, at.height());
    return label;
}

void fill(QComboBox *combo, const QStringList &rows)
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(rows);
    combo->setCurrentIndex(-1);
}

QString unlistedText(std::uint32_t value)
{
    return QStringLiteral("%1 (unlisted)").arg(value);
}

void select(QComboBox *combo, int rows, std::uint32_t value)
{
    if (value < static_cast<std::uint32_t>(rows)) {
        while (combo->count() > rows)
            combo->removeItem(rows);
        combo->setCurrentIndex(static_cast<int>(value));
        return;
    }
    showUnlisted(combo, rows, value);
}

void showUnlisted(QComboBox *combo, int rows, std::uint32_t stored)
{
    while (combo->count() > rows)
        combo->removeItem(rows);
    combo->addItem(unlistedText(stored));
    combo->setItemData(rows,
                       QStringLiteral("The record holds %1, which this list has no row for. It is "
                                      "written back unchanged unless you choose a row.")
                           .arg(stored),
                       Qt::ToolTipRole);
    combo->setCurrentIndex(rows);
}

int choice(const QComboBox *combo, int rows)
{
    const int row = combo->currentIndex();
    if (row < 0)
        return EnemyRecord::kNoRow;
    return row < rows ? row : EnemyRecord::kKeepStored;
}

} // namespace EnemyControls
