/*
 * Shows the PSI name table in seventeen text boxes and writes it back on Apply. The constructor
 * builds the boxes, pairs each with its slot's field in m_edits, and then reads the table if a ROM
 * is open. loadNames carries the names from the document to the boxes, and takeAsShown hands
 * m_edits the raw bytes that go with them. On Apply the path runs the other way: applyShown calls
 * applyRecord, and tableFromControls is the function m_edits holds for turning the boxes into
 * table bytes. documentChanged reads the table again when a change touches it and followsFile
 * allows it.
 */
#include "editors/frmPSINames.h"

#include "records/kinds/FieldLayout.h"

#include "records/kinds/PsiNameTable.h"
#include "ui/ButtonHeight.h"
#include "ui/GameNameValidator.h"
#include "ui/Twips.h"
#include "ui/UserMessages.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace
{

constexpr int kWidth = 432;
constexpr int kHeight = 420;
constexpr int kColumnRows = 8; // boxes 0-7 on the left, 8-15 on the right, 16 below them

} // namespace

// The document may be null: the window is then built with empty boxes, no change signal is
// connected and nothing is read. m_edits has to be set up before the closing loadNames, which
// fills the boxes under its guard.
frmPSINames::frmPSINames(RomDocument *document, QWidget *parent)
    : QWidget(parent), RecordWindow(this, document, QStringLiteral("the PSI window"))
{
    setObjectName(QStringLiteral("frmPSINames"));
    setWindowTitle(QStringLiteral("PSI Names"));
    setFixedSize(Twips::pixelSize(this, kWidth, kHeight));

    // The tab strip only frames the contents; it has the one tab.
    m_strpMain = new QTabWidget(this);
    m_strpMain->setObjectName(QStringLiteral("strpMain"));
    placePixels(m_strpMain, 0, 0, kWidth, kHeight);
    auto *page = new QWidget;
    m_strpMain->addTab(page, QStringLiteral("PSI Names"));

    constexpr int frameWidth = kWidth - 20;
    m_frameMain = new QGroupBox(QStringLiteral("PSI"), page);
    m_frameMain->setObjectName(QStringLiteral("frameMain"));
    placePixels(m_frameMain, 8, 8, frameWidth, 332);

    m_label1 =
        new QLabel(QString(26, QLatin1Char(' ')) + QStringLiteral("PSI Name") + QString(26, QLatin1Char(' ')),
                   m_frameMain);
    m_label1->setObjectName(QStringLiteral("Label1"));
    placePixels(m_label1, 12, 26, frameWidth - 24, 22);
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setFrameShape(QFrame::Box);
    m_label1->setAutoFillBackground(true);
    // The white of a list's background in the usual palette; a dark palette gives it its own
    // background and text colours, so the heading stays readable.
    m_label1->setBackgroundRole(QPalette::Base);
    m_label1->setForegroundRole(QPalette::Text);

    // What is left after 12 pixels at each side and 12 between the columns: 412 - 36 = 376, so 188
    // for a box. The right column then runs from 212 to 400, which leaves 12 before the frame's
    // edge.
    constexpr int boxWidth = (frameWidth - 36) / 2;
    constexpr int top = 58;
    constexpr int step = 30;
    for (int p = 0; p < kBoxCount; ++p) {
        auto *box = new QLineEdit(m_frameMain);
        box->setObjectName(QStringLiteral("txtNames(%1)").arg(p));
        // Box 16 counts as right column too and gets row 16 - 8 = 8, so its top is 58 + 8 * 30 =
        // 298. It ends at 322, inside the frame's height of 332; one more row would not fit.
        const int column = p < kColumnRows ? 0 : 1;
        const int row = p < kColumnRows ? p : p - kColumnRows;
        placePixels(box, 12 + column * (boxWidth + 12), top + row * step, boxWidth, 24);
        box->setToolTip(QString::fromStdString(FieldLayout::where("PSI name table", kPsiSlotList[p])));
        m_txtNames[p] = box;
    }

    m_cmdApply = new QPushButton(QStringLiteral("Apply Changes"), page);
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    placePixels(m_cmdApply, 8 + frameWidth - 120, 350, 120, 28);
    fitCaptionHeight(m_cmdApply);
    connect(m_cmdApply, &QPushButton::clicked, this, &frmPSINames::cmdApply_Click);
    if (m_document)
        connect(m_document, &RomDocument::changed, this, &frmPSINames::documentChanged);

    for (QLineEdit *box : m_txtNames)
        GameNameValidator::limit(box, PsiNameTable::kSlotSize);
    // A binding holds the addresses of a field and of its box, so the boxes must exist by now. The
    // index pairs slot p with box p.
    std::vector<FieldBinding> bindings;
    for (int p = 0; p < kBoxCount; ++p)
        bindings.push_back({&kPsiSlotList[p], m_txtNames[p]});
    m_edits = RecordEdits(m_frameMain, std::move(bindings),
                          [this](const std::vector<std::uint8_t> &, std::optional<Refusal> &) {
                              // Neither argument is needed: the table is built from the boxes
                              // alone, and no name is refused here, so there is a result each
                              // time.
                              return std::optional<std::vector<std::uint8_t>>(tableFromControls());
                          });
    watchEdits(m_frameMain);

    if (m_document && requireOpenRom(this, m_document))
        loadNames();
}

