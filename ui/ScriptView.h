#pragma once

#include <QTextBrowser>
#include <cstdint>
#include <optional>

class QLineEdit;
class RomDocument;

// A read-only box that shows the script's block at a text address as the game would show
// it, wrapped, line breaks as lines. Every address a code names is a link: a click shows
// that block instead, with a way back to the field's own.
class ScriptView : public QTextBrowser
{
    Q_OBJECT

public:
    ScriptView(RomDocument *document, QWidget *parent);

    // The block at a 4-byte text address; nothing shows "not a text address".
    void showAddress(std::optional<std::uint32_t> pointer);
    // Follows an address field as the user types: its six digits, and the stored fourth
    // byte the field does not show. A fourth byte other than 0 leads to no text; the field's
    // tooltip then says what it holds (place: "Enemy record byte 48").
    void watch(QLineEdit *field, const QString &place);
    void setFourthByte(std::uint8_t value);

    // The address whose block is shown (a followed link's), and the field's own.
    std::optional<std::uint32_t> shownAddress() const { return m_shown; }
    std::optional<std::uint32_t> fieldAddress() const { return m_field; }

private:
    void render(std::optional<std::uint32_t> pointer);
    void follow(const QUrl &link);

    void fieldChanged();

    RomDocument *m_document;
    QLineEdit *m_watched = nullptr;
    QString m_place;
    std::uint8_t m_fourth = 0;
    std::optional<std::uint32_t> m_field;
    std::optional<std::uint32_t> m_shown;
};
