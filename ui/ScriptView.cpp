/*
 * Renders the decoded text at an address as HTML and lets the links in it be followed. m_field is
 * the address the view was given, m_shown the one rendered now; they differ only after a link was
 * followed, and that difference is what brings up the back link. Typing in the watched field or a
 * new fourth byte goes through showAddress, which sets both. A followed link or a changed document
 * calls render alone, so the way back is kept.
 */
#include "ui/ScriptView.h"

#include "document/RomDocument.h"
#include "records/kinds/FieldText.h"
#include "records/text/ScriptDecoder.h"
#include "ui/FieldTips.h"

#include <QLineEdit>
#include <QUrl>

namespace
{

// Escaping has to come first: the other way round, the break tags put in for newlines would be
// escaped too and show up as text.
QString escaped(const std::string &text)
{
    return QString::fromStdString(text).toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

} // namespace

ScriptView::ScriptView(RomDocument *document, QWidget *parent) : QTextBrowser(parent), m_document(document)
{
    setReadOnly(true);
    // Keeps the browser from loading a clicked address as a document; the click still emits
    // anchorClicked, which follow handles.
    setOpenLinks(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setToolTip(QStringLiteral("The text at this address, as the game shows it (read only); click an "
                              "address to read the text there."));
    connect(this, &QTextBrowser::anchorClicked, this, &ScriptView::follow);
    // A patch, an undo or another window may change the script or the dictionary.
    if (m_document)
        connect(m_document, &RomDocument::changed, this, [this] { render(m_shown); });
    showAddress(std::nullopt);
}

void ScriptView::showAddress(std::optional<std::uint32_t> pointer)
{
    m_field = pointer;
    render(pointer);
}

void ScriptView::render(std::optional<std::uint32_t> pointer)
{
    m_shown = pointer;
    QString html;
    if (pointer != m_field && pointer) {
        html += QStringLiteral("<i>%1</i> &nbsp;<a href=\"back\">back</a><br>")
                    .arg(QString::fromStdString(ScriptDecoder::formatAddress(*pointer)));
    }
    ScriptDecoder::Block block;
    if (pointer && m_document && m_document->isOpen())
        block = ScriptDecoder(m_document->reader(), m_document->endOffset()).decode(*pointer);
    else
        block.stop = "not a text address";
    if (!block.textAddress) {
        html += QStringLiteral("<i>%1</i>").arg(escaped(block.stop));
    } else {
        for (const ScriptDecoder::Piece &piece : block.pieces) {
            if (piece.address)
                html += QStringLiteral("<a href=\"%1\">%2</a>").arg(*piece.address).arg(escaped(piece.text));
            else
                html += escaped(piece.text);
        }
        if (!block.stop.empty()) {
            // The stop note starts on a line of its own, so a break goes before it unless the text
            // is empty or already ends in one.
            const bool fresh = block.pieces.empty() || block.pieces.back().text.back() == '\n';
            html += QStringLiteral("%1<i>(stops: %2)</i>")
                        .arg(fresh ? QString() : QStringLiteral("<br>"), escaped(block.stop));
        }
    }
    setHtml(html);
}

void ScriptView::follow(const QUrl &link)
{
    const QString target = link.toString();
    if (target == QLatin1String("back")) {
        render(m_field);
        return;
    }
    bool ok = false;
    // render writes the address into the link in decimal, which is the base toUInt reads by
    // default.
    const std::uint32_t pointer = target.toUInt(&ok);
    if (ok)
        render(pointer);
}

void ScriptView::watch(QLineEdit *field, const QString &place)
{
    m_watched = field;
    m_place = place;
    connect(field, &QLineEdit::textChanged, this, &ScriptView::fieldChanged);
    fieldChanged();
}

// The value is kept even before watch is called, but the note is set only on a field already
// watched.
void ScriptView::setFourthByte(std::uint8_t value)
{
    m_fourth = value;
    if (!m_watched)
        return;
    FieldTips::setNote(m_watched, value == 0
                                      ? QString()
                                      : QStringLiteral("The address's fourth byte (%1) holds %2, so the "
                                                       "game finds no text there; it is kept as it is.")
                                            .arg(m_place)
                                            .arg(value));
    fieldChanged();
}

void ScriptView::fieldChanged()
{
    if (!m_watched)
        return;
    const auto typed = FieldText::parseAddress(m_watched->text().toStdString());
    // The fourth byte goes above the typed address: 0x012345 with a fourth byte of 0x02 gives
    // 0x02012345. Text that does not parse clears the address.
    showAddress(typed ? std::optional<std::uint32_t>(*typed | std::uint32_t(m_fourth) << 24) : std::nullopt);
}