void frmPSINames::documentChanged(quint32 offset, quint32 length)
{
    if (!followsFile())
        return;
    const auto first = static_cast<std::uint64_t>(PsiNameTable::kTableOffset);
    // Two half-open ranges overlap when each starts before the other ends. A change that stops
    // right at the table's first byte does not count. The sum is made in 64 bits because offset +
    // length could wrap around in 32.
    if (first < std::uint64_t{offset} + length && first + PsiNameTable::kTableSize > offset)
        loadNames();
}

void frmPSINames::loadNames()
{
    // Lives until the function returns, so it covers both the setText calls and takeAsShown;
    // filling the boxes is not a user's edit.
    const RecordEdits::Filling filling(m_edits);
    const PsiNameTable table = PsiNameTable::read(m_document->reader());
    for (int p = 0; p < kBoxCount; ++p)
        m_txtNames[p]->setText(QString::fromStdString(table.names[static_cast<std::size_t>(p)]));
    takeAsShown();
}

void frmPSINames::takeAsShown()
{
    // The bytes come from the file and are not rebuilt from the boxes, so a byte that the text
    // cannot reproduce is still recorded as it stands.
    m_edits.shown(PsiNameTable::kTableOffset,
                  m_document->read(PsiNameTable::kTableOffset, PsiNameTable::kTableSize));
    setWindowModified(false);
}

QStringList frmPSINames::typedNames() const
{
    QStringList names;
    for (const QLineEdit *box : m_txtNames)
        names << box->text();
    return names;
}

std::vector<std::uint8_t> frmPSINames::tableFromControls() const
{
    PsiNameTable table;
    for (int p = 0; p < kBoxCount; ++p)
        table.names[static_cast<std::size_t>(p)] = m_txtNames[p]->text().toStdString();
    return table.bytes();
}

QString frmPSINames::droppedMessage(const QString &) const
{
    return QStringLiteral("The PSI names in the ROM just opened are not what the PSI window read: they were "
                          "read again, and the changes made to them there were dropped.");
}

void frmPSINames::closeEvent(QCloseEvent *event)
{
    // The window goes in twice, once as the widget and once as the RecordWindow that knows about
    // pending edits.
    settleClose(this, *this, m_document, event);
}

void frmPSINames::cmdApply_Click()
{
    applyShown();
}

bool frmPSINames::applyShown()
{
    if (!m_document || !requireOpenRom(this, m_document))
        return false;
    // Only the slots whose box the user changed are written; the others keep their bytes.
    // The boxes show what the file holds now: a name that lost characters, or was cut to
    // its slot, shows as it was written.
    return applyRecord(recordName());
}
