#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QComboBox;

// Typing into a record selector finds the first row that holds what was typed anywhere in
// its text, whatever the case ("slug" finds "012: Wild Slug", "012" finds it too). Keys
// typed within kPauseMs of each other make one search; typing the same single letter again
// goes on to the next row that holds it. The row is chosen as a user's choice is, with the
// same signals. The mouse, the arrow keys and the open list keep the drop-down's own ways.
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

    QString typed() const { return m_typed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TypeToFind(QComboBox *combo);
    void choose(int row);

    QComboBox *m_combo;
    QString m_typed;
    QElapsedTimer m_sinceLastKey;
};
