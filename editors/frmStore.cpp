#include "editors/frmStore.h"

#include "records/kinds/FieldLists.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/mdStore.h"
#include "ui/ButtonHeight.h"
#include "ui/EditorState.h"
#include "ui/Twips.h"
#include "ui/TypeToFind.h"
#include "ui/UserMessages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTabWidget>
#include <algorithm>

namespace
{

constexpr int kWidth = 456;
constexpr int kHeight = 401;

QStringList toStringList(const std::vector<std::string> &texts)
{
    QStringList list;
    list.reserve(static_cast<int>(texts.size()));
    for (const std::string &text : texts)
        list << QString::fromStdString(text);
    return list;
}

} // namespace

frmStore::frmStore(RomDocument *document, QWidget *parent)
    : QWidget(parent), RecordWindow(this, document, QStringLiteral("the store window"))
{
    setObjectName(QStringLiteral("frmStore"));
    setWindowTitle(QStringLiteral("Stores"));
    // A fixed dialog: the desktop gives it neither a minimise nor a maximise button.
    setProperty("dialogFrame", true);
    setFixedSize(Twips::pixelSize(this, kWidth, kHeight));

    m_strpMain = new QTabWidget(this);
    m_strpMain->setObjectName(QStringLiteral("strpMain"));
    placePixels(m_strpMain, 0, 0, kWidth, kHeight);
    auto *page = new QWidget;
    m_strpMain->addTab(page, QStringLiteral("Stores"));

    constexpr int frameWidth = kWidth - 20;
    m_frameMain = new QGroupBox(QStringLiteral("Stores"), page);
    m_frameMain->setObjectName(QStringLiteral("frameMain"));
    placePixels(m_frameMain, 8, 6, frameWidth, 318);

    constexpr int listWidth = frameWidth - 28;
    m_cmbstores = new QComboBox(m_frameMain);
    m_cmbstores->setObjectName(QStringLiteral("cmbstores"));
    placePixels(m_cmbstores, 14, 28, listWidth, 24);
    TypeToFind::install(m_cmbstores);

    // Every slot list holds all 256 item numbers: its row is the slot's item number. The
    // rows are named from the image's item table once an image is open.
    const QStringList items = toStringList(mdStore::itemList());
    std::vector<FieldBinding> bindings;
    for (int j = 0; j < kSlotCount; ++j) {
        auto *slot = new QComboBox(m_frameMain);
        slot->setObjectName(QStringLiteral("cmbitem%1").arg(j + 1));
        placePixels(slot, 14, 74 + j * 32, listWidth, 24);
        // Typing a name finds the item, as in the item window's own chooser.
        TypeToFind::install(slot);
        const QSignalBlocker quiet(slot);
        slot->addItems(items);
        const RecordField &field = mdStore::kSlotList[j];
        slot->setToolTip(QStringLiteral("Store record byte %1 (slot %2)").arg(field.offset).arg(j + 1));
        bindings.push_back({&field, slot});
        m_cmbitem[j] = slot;
    }

    m_cmdApply = new QPushButton(QStringLiteral("Apply Changes"), page);
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    placePixels(m_cmdApply, 8 + frameWidth - 120, 332, 120, 28);
    fitCaptionHeight(m_cmdApply);

    {
        const QSignalBlocker quiet(m_cmbstores);
        // Numbered as the status bar, the change list and the tables number them.
        QStringList rows;
        for (int store = 0; store < mdStore::kStoreCount; ++store)
            rows << QString::fromStdString(
                FieldLists::numberedRow(store, mdStore::storeList()[static_cast<std::size_t>(store)]));
        m_cmbstores->addItems(rows);
        m_cmbstores->setCurrentIndex(0);
    }
    // Setting the store list's index raises the same event as a user's choice does.
    connect(m_cmbstores, &QComboBox::currentIndexChanged, this, &frmStore::cmbstores_Click);
    connect(m_cmdApply, &QPushButton::clicked, this, &frmStore::cmdApply_Click);
    if (m_document)
        connect(m_document, &RomDocument::changed, this, &frmStore::documentChanged);

    m_edits =
        RecordEdits(m_frameMain, std::move(bindings),
                    [this](const std::vector<std::uint8_t> &,
                           std::optional<Refusal> &refusal) -> std::optional<std::vector<std::uint8_t>> {
                        int slot = 0;
                        const std::optional<mdStore::Goods> goods = fromControls(refusal, slot);
                        if (!goods)
                            return std::nullopt;
                        return std::vector<std::uint8_t>(goods->begin(), goods->end());
                    });
    watchEdits(m_frameMain, m_cmbstores);

    if (m_document && requireOpenRom(this, m_document)) {
        nameGoods(0, 256);
        loadStore(0);
    }
}

