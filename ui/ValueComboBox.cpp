/*
 * Keeps the listed rows at indexes 0 to m_rows - 1 and at most one extra row at index m_rows, for
 * a stored value outside the list. The show functions add or drop that row along with its note,
 * and choice() tells the two kinds apart by comparing the current index with m_rows.
 */
#include "ui/ValueComboBox.h"

#include "ui/FieldTips.h"

#include <QSignalBlocker>

ValueComboBox::ValueComboBox(QWidget *parent) : QComboBox(parent) {}

void ValueComboBox::setRows(const QStringList &rows)
{
    const QSignalBlocker blocker(this);
    clear();
    addItems(rows);
    // Filling an empty combo box selects its first row, so the choice is cleared again.
    setCurrentIndex(-1);
    m_rows = static_cast<int>(rows.size());
    m_unlisted.reset();
}

QString ValueComboBox::unlistedText(std::uint32_t value)
{
    return QStringLiteral("(value %1)").arg(value);
}

void ValueComboBox::dropUnlisted()
{
    while (count() > m_rows)
        removeItem(count() - 1);
    if (m_unlisted)
        FieldTips::setNote(this, QString());
    m_unlisted.reset();
}

void ValueComboBox::showValue(std::uint32_t value)
{
    // With three rows, value 2 chooses row 2, while 3 or 255 gets the extra row.
    if (value < static_cast<std::uint32_t>(m_rows))
        showRow(static_cast<int>(value));
    else
        showUnlisted(value);
}

void ValueComboBox::showRow(int row)
{
    // Chosen first, so that dropping the extra row never passes through another row.
    setCurrentIndex(row < m_rows ? row : -1);
    dropUnlisted();
}

void ValueComboBox::showUnlisted(std::uint32_t value)
{
    dropUnlisted();
    addItem(unlistedText(value));
    const QString note =
        QStringLiteral("The record holds %1, which this list has no row for. It is written back "
                       "unchanged unless you choose a row.")
            .arg(value);
    setItemData(m_rows, note, Qt::ToolTipRole);
    // Also while the list is closed: the control's own tooltip says it first.
    FieldTips::setNote(this, note);
    m_unlisted = value;
    setCurrentIndex(m_rows);
}

int ValueComboBox::choice() const
{
    const int row = currentIndex();
    if (row < 0)
        return kNoRow;
    return row < m_rows ? row : kKeepStored;
}
