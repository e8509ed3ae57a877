#include "editors/frmStore.h"

#include "records/kinds/FieldLists.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/RecordKinds.h"
#include "records/kinds/mdStore.h"
#include "ui/ButtonHeight.h"
#include "ui/EditorState.h"
#include "ui/Twips.h"
#include "ui/TypeToFind.h"
#include "ui/UserMessages.h"
#include "ui/ValueComboBox.h"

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
    : QWidget(parent), RecordWindow(this, document, QStringLiteral("the store window")),
      m_form(RecordKinds::stores, RecordForm::Units::Pixels)
{
    // A fixed dialog: the desktop gives it neither a minimise nor a maximise button.
    setProperty("dialogFrame", true);
    constexpr int frameWidth = kWidth - 20;
    const Frame frame =
        frameWindow(this, QStringLiteral("frmStore"), QStringLiteral("Stores"), QSize(kWidth, kHeight),
                    QStringLiteral("Stores"), QStringLiteral("frameMain"), QStringLiteral("Stores"),
                    QRect(8, 6, frameWidth, 318));
    m_strpMain = frame.tabs;
    m_frameMain = frame.frame;

    constexpr int listWidth = frameWidth - 28;
    m_cmbstores = new QComboBox(m_frameMain);
    m_cmbstores->setObjectName(QStringLiteral("cmbstores"));
    placePixels(m_cmbstores, 14, 28, listWidth, 24);
    TypeToFind::install(m_cmbstores);

    // Every slot list holds all 256 item numbers: its row is the slot's item number. The
    // rows are named from the image's item table once an image is open. The lists have no
    // captions: the tooltips name the slots.
    std::vector<RecordForm::Place> places;
    for (const RecordField &field : RecordKinds::stores.fields)
        places.push_back({&field, nullptr, 14, 74 + static_cast<int>(places.size()) * 32, listWidth, 24, 0, 0,
                          nullptr, RecordForm::Caption::InTip});
    std::vector<QByteArray> names;
    for (std::size_t j = 0; j < places.size(); ++j) {
        names.push_back("cmbitem" + QByteArray::number(static_cast<int>(j) + 1));
        places[j].name = names.back().constData();
    }
    m_form.add(m_frameMain, places);
    const QStringList items = toStringList(mdStore::itemList());
    for (const FieldBinding &slot : m_form.bindings()) {
        auto *list = qobject_cast<ValueComboBox *>(slot.control);
        list->setRows(items);
        // Typing a name finds the item, as in the item window's own chooser.
        TypeToFind::install(list);
    }

    m_cmdApply = applyButton(frame.page, 8 + frameWidth - 120, 332);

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

    trackEdits(0, m_frameMain, m_form, m_cmbstores);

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
        for (const FieldBinding &slot : m_form.bindings()) {
            auto *list = static_cast<QComboBox *>(slot.control);
            if (item < list->count() && list->itemText(item) != row)
                list->setItemText(item, row);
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
    if (first < std::uint64_t{offset} + length && first + RecordKinds::stores.recordSize > offset)
        loadStore(m_shownStore);
}

void frmStore::cmbstores_Click(int index)
{
    if (mayShow(0, m_cmbstores, index, m_shownStore))
        loadStore(index);
}

void frmStore::loadStore(int store)
{
    const RecordEdits::Filling filling(edits());
    const mdStore::Goods goods = mdStore::readStore(store, m_document->reader());
    m_form.show(goods.data());
    m_shownStore = store;
    takeAsShown(0, mdStore::storeOffset(store), std::vector<std::uint8_t>(goods.begin(), goods.end()));
}

QString frmStore::recordName(int) const
{
    return QStringLiteral("Store %1 (%2)")
        .arg(m_shownStore)
        .arg(QString::fromStdString(mdStore::storeList()[static_cast<std::size_t>(m_shownStore)]));
}

void frmStore::cmdApply_Click()
{
    applyShown(0);
}

bool frmStore::applyShown(int)
{
    if (!m_document || !requireOpenRom(this, m_document))
        return false;
    return mdStore::isStore(m_shownStore) && applyRecord(0, recordName(0));
}
