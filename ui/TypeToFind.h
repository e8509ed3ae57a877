#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QComboBox;

// Typing into a record selector finds the first row that holds what was typed anywhere in
// its text, whatever the case ("slug" finds "012: Wild Slug"). Digits alone find the row of
// that number ("12" and "012" find "012: Wild Slug", "112" finds item 112 from anywhere),
// and where no row has it, a row that holds the digits. Keys typed within kPauseMs of each
// other make one search; typing a letter alone again goes on to the next row that holds it
// (a digit again is the next digit of the number). The row is chosen as a user's choice is,
// with the same signals. The mouse, the arrow keys and the open list keep the drop-down's
// own ways.
class TypeToFind : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPauseMs = 1000;

    // Watches the keys typed into the combo; owned by it.
    static TypeToFind *install(QComboBox *combo);

    // The row that a search for text chooses, starting at row from and going round; -1 when
    // no row holds it.
    static int find(const QComboBox *combo, const QString &text, int from);
    // The row whose text starts with the number (leading zeros or not), or -1.
    static int findNumbered(const QComboBox *combo, const QString &digits);

    QString typed() const { return m_typed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TypeToFind(QComboBox *combo);
    void choose(int row);
    // The row a search for typed chooses: by number for digits alone, else by text.
    int search(const QString &typed, int from) const;

    QComboBox *m_combo;
    QString m_typed;
    QElapsedTimer m_sinceLastKey;
};
