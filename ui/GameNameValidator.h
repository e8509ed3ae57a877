#pragma once

#include <QValidator>

class QLineEdit;

// Keeps a name box to what its field holds: at most `bytes` characters of game text, a
// stand-in "\xNN" counting as one (a stand-in being typed, "\" "\x" "\xN" at the end, too).
// Past the field's end a text is cut off when typed or pasted at its end, refused elsewhere.
// What the game text cannot hold is let through, for the name-fit question to name.
class GameNameValidator : public QValidator
{
    Q_OBJECT

public:
    GameNameValidator(int bytes, QObject *parent);

    State validate(QString &input, int &pos) const override;

    // Gives the box such a validator, and a hard length cap of four characters a byte.
    static void limit(QLineEdit *box, int bytes);

private:
    int m_bytes;
};
