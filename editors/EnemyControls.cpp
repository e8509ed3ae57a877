#include "editors/EnemyControls.h"

#include "records/kinds/EnemyRecord.h"
#include "records/kinds/FieldLayout.h"
#include "ui/FieldTips.h"
#include "ui/Twips.h"
#include "ui/ValueComboBox.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

// The tabs hand the drop-downs' choices to the record as they come.
static_assert(ValueComboBox::kNoRow == EnemyRecord::kNoRow);
static_assert(ValueComboBox::kKeepStored == EnemyRecord::kKeepStored);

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

ValueComboBox *comboBox(QGroupBox *frame, const char *name, int left, int top, int width, int height)
{
    auto *combo = new ValueComboBox(frame);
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
    int x = Twips::x(frame, left);
    if (x + width > at.left() - kCaptionGap)
        x = at.left() - kCaptionGap - width;
    label->setGeometry(x, at.top(), width, at.height());
    return label;
}

QWidget *controlOf(const std::vector<FieldControl> &table, const std::string &id)
{
    for (const FieldControl &field : table) {
        if (id == field.id)
            return field.control;
    }
    return nullptr;
}

void describeFields(const std::vector<FieldControl> &table)
{
    for (const FieldControl &field : table) {
        if (const RecordField *place = EnemyRecord::fieldOf(field.id))
            FieldTips::setWhere(field.control,
                                QString::fromStdString(FieldLayout::where("Enemy record", *place)));
    }
}

} // namespace EnemyControls
