#pragma once

#include <QComboBox>
#include <QStringList>
#include <cstdint>
#include <optional>

// A drop-down whose rows stand for the stored values 0, 1, 2, ... A stored value the list
// has no row for is shown in one extra last row, "(value N)", and written back unchanged
// unless the user picks a row; the extra row belongs to that value and goes when a listed
// value is shown. Every window shows such values through this one widget.
class ValueComboBox : public QComboBox
{
    Q_OBJECT

public:
    // What choice() gives besides a row.
    static constexpr int kNoRow = -1;      // no row is chosen
    static constexpr int kKeepStored = -2; // the extra row: keep the stored value

    explicit ValueComboBox(QWidget *parent = nullptr);

    // Replaces all rows in one go, without raising any signal; no row is chosen afterwards.
    void setRows(const QStringList &rows);
    // The rows of the list proper, without the extra row.
    int rows() const { return m_rows; }

    // Chooses the row of a stored value, or the extra row when the list has none for it.
    void showValue(std::uint32_t value);
    // Chooses a row of the list (-1: none) and drops the extra row.
    void showRow(int row);
    // Chooses the extra row for a stored value, whatever the list holds.
    void showUnlisted(std::uint32_t value);

    // The row chosen, kNoRow, or kKeepStored when the extra row is chosen.
    int choice() const;
    // The value the extra row stands for, while there is one.
    std::optional<std::uint32_t> unlistedValue() const { return m_unlisted; }
    // The text of the extra row for a value.
    static QString unlistedText(std::uint32_t value);

private:
    void dropUnlisted();

    int m_rows = 0;
    std::optional<std::uint32_t> m_unlisted;
};
