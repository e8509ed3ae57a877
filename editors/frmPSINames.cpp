#include "editors/frmPSINames.h"

#include "records/kinds/FieldLayout.h"

#include "records/kinds/PsiNameTable.h"
#include "ui/ButtonHeight.h"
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

frmPSINames::frmPSINames(RomDocument *document, QWidget *parent)
    : QWidget(parent), RecordWindow(this, document, QStringLiteral("the PSI window")),
      m_form(kPsiSlots, QStringLiteral("PSI name table"), RecordForm::Units::Pixels)
{
    constexpr int frameWidth = kWidth - 20;
    const Frame frame =
        frameWindow(this, QStringLiteral("frmPSINames"), QStringLiteral("PSI Names"), QSize(kWidth, kHeight),
                    QStringLiteral("PSI Names"), QStringLiteral("frameMain"), QStringLiteral("PSI"),
                    QRect(8, 8, frameWidth, 332));
    m_strpMain = frame.tabs;
    m_frameMain = frame.frame;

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

    // Boxes 0-7 on the left, 8-15 on the right, 16 below them; the heading says what they hold.
    constexpr int boxWidth = (frameWidth - 36) / 2;
    constexpr int top = 58;
    constexpr int step = 30;
    std::vector<RecordForm::Place> places;
    std::vector<QByteArray> names;
    names.reserve(kPsiSlots.size());
    for (const RecordField &slot : kPsiSlots) {
        const int p = static_cast<int>(places.size());
        const int column = p < kColumnRows ? 0 : 1;
        const int row = p < kColumnRows ? p : p - kColumnRows;
        names.push_back(QStringLiteral("txtNames(%1)").arg(p).toLatin1());
        places.push_back({&slot, names.back().constData(), 12 + column * (boxWidth + 12), top + row * step,
                          boxWidth, 24, 0, 0, nullptr, RecordForm::Caption::None});
    }
    m_form.add(m_frameMain, places);

    m_cmdApply = applyButton(frame.page, 8 + frameWidth - 120, 350);
    connect(m_cmdApply, &QPushButton::clicked, this, &frmPSINames::cmdApply_Click);
    if (m_document)
        connect(m_document, &RomDocument::changed, this, &frmPSINames::documentChanged);

    trackEdits(0, m_frameMain, m_form);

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
    const RecordEdits::Filling filling(edits());
    std::vector<std::uint8_t> table = m_document->read(PsiNameTable::kTableOffset, PsiNameTable::kTableSize);
    table.resize(static_cast<std::size_t>(PsiNameTable::kTableSize));
    m_form.show(table.data());
    takeAsShown(0, PsiNameTable::kTableOffset,
                m_document->read(PsiNameTable::kTableOffset, PsiNameTable::kTableSize));
}

QString frmPSINames::droppedMessage(const QString &) const
{
    return QStringLiteral("The PSI names in the ROM just opened are not what the PSI window read: they were "
                          "read again, and the changes made to them there were dropped.");
}

void frmPSINames::cmdApply_Click()
{
    applyShown(0);
}

bool frmPSINames::applyShown(int)
{
    if (!m_document || !requireOpenRom(this, m_document))
        return false;
    // Only the slots whose box the user changed are written; the others keep their bytes.
    // The boxes show what the file holds now: a name that lost characters shows as it was
    // written. A name longer than its slot is refused, never cut.
    return applyRecord(0, recordName(0));
}