void frmStore::nameGoods(int first, int end)
{
    // A rename in the item window shows at once: the rows follow the item table.
    for (int item = std::max(first, 0); item < end && item < 256; ++item) {
        const QString row = QString::fromStdString(mdStore::goodsRow(item, m_document->reader()));
        for (QComboBox *slot : m_cmbitem) {
            if (item < slot->count() && slot->itemText(item) != row)
                slot->setItemText(item, row);
        }
    }
}

void frmStore::documentChanged(quint32 offset, quint32 length)
{
    // Item names the goods lists show, as the item table holds them now.
    const std::uint64_t end = std::uint64_t{offset} + length;
    const auto items = static_cast<std::uint64_t>(ItemRecord::offset(ItemRecord::kFirstItem));
    const auto itemsEnd = static_cast<std::uint64_t>(ItemRecord::offset(ItemRecord::kLastItem + 1));
    if (m_document && m_document->isOpen() && offset < itemsEnd && end > items) {
        const auto size = static_cast<std::uint64_t>(ItemRecord::kRecordSize);
        const auto from =
            static_cast<int>((std::max<std::uint64_t>(offset, items) - ItemRecord::kTableOffset) / size);
        const auto to = static_cast<int>((std::min(end, itemsEnd) - 1 - ItemRecord::kTableOffset) / size);
        nameGoods(from, to + 1);
    }
    // An undo, an import or another window changed bytes of the store shown: its slot
    // lists show what the file holds now.
    if (!mdStore::isStore(m_shownStore) || !followsFile())
        return;
    const auto first = static_cast<std::uint64_t>(mdStore::storeOffset(m_shownStore));
    if (first < std::uint64_t{offset} + length && first + mdStore::kSlotCount > offset)
        loadStore(m_shownStore);
}

void frmStore::cmbstores_Click(int index)
{
    if (mayShow(m_cmbstores, index, m_shownStore))
        loadStore(index);
}

void frmStore::loadStore(int store)
{
    const mdStore::Goods goods = mdStore::readStore(store, m_document->reader());
    for (int j = 0; j < kSlotCount; ++j) {
        const QSignalBlocker quiet(m_cmbitem[j]);
        m_cmbitem[j]->setCurrentIndex(goods[static_cast<std::size_t>(j)]);
    }
    m_shownStore = store;
    m_edits.shown(mdStore::storeOffset(store), std::vector<std::uint8_t>(goods.begin(), goods.end()));
    setWindowModified(false);
}

std::optional<mdStore::Goods> frmStore::fromControls(std::optional<Refusal> &refusal, int &slot) const
{
    mdStore::Goods goods{};
    for (slot = 1; slot <= kSlotCount; ++slot) {
        refusal = mdStore::setSlot(goods, slot, m_cmbitem[slot - 1]->currentIndex());
        if (refusal)
            return std::nullopt;
    }
    return goods;
}

QString frmStore::recordName() const
{
    return QStringLiteral("Store %1 (%2)")
        .arg(m_shownStore)
        .arg(QString::fromStdString(mdStore::storeList()[static_cast<std::size_t>(m_shownStore)]));
}

void frmStore::closeEvent(QCloseEvent *event)
{
    settleClose(this, *this, m_document, event);
}

void frmStore::cmdApply_Click()
{
    applyShown();
}

bool frmStore::applyShown()
{
    if (!m_document || !requireOpenRom(this, m_document))
        return false;
    return mdStore::isStore(m_shownStore) && applyRecord(recordName());
}
